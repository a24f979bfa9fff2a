#pragma once

#include <QObject>

#include <memory>

class FontMappingDialog;
class QComboBox;
class QDialog;
class QTableWidget;
class SWFMovie;
namespace Ui {
class FontMapping;
}

// The window where the user maps each font that the movie loaded last imports, and its texts use, to an installed
// font. It runs modally and only its OK button ends it; the lists themselves are the model's font mapping.
class VRNFontMappingWindowController : public QObject {
    Q_OBJECT
public:
    static inline const int MissingFontColumn = 0; // "MISSINGFONT"
    static inline const int MappedToColumn = 1;    // "MAPPEDTO"

    static VRNFontMappingWindowController &sharedFontMappingWindowController();
    ~VRNFontMappingWindowController() override;

    // Nothing when the latest movie misses no font; otherwise runs the window until OK.
    void showWindow(QObject *sender);
    // Maps the selected row's font to the font chosen in the pop-up.
    void fontSelectionChanged();
    void setUserDefaultFonts();
    void ok();
    void reloadData();

    // Made with the first window that opens.
    [[nodiscard]] QDialog *window() const;
    [[nodiscard]] QTableWidget *mappingTableView() const;
    [[nodiscard]] QComboBox *fontsPopUpButton() const;

private:
    VRNFontMappingWindowController() = default;
    void loadWindow();
    [[nodiscard]] const SWFMovie *movie() const;

    std::unique_ptr<FontMappingDialog> _window;
    std::unique_ptr<Ui::FontMapping> _ui;
};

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

    // Runs the window until OK over the fonts of the sender's movie (a document window's), or of the movie
    // loaded last; nothing when that movie misses no font.
    void showWindow(QObject *sender);
    // Whether the movie has fonts for the window to map; the menu item is disabled otherwise.
    [[nodiscard]] static bool hasFontsToMap(const SWFMovie *movie);
    // Points the pop-up at the selected row's font.
    void showSelectedFont();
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
    // The movie shown while the window runs for a document window.
    const SWFMovie *_movie = nullptr;
};

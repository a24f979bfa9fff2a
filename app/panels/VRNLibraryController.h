#pragma once

#include "model/SWFMovie.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class DefineEditText;
class DefineFont;
class DefineText;
class DefineVideoStream;
class LibraryTableModel;
class MainWindowFollower;
class PreviewView;
class QTableView;
class QWidget;
class SWFImage;
class SWFSymbol;
class SoundPlayer;
class VRNAppDelegate;
class VRNWindowController;
class ZezazShape;
class ZezazSound;
namespace Ui {
class Library;
}

// The library panel: the main window's definitions and stream sounds, with previews and exports.
class VRNLibraryController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNLibraryController &sharedLibraryController();
    ~VRNLibraryController() override;

    void showWindow();
    // Loaded on first use.
    QWidget *window();
    [[nodiscard]] QTableView *libraryTableView() const;
    [[nodiscard]] LibraryTableModel *tableModel() const { return _model; }

    // The controller whose library is shown; none while no document window is main.
    [[nodiscard]] VRNWindowController *windowController() const { return _windowController; }
    void setMainWindow(VRNWindowController *window);
    // Shows those items, in their order; the same library again changes nothing.
    void setSymbols(const SWFMovie::Library *library);
    // Marks the detail area out of date: it is rebuilt from the selected row once, when the event loop next
    // comes round, or at windowDidUpdate if that comes first.
    void setNeedsUpdate();
    void windowDidUpdate();
    // The row's item; none past the last row.
    [[nodiscard]] std::shared_ptr<SWFTag> objectAtIndex(int row) const;
    [[nodiscard]] std::shared_ptr<SWFTag> selectedObject() const;
    // The identifier of the shown tab: "EMPTY", "IMAGE", "SOUND", "SHAPE", "BUTTON", "SPRITE", "TEXT", "FONT" or
    // "VIDEO".
    [[nodiscard]] QString selectedTab() const;

    void openTimeline();
    void exportImage();
    void exportSound();
    void exportShape();
    void exportVideo();
    void playSound();
    void stopSound();
    void resetPlayButtonForSoundStopState();
    void setGlyphPreview();
    [[nodiscard]] SoundPlayer *sound() const { return _sound.get(); }
    // The colour the text tab shows; none when it shows none.
    [[nodiscard]] std::optional<QColor> textColor() const { return _textColor; }

private:
    VRNLibraryController() = default;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void loadWindow();
    // Follows the running application's main window (tests run one application after another).
    void followMainWindow();
    void refreshDetails();
    void selectTab(const QString &identifier);
    void clearDetails();
    void showEmpty();
    void showImage(const SWFImage &image);
    void showSound(const ZezazSound *sound);
    void showEditText(const DefineEditText &text);
    void showStaticText(const DefineText &text);
    void showFont(const DefineFont &font);
    void showVideo(const DefineVideoStream &video);
    void showThumbnail(const SWFSymbol &symbol, PreviewView *view);
    void setTextColor(std::optional<QColor> color);
    void setFontName(int fontID);

    QWidget *_window = nullptr;
    std::unique_ptr<Ui::Library> _ui;
    LibraryTableModel *_model = nullptr;
    MainWindowFollower *_follower = nullptr;
    QPointer<VRNAppDelegate> _followedDelegate;
    std::optional<SWFMovie::Library> _symbols;
    QPointer<VRNWindowController> _windowController;
    QMetaObject::Connection _movieReplaced;
    std::unique_ptr<SoundPlayer> _sound;
    std::vector<std::shared_ptr<ZezazShape>> _glyphs;
    std::optional<QColor> _textColor;
};

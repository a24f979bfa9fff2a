#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class Document;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMainWindow;
class QMenu;
class StartWindow;
class VRNSplashWindow;
class VRNWindowController;

// The frame around the documents: the splash (also the About panel), the start window, the one set of menu
// actions that every window's menu bar shows, the shared panels, and what happens at quit.
class VRNAppDelegate : public QObject {
    Q_OBJECT
public:
    // Until the splash closes by itself; tests shorten it.
    static inline int splashDelayMs = 4000;

    VRNAppDelegate();
    ~VRNAppDelegate() override;
    // The running delegate, or none.
    static VRNAppDelegate *current();

    // Start-up: the progress panel, the splash and its timer, the start window, then the files to open.
    void applicationDidFinishLaunching(const QStringList &files = {});
    // Asks about changed documents, closes them, saves the settings and quits; false when the user cancels.
    bool terminate();

    void closeSplashPanel();
    void orderFrontAboutPanel();
    [[nodiscard]] QString displayVersionInfo() const;
    [[nodiscard]] VRNSplashWindow *splashWindow() const { return _splash.get(); }
    [[nodiscard]] bool aboutPanelClosed() const { return _aboutPanelClosed; }
    [[nodiscard]] StartWindow *startWindow() const { return _startWindow.get(); }

    void showOpenURLPanel();
    void showPreferencesPanel();
    void showFontMappingWindow();
    void showInspectorPanel();
    void showMovieInfoPanel();
    void showPlacementInfoPanel();
    void showActionsPanel();
    void openProjectorFile();

    // The last active document window, which the panels serve.
    [[nodiscard]] VRNWindowController *mainWindowController() const;
    // The document the menus act on: the active window's, or the main window's while a panel is active.
    [[nodiscard]] Document *currentDocument() const;

    struct Actions {
        QAction *open, *openURL, *close, *save, *saveAs, *saveMovieTo, *saveDocumentTo, *saveFrameTo, *revert, *quit;
        QAction *undo, *redo, *preferences, *fontMapping, *about, *clearRecent;
        QAction *library, *movieInfo, *placementInfo, *actionsPanel;
    };
    [[nodiscard]] const Actions &actions() const { return _actions; }

    // The services other parts reach without knowing whether a delegate runs.
    static void installMenus(QMainWindow *window);
    static void closeSplash();
    // A document window became visible: main until another is activated.
    static void documentWindowShown(VRNWindowController *window);
    static void showFontMapping(QWidget *window);
    static void acceptDrag(QDragEnterEvent *event);
    static void openDropped(QDropEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Another document window became main, or none is (the start window came forward, the last one closed).
    void mainWindowChanged(VRNWindowController *window);

private:
    void makeActions();
    void updateMenus();
    void updateRecentMenu();
    // The Window menu's items of the open document windows, the active one checked.
    static void listDocumentWindows(QMenu *menu);
    void activeWindowChanged();
    void setMainWindow(VRNWindowController *window);
    void documentsChanged();
    void applicationWillTerminate();

    bool _aboutPanelClosed = false;
    bool _terminating = false;
    std::unique_ptr<VRNSplashWindow> _splash;
    std::unique_ptr<StartWindow> _startWindow;
    std::unique_ptr<QMenu> _recentMenu;
    QPointer<VRNWindowController> _mainWindow;
    Actions _actions{};
};

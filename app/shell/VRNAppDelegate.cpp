/*
 * Holds the application's one set of menu actions and tracks which document they act on. Windows
 * borrow the actions through installMenus, so enabling or renaming an action shows in each menu
 * bar at once. Focus changes move _mainWindow, and focus, document list and undo signals lead to
 * updateMenus, which recomputes the actions' state. Static functions that need the instance find
 * it through running and do nothing when there is none. Launch shows the splash, builds the start
 * window and opens the files; terminate reviews unsaved work first and then closes the documents.
 */
#include "app/shell/VRNAppDelegate.h"

#include "app/document/DocumentController.h"
#include "app/document/VRNDocument.h"
#include "app/document/VRNWindowController.h"
#include "app/panels/VRNActionsInspectorController.h"
#include "app/panels/VRNLibraryController.h"
#include "app/panels/VRNPlacementInspectorController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"
#include "app/shell/StartWindow.h"
#include "app/shell/VRNFontMappingWindowController.h"
#include "app/shell/VRNOpenURLController.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/shell/VRNSplashWindow.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

namespace {
VRNAppDelegate *running = nullptr;
} // namespace

VRNAppDelegate::VRNAppDelegate() {
    running = this;
    // Closing the last document must bring the start window back, not end the program; terminate
    // calls quit itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // The actions come before the event filter below, which reads the redo action's shortcuts.
    makeActions();
    _splash = std::make_unique<VRNSplashWindow>(displayVersionInfo());
    connect(qApp, &QApplication::focusChanged, this, &VRNAppDelegate::activeWindowChanged);
    qApp->installEventFilter(this);
    auto &documents = DocumentController::sharedDocumentController();
    connect(&documents, &DocumentController::documentsChanged, this, &VRNAppDelegate::documentsChanged);
    // Queued: a recent item's own action may change the list, and the menu is rebuilt afterwards.
    connect(&documents, &DocumentController::recentDocumentsChanged, this, &VRNAppDelegate::updateRecentMenu,
            Qt::QueuedConnection);
}

VRNAppDelegate::~VRNAppDelegate() {
    // A newer instance may have taken over, and its pointer must stay.
    if (running == this)
        running = nullptr;
}

VRNAppDelegate *VRNAppDelegate::current() {
    return running;
}

bool VRNAppDelegate::eventFilter(QObject *watched, QEvent *event) {
    // A line field claims Undo and Redo for its own typing; once its value is committed (it is no longer
    // modified) the keys go to the menu's actions and so to the document.
    if (event->type() == QEvent::ShortcutOverride)
        if (auto *field = qobject_cast<QLineEdit *>(watched); field && !field->isModified()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
                _actions.redo->shortcuts().contains(QKeySequence(key->keyCombination()))) {
                // An override left unaccepted is what lets Qt go on to match the key as a
                // shortcut; returning true keeps the field from seeing the event and accepting it.
                event->ignore();
                return true;
            }
        }
    return QObject::eventFilter(watched, event);
}

void VRNAppDelegate::makeActions() {
    auto make = [this](const QString &text, QKeySequence shortcut, auto slot) {
        auto *action = new QAction(text, this);
        action->setShortcut(shortcut);
        // One action serves every window's menu bar; its shortcut works in whichever window is active.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Any menu action closes the splash first.
        connect(action, &QAction::triggered, this, &VRNAppDelegate::closeSplashPanel);
        // Slots run in the order they were connected. About relies on it: the splash is hidden
        // first and then shown again by orderFrontAboutPanel.
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    auto &documents = DocumentController::sharedDocumentController();
    // The document is looked up when the action fires, so one action serves whichever document is
    // current then, and does nothing when there is none.
    auto onDocument = [this](auto member) {
        return [this, member] {
            if (Document *document = currentDocument())
                (document->*member)();
        };
    };
    _actions.open = make(tr("&Open…"), QKeySequence::Open, [this] { openProjectorFile(); });
    _actions.openURL = make(tr("Open &URL…"), QKeySequence(), [this] { showOpenURLPanel(); });
    _actions.close = make(tr("&Close"), QKeySequence::Close, [this] {
        if (Document *document = currentDocument())
            document->window()->close();
    });
    // Like onDocument, but for calls made on a VRNDocument; another kind of document makes the
    // cast fail and the action is skipped.
    auto onMovie = [this](auto action) {
        return [this, action] {
            if (auto *document = qobject_cast<VRNDocument *>(currentDocument()))
                action(*document);
        };
    };
    _actions.save = make(tr("&Save"), QKeySequence::Save, onMovie([](VRNDocument &d) { d.saveDocument(); }));
    _actions.saveAs = make(tr("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                           onMovie([](VRNDocument &d) { d.saveDocumentAs(); }));
    _actions.saveMovieTo = make(tr("Save &Movie To…"), QKeySequence(),
                                onMovie([](VRNDocument &d) { d.saveDocumentTo(VRNDocument::kSaveMovieTag); }));
    _actions.saveDocumentTo = make(tr("Save FLA &Document To…"), QKeySequence(),
                                   onMovie([](VRNDocument &d) { d.saveDocumentTo(VRNDocument::kSaveDocumentTag); }));
    _actions.saveFrameTo = make(tr("Save &Frame To…"), QKeySequence(),
                                onMovie([](VRNDocument &d) { d.saveDocumentTo(VRNDocument::kSaveFrameTag); }));
    _actions.revert = make(tr("Re&vert"), QKeySequence(), [this] {
        Document *document = currentDocument();
        // The question is asked just for an edited document; an unedited one is reverted straight
        // away.
        if (document && (!document->isDocumentEdited() ||
                         Interaction::shared().confirm(document->window(),
                                                       tr("Revert to the saved “%1”?").arg(document->displayName()),
                                                       tr("Your current changes will be lost."))))
            document->revertToSaved();
    });
    _actions.quit = make(tr("&Quit"), QKeySequence::Quit, [this] { terminate(); });
    _actions.undo = make(tr("&Undo"), QKeySequence::Undo, onDocument(&Document::undo));
    _actions.redo = make(tr("&Redo"), QKeySequence(), onDocument(&Document::redo));
    // These replace the empty shortcut given above, and eventFilter tests keys against this same
    // list.
    _actions.redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    _actions.preferences = make(tr("&Preferences…"), QKeySequence::Preferences, [this] { showPreferencesPanel(); });
    _actions.fontMapping = make(tr("&Font Mapping…"), QKeySequence(), [this] { showFontMappingWindow(); });
    _actions.about = make(tr("&About Vornel"), QKeySequence(), [this] { orderFrontAboutPanel(); });
    _actions.library = make(tr("&Library"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { showInspectorPanel(); });
    _actions.movieInfo = make(tr("&Movie Info"), QKeySequence(Qt::CTRL | Qt::Key_I), [this] { showMovieInfoPanel(); });
    _actions.placementInfo = make(tr("&Instance Info"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                                  [this] { showPlacementInfoPanel(); });
    _actions.actionsPanel = make(tr("&Actions"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { showActionsPanel(); });
    _actions.clearRecent = make(tr("Clear Menu"), QKeySequence(), [&documents] { documents.clearRecentDocuments(); });
    _recentMenu = std::make_unique<QMenu>(tr("Open &Recent"));
    // updateRecentMenu needs both the menu and the clearRecent action, so it runs after they are
    // made.
    updateRecentMenu();
    updateMenus();
}

void VRNAppDelegate::installMenus(QMainWindow *window) {
    if (!running)
        return;
    // The menus belong to the window but the actions to the delegate, so closing a window leaves
    // the actions for the others.
    const Actions &a = running->_actions;
    QMenuBar *bar = window->menuBar();
    QMenu *file = bar->addMenu(tr("&File"));
    file->addAction(a.open);
    // One recent menu is shared by the menu bars; the delegate owns it, so a rebuild appears in
    // each of them.
    file->addMenu(running->_recentMenu.get());
    file->addAction(a.openURL);
    file->addSeparator();
    file->addAction(a.close);
    file->addAction(a.save);
    file->addAction(a.saveAs);
    file->addAction(a.saveMovieTo);
    file->addAction(a.saveDocumentTo);
    file->addAction(a.saveFrameTo);
    file->addAction(a.revert);
    file->addSeparator();
    file->addAction(a.quit);
    QMenu *edit = bar->addMenu(tr("&Edit"));
    edit->addAction(a.undo);
    edit->addAction(a.redo);
    edit->addSeparator();
    edit->addAction(a.preferences);
    QMenu *windowMenu = bar->addMenu(tr("&Window"));
    windowMenu->addAction(a.library);
    windowMenu->addAction(a.movieInfo);
    windowMenu->addAction(a.placementInfo);
    windowMenu->addAction(a.actionsPanel);
    windowMenu->addSeparator();
    windowMenu->addAction(a.fontMapping);
    windowMenu->addSeparator();
    // The open documents' windows follow, listed afresh each time the menu opens.
    connect(windowMenu, &QMenu::aboutToShow, windowMenu, [windowMenu] { listDocumentWindows(windowMenu); });
    QMenu *help = bar->addMenu(tr("&Help"));
    help->addAction(a.about);
}

void VRNAppDelegate::listDocumentWindows(QMenu *menu) {
    static const char *const documentItem = "documentWindowItem";
    // Items from the last opening carry a marker property; the fixed actions lack it and stay.
    // actions() returns a copy, so deleting does not upset the loop.
    for (QAction *action : menu->actions())
        if (action->property(documentItem).toBool())
            delete action;
    QWidget *active = QApplication::activeWindow();
    for (Document *document : DocumentController::sharedDocumentController().documents()) {
        QMainWindow *window = document->window();
        if (!window)
            continue;
        // Qt resolves the "[*]" placeholder for the modified mark in title bars, not in menu
        // texts, so it is taken out here.
        QAction *item = menu->addAction(window->windowTitle().replace(QStringLiteral("[*]"), QString()));
        item->setProperty(documentItem, true);
        item->setCheckable(true);
        item->setChecked(window == active);
        // The item lasts until the menu opens again, by which time its document may be gone; the
        // guarded pointer then reads null.
        QPointer<Document> target(document);
        connect(item, &QAction::triggered, menu, [target] {
            if (target)
                target->showWindows();
        });
    }
}

void VRNAppDelegate::updateRecentMenu() {
    // clear deletes the items the menu owns; clearRecent belongs to the delegate, so it survives
    // and can be added again.
    _recentMenu->clear();
    auto &documents = DocumentController::sharedDocumentController();
    const QStringList paths = documents.recentDocuments();
    const QStringList names = DocumentController::distinctNames(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        // Names and paths run in parallel, so names[i] labels paths[i]; the tool tip gives the
        // full path.
        QAction *item = _recentMenu->addAction(names[i]);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, &VRNAppDelegate::closeSplashPanel);
        connect(item, &QAction::triggered, this, [path, &documents] {
            // The file may have gone since the list was built, so it is checked on the click. The
            // path is captured by value, as the list it came from is local.
            if (QFileInfo::exists(path)) {
                documents.openDocumentWithContentsOfFile(path);
                return;
            }
            documents.removeRecentDocument(path);
            Interaction &interaction = Interaction::shared();
            interaction.alert(Interaction::frontWindow(),
                              localizedString(QStringLiteral("RecentGoneMessage")).arg(QFileInfo(path).fileName()),
                              tr("It was at “%1”; the menu no longer lists it.").arg(path), QString());
        });
    }
    _recentMenu->addSeparator();
    _recentMenu->addAction(_actions.clearRecent);
    _actions.clearRecent->setEnabled(!documents.recentDocuments().isEmpty());
}

VRNWindowController *VRNAppDelegate::mainWindowController() const {
    return _mainWindow;
}

Document *VRNAppDelegate::currentDocument() const {
    QWidget *active = QApplication::activeWindow();
    if (auto *window = qobject_cast<VRNWindowController *>(active))
        return window->document();
    // The start window has no document; a panel, or no active window at all, serves the main window.
    if (active && active->windowType() == Qt::Window)
        return nullptr;
    // A hidden main window does not count, so a panel's commands do not reach a document whose
    // window is closed.
    return _mainWindow && _mainWindow->isVisible() ? _mainWindow->document() : nullptr;
}

void VRNAppDelegate::documentWindowShown(VRNWindowController *window) {
    if (!running)
        return;
    // The first visible document window becomes main at once, without waiting for focus; later
    // ones become main through activeWindowChanged when they are activated.
    if (!running->_mainWindow || !running->_mainWindow->isVisible())
        running->setMainWindow(window);
    running->updateMenus();
}

// Has four outcomes: a document window becomes main, the start window clears the main one, a
// hidden main window is dropped, and a panel in front leaves a visible main window as it was.
void VRNAppDelegate::activeWindowChanged() {
    QWidget *active = QApplication::activeWindow();
    if (auto *window = qobject_cast<VRNWindowController *>(active))
        setMainWindow(window);
    else if (active && active == _startWindow.get())
        setMainWindow(nullptr);
    else if (_mainWindow && !_mainWindow->isVisible())
        setMainWindow(nullptr);
    updateMenus();
}

void VRNAppDelegate::setMainWindow(VRNWindowController *window) {
    if (_mainWindow == window)
        return;
    // Without this, the old window's destruction would later clear the new main window.
    if (_mainWindow)
        disconnect(_mainWindow, &QObject::destroyed, this, nullptr);
    _mainWindow = window;
    // A closed main window leaves no main window until another document window comes forward.
    // (The pointer is not read here: while the window is destroyed it is no longer a window controller.)
    if (window)
        connect(window, &QObject::destroyed, this, [this] {
            _mainWindow.clear();
            emit mainWindowChanged(nullptr);
        });
    emit mainWindowChanged(window);
}

void VRNAppDelegate::updateMenus() {
    Document *document = currentDocument();
    for (QAction *action : {_actions.close, _actions.save, _actions.saveAs, _actions.saveMovieTo,
                            _actions.saveDocumentTo, _actions.saveFrameTo})
        action->setEnabled(document);
    // A document without a file has nothing saved to go back to.
    _actions.revert->setEnabled(document && !document->filePath().isEmpty());
    VRNWindowController *main = _mainWindow && _mainWindow->isVisible() ? _mainWindow.data() : nullptr;
    // Font mapping goes by the main window, the same one showFontMappingWindow passes on, rather
    // than by currentDocument.
    _actions.fontMapping->setEnabled(VRNFontMappingWindowController::hasFontsToMap(
        main && main->document() ? main->document()->mainMovie() : nullptr));
    UndoManager *undo = document ? &document->undoManager() : nullptr;
    _actions.undo->setEnabled(undo && undo->canUndo());
    _actions.redo->setEnabled(undo && undo->canRedo());
    // With the action name "Move" the text becomes "&Undo Move"; an empty name leaves the bare
    // verb.
    auto named = [](const QString &verb, const std::string &name) {
        return name.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(name);
    };
    _actions.undo->setText(named(tr("&Undo"), undo ? undo->undoActionName() : std::string()));
    _actions.redo->setText(named(tr("&Redo"), undo ? undo->redoActionName() : std::string()));
}

void VRNAppDelegate::documentsChanged() {
    auto &documents = DocumentController::sharedDocumentController();
    // This runs on each change of the list, so documents already connected come round again;
    // UniqueConnection keeps updateMenus from being called several times per signal.
    for (Document *document : documents.documents())
        connect(document, &Document::undoStateChanged, this, &VRNAppDelegate::updateMenus, Qt::UniqueConnection);
    // During terminate the documents close, and the emptied list must not bring the start window
    // up again.
    if (_startWindow && !_terminating) {
        if (documents.documents().empty())
            _startWindow->show();
        else
            _startWindow->hide();
    }
    updateMenus();
}

void VRNAppDelegate::applicationDidFinishLaunching(const QStringList &files) {
    // Made before any document opens.
    VRNProgressPanelController::sharedProgressController();
    _aboutPanelClosed = false;
    _splash->show();
    _splash->raise();
    // If something closed the splash earlier, the timer's call finds the flag set and returns.
    QTimer::singleShot(splashDelayMs, this, &VRNAppDelegate::closeSplashPanel);
    // Made before the files are opened, so that documentsChanged has a window to hide or show.
    _startWindow = std::make_unique<StartWindow>();
    // No untitled document: the start window holds the menus until a movie opens.
    auto &documents = DocumentController::sharedDocumentController();
    for (const QString &path : files)
        documents.openDocumentWithContentsOfFile(path);
    // Also covers files that were given but left no document open.
    if (documents.documents().empty())
        _startWindow->show();
}

void VRNAppDelegate::closeSplashPanel() {
    // Reached from menu actions, the timer and closeSplash, so repeated calls must do nothing.
    if (_aboutPanelClosed)
        return;
    _aboutPanelClosed = true;
    _splash->hide();
}

void VRNAppDelegate::orderFrontAboutPanel() {
    // Clearing the flag lets the next closeSplashPanel hide the window again; unlike at launch, no
    // timer is started.
    _aboutPanelClosed = false;
    _splash->show();
    _splash->raise();
    _splash->activateWindow();
}

QString VRNAppDelegate::displayVersionInfo() const {
    QString version = QApplication::applicationVersion();
    // No version set gives an empty text instead of a bare "Version ".
    return version.isEmpty() ? QString() : tr("Version ") + version;
}

void VRNAppDelegate::showOpenURLPanel() {
    VRNOpenURLController::sharedOpenURLController().showWindow(this);
}

void VRNAppDelegate::showPreferencesPanel() {
    VRNPreferencesController::sharedPreferencesController().showWindow(this);
}

void VRNAppDelegate::showFontMappingWindow() {
    // The menu item maps the main window's movie.
    VRNFontMappingWindowController::sharedFontMappingWindowController().showWindow(_mainWindow.data());
}

void VRNAppDelegate::showInspectorPanel() {
    VRNLibraryController::sharedLibraryController().showWindow();
}

void VRNAppDelegate::showMovieInfoPanel() {
    VRNPlacementInspectorController::sharedPlacementInspectorController().showMovieInfo();
}

void VRNAppDelegate::showPlacementInfoPanel() {
    VRNPlacementInspectorController::sharedPlacementInspectorController().showPlacementInfo();
}

void VRNAppDelegate::showActionsPanel() {
    VRNActionsInspectorController::sharedActionsInspectorController().showWindow();
}

void VRNAppDelegate::openProjectorFile() {
    DocumentController::sharedDocumentController().openDocument(QApplication::activeWindow());
}

bool VRNAppDelegate::terminate() {
    auto &documents = DocumentController::sharedDocumentController();
    // A refused review stops here, before documents are closed or _terminating is set; StartWindow
    // uses the false to stay open.
    if (!documents.reviewUnsavedDocuments())
        return false;
    _terminating = true;
    // Quitting closes the windows without their close events: each keeps its geometry here, the main one last.
    for (Document *document : documents.documents())
        if (auto *window = qobject_cast<VRNWindowController *>(document->window()); window && window != _mainWindow)
            window->saveWindowGeometry();
    if (_mainWindow && _mainWindow->isVisible())
        _mainWindow->saveWindowGeometry();
    documents.closeAllDocuments();
    applicationWillTerminate();
    // quit asks the event loop to end, so terminate still returns to its caller.
    QApplication::quit();
    return true;
}

void VRNAppDelegate::applicationWillTerminate() {
    VRNPreferencesController::sharedPreferencesController().saveDefaults();
}

void VRNAppDelegate::closeSplash() {
    if (running)
        running->closeSplashPanel();
}

void VRNAppDelegate::showFontMapping(QWidget *window) {
    if (running)
        VRNFontMappingWindowController::sharedFontMappingWindowController().showWindow(window);
}

void VRNAppDelegate::acceptDrag(QDragEnterEvent *event) {
    // A drag with web addresses is accepted here too; openDropped then opens the local files
    // alone.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void VRNAppDelegate::openDropped(QDropEvent *event) {
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(url.toLocalFile());
    }
    event->acceptProposedAction();
}

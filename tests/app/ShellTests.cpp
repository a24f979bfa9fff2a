// The application shell: the splash and when it closes, the start window, no untitled document.

#include "AppTestSupport.h"
#include "StageFixture.h"

#include "app/document/VRNWindowController.h"
#include "app/panels/MainWindowFollower.h"
#include "app/panels/VRNActionsInspectorController.h"
#include "app/panels/VRNLibraryController.h"
#include "app/panels/VRNPlacementInspectorController.h"
#include "app/shell/StartWindow.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/shell/VRNSplashWindow.h"
#include "app/stage/VRNStageView.h"
#include "model/timeline/PlaceObject.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

namespace {

class ShellTest : public DelegateTest {
protected:
    // Tells only whether the window can be seen. The delegate's aboutPanelClosed() is a separate
    // state, and the two can differ: after a click the splash is hidden but not yet closed.
    bool splashShown() const { return delegate.splashWindow()->isVisible(); }
};

} // namespace

// With the start window in front and no document open, the commands that need a document are off.
TEST_F(ShellTest, LaunchShowsTheSplashAndTheStartWindowButNoDocument) {
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(delegate.aboutPanelClosed());
    EXPECT_TRUE(delegate.startWindow()->isVisible());
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
    EXPECT_FALSE(delegate.actions().save->isEnabled());
    EXPECT_FALSE(delegate.actions().undo->isEnabled());
}

TEST_F(ShellTest, TheSplashClosesWhenItsTimeIsUp) {
    // The delay is a static value and must be set before the launch that uses it. At 30 ms the
    // test can wait for the real timer.
    VRNAppDelegate::splashDelayMs = 30;
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(processEventsUntil([&] { return !splashShown(); }));
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, TheSplashClosesAtTheFirstMenuActionAndAboutShowsItAgain) {
    delegate.applicationDidFinishLaunching();
    // The library command has nothing to do with the splash, which shows that an ordinary menu
    // action is enough to close it.
    delegate.actions().library->trigger();
    EXPECT_FALSE(splashShown());
    // About brings the splash back and also resets the closed state, so the next menu action can
    // close it a second time.
    delegate.actions().about->trigger();
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(delegate.aboutPanelClosed());
    delegate.actions().library->trigger();
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, TheSplashClosesBeforeAStartUpAlert) {
    // The launch is given a path at which no file exists. This makes exactly one alert, and by the
    // time the launch returns the splash is closed and not merely hidden.
    delegate.applicationDidFinishLaunching({folder.filePath("missing.swf")});
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, AClickHidesTheSplashWithoutClosingIt) {
    delegate.applicationDidFinishLaunching();
    // The press is sent straight to the splash and handled before sendEvent() returns, so the
    // checks can follow at once and the event can live on the stack.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(delegate.splashWindow(), &click);
    EXPECT_FALSE(splashShown());
    EXPECT_FALSE(delegate.aboutPanelClosed());
    // A menu action after the click must not bring the hidden splash back into view.
    delegate.actions().fontMapping->trigger();
    EXPECT_FALSE(splashShown());
}

TEST_F(ShellTest, ALoadClosesTheSplashAndTheStartWindowComesBackAfterTheLastDocument) {
    delegate.applicationDidFinishLaunching();
    // The smallest movie these tests use: one frame shown, then the end record.
    VRNDocument *document = open(writeFile("shell.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
    // The start window makes way while a document is open, and returns only when the last one has
    // gone.
    EXPECT_FALSE(delegate.startWindow()->isVisible());
    EXPECT_TRUE(document->window()->isVisible());
    // The menus of every window are the same actions.
    for (QMainWindow *window :
         {static_cast<QMainWindow *>(document->window()), static_cast<QMainWindow *>(delegate.startWindow())})
        EXPECT_TRUE(window->menuBar()->actions().at(0)->menu()->actions().contains(delegate.actions().save));
    // The Save action was off at launch; an open document turns it on.
    EXPECT_TRUE(delegate.actions().save->isEnabled());
    document->window()->close();
    // Pending deletions run before the checks, so that the closed window and its document no
    // longer count.
    flushDeletes();
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
    EXPECT_TRUE(delegate.startWindow()->isVisible());
}

TEST_F(ShellTest, QuitAsksOncePerChangedDocumentAndCancelKeepsEverything) {
    delegate.applicationDidFinishLaunching();
    VRNDocument *changed = open(writeFile("a.swf", fwsMovie({kShowFrame, kEnd})));
    // The second document stays unchanged. It must not raise a question, but it has to survive the
    // cancelled quit along with the first.
    ASSERT_NE(open(writeFile("b.swf", fwsMovie({kShowFrame, kEnd}))), nullptr);
    changed->setMovieVersion(9);
    QCoreApplication::processEvents();
    interaction.saveChoice = Interaction::SaveChoice::Cancel;
    // A cancelled quit closes neither document, not even the unchanged one, which needed no
    // answer.
    EXPECT_FALSE(delegate.terminate());
    EXPECT_EQ(DocumentController::sharedDocumentController().documents().size(), 2u);
    interaction.saveChoice = Interaction::SaveChoice::DontSave;
    EXPECT_TRUE(delegate.terminate());
    // The count covers both attempts: one question at the cancelled quit and one at the next, each
    // for the changed document. The unchanged document would have made it more.
    EXPECT_EQ(interaction.saveChangesQuestions, 2);
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
}

TEST_F(ShellTest, UndoInAPanelUndoesTheMainWindowsDocument) {
    delegate.applicationDidFinishLaunching();
    VRNDocument *document = open(writeFile("panel.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(document, nullptr);
    document->window()->activateWindow();
    // The window system may activate a window some time after the request, so the test waits.
    // Without this, the edit could be made while another window is still active.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == document->window(); }));
    document->setMovieVersion(9);
    QCoreApplication::processEvents();
    auto &preferences = VRNPreferencesController::sharedPreferencesController();
    preferences.showWindow(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == preferences.window(); }));
    // The preferences window is active, yet the main window is still the document's. The menu
    // commands go by the main window, which is why Undo stays on and reaches the document.
    EXPECT_EQ(static_cast<QMainWindow *>(delegate.mainWindowController()), document->window());
    EXPECT_TRUE(delegate.actions().undo->isEnabled());
    delegate.actions().undo->trigger();
    // The movie was built with version 6, so the undo takes it back from 9 to 6.
    EXPECT_EQ(document->mainMovie()->version(), 6);
    preferences.cancel();
}

TEST_F(ShellTest, PanelsFollowTheMainDocumentWindowAndRefreshOncePerBatch) {
    delegate.applicationDidFinishLaunching();
    std::vector<VRNWindowController *> heard;
    int refreshes = 0;
    // The first callback hears which window is now the main one, the second does the refresh. Both
    // refer to the locals above, which are declared before the follower and so outlive it.
    MainWindowFollower follower(
        nullptr, [&](VRNWindowController *window) { heard.push_back(window); }, [&] { ++refreshes; });
    VRNDocument *first = open(writeFile("first.swf", fwsMovie({kShowFrame, kEnd})));
    VRNDocument *second = open(writeFile("second.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(first && second);
    // The second document comes forward before the first, so the last activation is a real change
    // of main window and gives the follower something to report.
    for (VRNDocument *document : {second, first}) {
        document->window()->activateWindow();
        ASSERT_TRUE(processEventsUntil([&] { return follower.mainWindow() == document->window(); }));
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(static_cast<QMainWindow *>(heard.back()), first->window());

    // Two requests before the event loop runs are merged into one refresh. The count is 0 right
    // after the calls, 1 once events have run, and nothing is left pending.
    follower.setNeedsUpdate();
    follower.setNeedsUpdate();
    EXPECT_EQ(refreshes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(follower.needsUpdate());

    // The main window closes: until another document window comes forward, there is none.
    first->close();
    flushDeletes();
    // Closing the main window is reported with a null pointer, although the second document is
    // still open. The callback must therefore be able to take null.
    EXPECT_EQ(heard.back(), nullptr);
    EXPECT_EQ(follower.mainWindow(), nullptr);
    second->close();
    flushDeletes();
}

TEST_F(ShellTest, RecentFilesReopenAndOneThatIsGoneIsDroppedWithAMessage) {
    auto &documents = DocumentController::sharedDocumentController();
    // The list belongs to the shared controller and may hold entries from before this test, so it
    // is emptied to make the counts below exact.
    documents.clearRecentDocuments();
    delegate.applicationDidFinishLaunching();
    QString kept = writeFile("kept.swf", fwsMovie({kShowFrame, kEnd}));
    QString gone = writeFile("gone.swf", fwsMovie({kShowFrame, kEnd}));
    // A file stays in the recent list after its document closes. The order here matters: "gone" is
    // opened last and so comes first in the menu.
    for (const QString &path : {kept, gone})
        open(path)->close();
    flushDeletes();
    // The file goes while its menu entry stays, as the list isn't checked against the disk until
    // the entry is chosen.
    QFile::remove(gone);
    QCoreApplication::processEvents();
    // The menus are found by position: File is the first in the bar, and Open Recent is the second
    // entry in it.
    QMenu *file = delegate.startWindow()->menuBar()->actions().at(0)->menu();
    QMenu *recent = file->actions().at(1)->menu();
    ASSERT_NE(recent, nullptr);
    // Newest first, then the separator and Clear Menu.
    ASSERT_EQ(recent->actions().size(), 4);
    EXPECT_EQ(recent->actions().at(0)->text(), "gone.swf");
    recent->actions().at(0)->trigger();
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_TRUE(interaction.alerts[0].headline.contains("gone.swf"));
    // The missing file has left the list and the other is still there. Its path is compared in
    // absolute form, which is how the list keeps it.
    EXPECT_EQ(documents.recentDocuments(), QStringList{QFileInfo(kept).absoluteFilePath()});
    QCoreApplication::processEvents();
    // One file, the separator and Clear Menu are left. The entry at 0 is now the kept file, which
    // opens when triggered.
    ASSERT_EQ(recent->actions().size(), 3);
    recent->actions().at(0)->trigger();
    EXPECT_NE(documents.documentForFile(kept), nullptr);
    delegate.actions().clearRecent->trigger();
    EXPECT_TRUE(documents.recentDocuments().isEmpty());
}

namespace {

class DesktopTest : public ShellTest {
protected:
    // The base class has to set up first. The application is then launched and its splash closed,
    // so that each of these tests starts with the splash out of the way.
    void SetUp() override {
        ShellTest::SetUp();
        delegate.applicationDidFinishLaunching();
        delegate.closeSplashPanel();
    }
    // Opens a file and waits until its window is active, for tests that depend on the active
    // window. A failed open gives null, which the caller checks. EXPECT is used because ASSERT
    // can't be used in a function that returns a value.
    VRNDocument *openActive(const QString &path) {
        VRNDocument *document = open(path);
        if (document) {
            document->window()->activateWindow();
            EXPECT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == document->window(); }));
        }
        return document;
    }
    // Makes the folder first, then the movie in it. Two calls with different folders can so give
    // two files of the same name.
    QString movieIn(const QString &subfolder, const QString &name) {
        QDir(folder.path()).mkpath(subfolder);
        return writeFile(subfolder + "/" + name, fwsMovie({kShowFrame, kEnd}));
    }
    // Index 0 is the File menu and 2 the Window menu in the tests below. A change to the order of
    // the menu bar has to be followed here.
    static QMenu *menu(QMainWindow *window, int index) { return window->menuBar()->actions().at(index)->menu(); }
};

} // namespace

TEST_F(DesktopTest, MinimizedPanelsComeBackWithTheirItemsAndTheWindowMenuListsTheDocuments) {
    VRNDocument *first = openActive(movieIn("a", "first.swf"));
    VRNDocument *second = openActive(movieIn("b", "second.swf"));
    ASSERT_TRUE(first && second);
    const VRNAppDelegate::Actions &a = delegate.actions();
    // The window is given as a function, so it is asked for after the action has run. Two actions
    // share the placement inspector's window, which is why it turns up twice.
    const struct {
        QAction *action;
        std::function<QWidget *()> window;
    } panels[] = {
        {a.library, [] { return VRNLibraryController::sharedLibraryController().window(); }},
        {a.movieInfo, [] { return VRNPlacementInspectorController::sharedPlacementInspectorController().window(); }},
        {a.placementInfo,
         [] { return VRNPlacementInspectorController::sharedPlacementInspectorController().window(); }},
        {a.actionsPanel, [] { return VRNActionsInspectorController::sharedActionsInspectorController().window(); }},
    };
    for (const auto &p : panels) {
        SCOPED_TRACE(p.action->text().toStdString());
        p.action->trigger();
        QWidget *panel = p.window();
        ASSERT_TRUE(panel->isVisible());
        // The flag is added to the present state, so other flags such as maximized are kept.
        panel->setWindowState(panel->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(panel->isMinimized());
        // The second trigger brings the minimized panel back. It doesn't act as a switch that
        // would hide it.
        p.action->trigger();
        EXPECT_FALSE(panel->isMinimized());
        EXPECT_TRUE(panel->isVisible());
        // The panel is hidden again so that the next action has to show it itself. This matters
        // for the inspector, which comes up in two cases in a row.
        panel->hide();
    }

    QMenu *windowMenu = menu(static_cast<QMainWindow *>(second->window()), 2);
    // The menu is brought up to date when it is about to show. The test sends that signal by hand,
    // because no menu is opened on the screen.
    emit windowMenu->aboutToShow();
    // The documents are the last two entries, in the order they were opened.
    QList<QAction *> items = windowMenu->actions().mid(windowMenu->actions().size() - 2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "first.swf");
    EXPECT_EQ(items[1]->text(), "second.swf");
    EXPECT_TRUE(items[1]->isChecked()) << "the active window";
    first->window()->setWindowState(Qt::WindowMinimized);
    items[0]->trigger();
    EXPECT_FALSE(first->window()->isMinimized());
    second->close();
    flushDeletes();
    // The second window and its menu are gone, so the list is read from the first window's menu.
    windowMenu = menu(static_cast<QMainWindow *>(first->window()), 2);
    emit windowMenu->aboutToShow();
    EXPECT_EQ(windowMenu->actions().last()->text(), "first.swf") << "listed afresh";
    // The entry before the last must not be the closed document, which shows that the old list was
    // removed and not just added to.
    EXPECT_NE(windowMenu->actions().at(windowMenu->actions().size() - 2)->text(), "second.swf");
}

TEST_F(DesktopTest, FilesOfOneNameShowTheirFoldersInOpenRecentAndInTitles) {
    // Only names that occur twice get their folder added; "other.swf" is alone and stays short,
    // though it shares a folder with one of them.
    EXPECT_EQ(DocumentController::distinctNames({"/m/a/test.swf", "/m/b/test.swf", "/m/b/other.swf"}),
              (QStringList{"test.swf — /m/a", "test.swf — /m/b", "other.swf"}));
    // The home folder is shortened to a tilde, and a file at the root keeps a single slash as its
    // folder.
    EXPECT_EQ(DocumentController::distinctNames({QDir::homePath() + "/x/t.swf", "/t.swf"}),
              (QStringList{"t.swf — ~/x", "t.swf — /"}));

    auto &documents = DocumentController::sharedDocumentController();
    documents.clearRecentDocuments();
    QString a = movieIn("a", "test.swf"), b = movieIn("b", "test.swf"), other = movieIn("b", "other.swf");
    VRNDocument *first = open(a);
    ASSERT_TRUE(first);
    // The [*] is Qt's mark in a window title, which shows an asterisk while the window has unsaved
    // changes and is otherwise left out.
    EXPECT_EQ(first->window()->windowTitle(), "test.swf[*]") << "alone, the name is enough";
    VRNDocument *second = open(b);
    ASSERT_TRUE(second && open(other));
    QCoreApplication::processEvents();
    EXPECT_NE(first->window()->windowTitle(), second->window()->windowTitle());
    EXPECT_TRUE(first->window()->windowTitle().startsWith("test.swf — "))
        << first->window()->windowTitle().toStdString();
    // The first document's title has changed although only the second was opened, so titles are
    // worked out again for all the open documents.
    EXPECT_TRUE(first->window()->windowTitle().contains(QFileInfo(a).absolutePath()));
    QMenu *recent = menu(delegate.startWindow(), 0)->actions().at(1)->menu();
    QStringList names;
    // The first three entries are the files, newest first; the separator and Clear Menu after them
    // are left out.
    for (QAction *item : recent->actions().mid(0, 3))
        names << item->text();
    EXPECT_EQ(names, DocumentController::distinctNames(documents.recentDocuments()));
    EXPECT_EQ(names[0], "other.swf");
    EXPECT_NE(names[1], names[2]);
    second->close();
    flushDeletes();
    // With the other test.swf closed there is nothing to tell apart, so the folder goes from the
    // title again. The open other.swf makes no difference.
    EXPECT_EQ(first->window()->windowTitle(), "test.swf[*]") << "the other one closed";
}

TEST_F(DesktopTest, MenuItemsHaveTheDesktopsShortcuts) {
    // Redo is listed twice because it must answer to both Ctrl+Shift+Z and Ctrl+Y. The check looks
    // for a key among the action's shortcuts, so an action may have others besides.
    const VRNAppDelegate::Actions &a = delegate.actions();
    const struct {
        QAction *action;
        QKeySequence keys;
    } cases[] = {
        {a.open, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {a.save, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {a.saveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {a.undo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {a.redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {a.redo, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {a.library, QKeySequence(Qt::CTRL | Qt::Key_L)},
        {a.movieInfo, QKeySequence(Qt::CTRL | Qt::Key_I)},
        {a.placementInfo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
        {a.actionsPanel, QKeySequence(Qt::CTRL | Qt::Key_K)},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(c.action->shortcuts().contains(c.keys))
            << c.action->text().toStdString() << " " << c.keys.toString().toStdString();
}

TEST_F(DesktopTest, UndoAndRedoNameTheEdit) {
    using namespace stagefixture;
    VRNDocument *document = openActive(writeFile(
        "named.swf", movieBytes({record(9, {0xff, 0, 0}), square(1, 0, 0), placeObject2(1, 1), showFrame()})));
    ASSERT_TRUE(document);
    auto *symbol = dynamic_cast<SWFSymbol *>(document->mainMovie()->symbolWithID(1));
    auto *window = static_cast<VRNWindowController *>(document->window());
    // The placed object is looked up again on each use, from the stage's current display list.
    // Each case so works on the object that is there after the earlier edits and undos.
    auto place = [window] {
        return std::dynamic_pointer_cast<PlaceObject>(window->stageView()->currentDisplayList().at(0)->object());
    };
    ASSERT_TRUE(symbol && place());
    const struct {
        std::function<void(VRNDocument &)> edit;
        QString name;
    } cases[] = {
        {[](VRNDocument &d) { d.setMovieSize(Size(100, 80)); }, "Change Movie Size"},
        {[](VRNDocument &d) {
             d.setMovieBackgroundColor(Color{0, 1, 0, 1});
         },
         "Change Background Color"},
        {[](VRNDocument &d) { d.setMovieVersion(9); }, "Change Version"},
        {[](VRNDocument &d) { d.setMovieFrameRate(24); }, "Change Frame Rate"},
        {[](VRNDocument &d) { d.setMovieShouldProtect(true); }, "Change Protect from Import"},
        {[](VRNDocument &d) { d.setMovieShouldEnableDebug(true); }, "Change Allow Debugging"},
        {[](VRNDocument &d) { d.setMovieShouldCompress(true); }, "Change Compress Movie"},
        {[symbol](VRNDocument &d) { d.setIdentifier(std::string("id"), symbol); }, "Change Identifier"},
        {[symbol](VRNDocument &d) { d.setUrl(std::string("u.swf"), symbol); }, "Change URL"},
        {[&](VRNDocument &d) { d.setObject(place(), translation(5, 5), true, d.mainMovie()); }, "Change Bounds"},
        {[&](VRNDocument &d) { d.setObject(place(), colorTransform(0.5f), true, d.mainMovie()); }, "Change Color"},
        {[&](VRNDocument &) {
             // The object is selected first because the Delete key acts on the selection. This
             // case goes through the stage's key handling, where the others call the document
             // directly.
             place()->setSelected(true);
             QTest::keyClick(window->stageView(), Qt::Key_Delete);
         },
         "Delete"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        c.edit(*document);
        // The events run once after the edit and before the name is read, so that the edit is
        // complete as one step that can be undone.
        QCoreApplication::processEvents();
        EXPECT_EQ(delegate.actions().undo->text(), "&Undo " + c.name);
        delegate.actions().undo->trigger();
        EXPECT_EQ(delegate.actions().redo->text(), "&Redo " + c.name);
        // After one undo the Undo item has no name left. This shows that each edit made a single
        // step, and that the next case starts with nothing to undo.
        EXPECT_EQ(delegate.actions().undo->text(), "&Undo");
    }
}

// Undo with the focus in a panel's field: the field's own typing first, the document's edit once committed.
TEST_F(DesktopTest, UndoInAPanelFieldUndoesTheDocumentOnceTheValueIsCommitted) {
    VRNDocument *document = openActive(writeFile("field.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(document);
    const float rate = document->mainMovie()->frameRate();
    // The first value typed below is 1. If the movie already ran at that rate, committing it would
    // change nothing and leave nothing to undo.
    ASSERT_NE(rate, 1.f);
    // A panel of this test's delegate, following this document's window.
    VRNPlacementInspectorController inspector;
    inspector.showMovieInfo();
    QWidget *panel = inspector.window();
    panel->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == panel; }));
    QCoreApplication::processEvents();
    auto *field = panel->findChild<QLineEdit *>("movieFrameRate");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // The whole text is selected so that the typed 1 replaces the old rate instead of being added
    // to it.
    field->selectAll();
    QTest::keyClicks(field, "1");
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(document->mainMovie()->frameRate(), 1.f);

    // Whether the field claims the key before the menus' shortcuts get it.
    auto fieldTakes = [field](Qt::KeyboardModifiers modifiers) {
        // Qt asks the focused widget with this event before it tries the shortcuts. An accepted
        // event means that the field wants the key for itself.
        QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Z, modifiers);
        // Events start out as accepted, so the flag is cleared first. What is read afterwards is
        // then the field's own answer.
        override.ignore();
        QApplication::sendEvent(field, &override);
        return override.isAccepted();
    };
    // Typing not yet committed is the field's to undo.
    QTest::keyClicks(field, "5");
    EXPECT_TRUE(fieldTakes(Qt::ControlModifier));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(document->mainMovie()->frameRate(), 15.f);

    // With the value committed the field lets both keys go, with and without Shift, so undo and
    // redo reach the document.
    for (Qt::KeyboardModifiers redo :
         {Qt::ControlModifier | Qt::ShiftModifier, Qt::KeyboardModifiers(Qt::ControlModifier)})
        EXPECT_FALSE(fieldTakes(redo));
    // The rate has gone from its first value to 1 and then to 15. One undo gives 1, the next gives
    // the first value, and the redo gives 1 again, all with the focus still in the field.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(document->mainMovie()->frameRate(), 1.f);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(document->mainMovie()->frameRate(), rate);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(document->mainMovie()->frameRate(), 1.f);
    panel->hide();
}

TEST_F(DesktopTest, TheWindowKeepsItsGeometryAtQuitAndFitsTheScreen) {
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    VRNDocument *document = openActive(writeFile("geometry.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(document);
    // Half the screen plus a few odd pixels gives a size that a default is unlikely to match by
    // chance.
    document->window()->resize(area.width() / 2 + 10, area.height() / 2 + 20);
    // The size is read back from the window, which may have adjusted the one asked for, and that
    // is what has to be restored.
    const QSize kept = document->window()->size();
    // The document is unchanged, so the quit goes through without a question. The window's
    // geometry must be stored on this path too.
    ASSERT_TRUE(delegate.terminate());
    flushDeletes();
    VRNDocument *again = open(writeFile("again.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->window()->size(), kept) << "kept at quit, not only at close";

    // Closing at twice the screen's size stores a geometry that can't be used as it is. The next
    // window has to be brought down to fit.
    again->window()->resize(area.width() * 2, area.height() * 2);
    again->window()->close();
    flushDeletes();
    VRNDocument *fitted = open(writeFile("fitted.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(fitted);
    // The frame counts as well as the content, so the title bar must also lie in the area left
    // free by the desktop's own bars.
    EXPECT_TRUE(area.contains(fitted->window()->frameGeometry()))
        << "within the screen's available area " << fitted->window()->frameGeometry().width() << "x"
        << fitted->window()->frameGeometry().height() << "+" << fitted->window()->frameGeometry().x() << "+"
        << fitted->window()->frameGeometry().y() << " of " << area.width() << "x" << area.height();
}

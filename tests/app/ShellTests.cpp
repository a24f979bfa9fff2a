// The application shell: the splash and when it closes, the start window, no untitled document.

#include "AppTestSupport.h"

#include "app/document/VRNWindowController.h"
#include "app/panels/MainWindowFollower.h"
#include "app/shell/StartWindow.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/shell/VRNSplashWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

class ShellTest : public DelegateTest {
protected:
    bool splashShown() const { return delegate.splashWindow()->isVisible(); }
};

} // namespace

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
    VRNAppDelegate::splashDelayMs = 30;
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(processEventsUntil([&] { return !splashShown(); }));
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, TheSplashClosesAtTheFirstMenuActionAndAboutShowsItAgain) {
    delegate.applicationDidFinishLaunching();
    delegate.actions().library->trigger();
    EXPECT_FALSE(splashShown());
    delegate.actions().about->trigger();
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(delegate.aboutPanelClosed());
    delegate.actions().library->trigger();
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, TheSplashClosesBeforeAStartUpAlert) {
    delegate.applicationDidFinishLaunching({folder.filePath("missing.swf")});
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
}

TEST_F(ShellTest, AClickHidesTheSplashWithoutClosingIt) {
    delegate.applicationDidFinishLaunching();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(delegate.splashWindow(), &click);
    EXPECT_FALSE(splashShown());
    EXPECT_FALSE(delegate.aboutPanelClosed());
    delegate.actions().fontMapping->trigger();
    EXPECT_FALSE(splashShown());
}

TEST_F(ShellTest, ALoadClosesTheSplashAndTheStartWindowComesBackAfterTheLastDocument) {
    delegate.applicationDidFinishLaunching();
    VRNDocument *document = open(writeFile("shell.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(delegate.aboutPanelClosed());
    EXPECT_FALSE(delegate.startWindow()->isVisible());
    EXPECT_TRUE(document->window()->isVisible());
    // The menus of every window are the same actions.
    for (QMainWindow *window :
         {static_cast<QMainWindow *>(document->window()), static_cast<QMainWindow *>(delegate.startWindow())})
        EXPECT_TRUE(window->menuBar()->actions().at(0)->menu()->actions().contains(delegate.actions().save));
    EXPECT_TRUE(delegate.actions().save->isEnabled());
    document->window()->close();
    flushDeletes();
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
    EXPECT_TRUE(delegate.startWindow()->isVisible());
}

TEST_F(ShellTest, QuitAsksOncePerChangedDocumentAndCancelKeepsEverything) {
    delegate.applicationDidFinishLaunching();
    VRNDocument *changed = open(writeFile("a.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(open(writeFile("b.swf", fwsMovie({kShowFrame, kEnd}))), nullptr);
    changed->setMovieVersion(9);
    QCoreApplication::processEvents();
    interaction.saveChoice = Interaction::SaveChoice::Cancel;
    EXPECT_FALSE(delegate.terminate());
    EXPECT_EQ(DocumentController::sharedDocumentController().documents().size(), 2u);
    interaction.saveChoice = Interaction::SaveChoice::DontSave;
    EXPECT_TRUE(delegate.terminate());
    EXPECT_EQ(interaction.saveChangesQuestions, 2);
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
}

TEST_F(ShellTest, UndoInAPanelUndoesTheMainWindowsDocument) {
    delegate.applicationDidFinishLaunching();
    VRNDocument *document = open(writeFile("panel.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(document, nullptr);
    document->window()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == document->window(); }));
    document->setMovieVersion(9);
    QCoreApplication::processEvents();
    auto &preferences = VRNPreferencesController::sharedPreferencesController();
    preferences.showWindow(nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == preferences.window(); }));
    EXPECT_EQ(static_cast<QMainWindow *>(delegate.mainWindowController()), document->window());
    EXPECT_TRUE(delegate.actions().undo->isEnabled());
    delegate.actions().undo->trigger();
    EXPECT_EQ(document->mainMovie()->version(), 6);
    preferences.cancel();
}

TEST_F(ShellTest, PanelsFollowTheMainDocumentWindowAndRefreshOncePerBatch) {
    delegate.applicationDidFinishLaunching();
    std::vector<VRNWindowController *> heard;
    int refreshes = 0;
    MainWindowFollower follower(
        nullptr, [&](VRNWindowController *window) { heard.push_back(window); }, [&] { ++refreshes; });
    VRNDocument *first = open(writeFile("first.swf", fwsMovie({kShowFrame, kEnd})));
    VRNDocument *second = open(writeFile("second.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_TRUE(first && second);
    for (VRNDocument *document : {second, first}) {
        document->window()->activateWindow();
        ASSERT_TRUE(processEventsUntil([&] { return follower.mainWindow() == document->window(); }));
    }
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(static_cast<QMainWindow *>(heard.back()), first->window());

    follower.setNeedsUpdate();
    follower.setNeedsUpdate();
    EXPECT_EQ(refreshes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(follower.needsUpdate());

    // The main window closes: until another document window comes forward, there is none.
    first->close();
    flushDeletes();
    EXPECT_EQ(heard.back(), nullptr);
    EXPECT_EQ(follower.mainWindow(), nullptr);
    second->close();
    flushDeletes();
}

TEST_F(ShellTest, RecentFilesReopenAndOneThatIsGoneIsDroppedWithAMessage) {
    auto &documents = DocumentController::sharedDocumentController();
    documents.clearRecentDocuments();
    delegate.applicationDidFinishLaunching();
    QString kept = writeFile("kept.swf", fwsMovie({kShowFrame, kEnd}));
    QString gone = writeFile("gone.swf", fwsMovie({kShowFrame, kEnd}));
    for (const QString &path : {kept, gone})
        open(path)->close();
    flushDeletes();
    QFile::remove(gone);
    QCoreApplication::processEvents();
    QMenu *file = delegate.startWindow()->menuBar()->actions().at(0)->menu();
    QMenu *recent = file->actions().at(1)->menu();
    ASSERT_NE(recent, nullptr);
    // Newest first, then the separator and Clear Menu.
    ASSERT_EQ(recent->actions().size(), 4);
    EXPECT_EQ(recent->actions().at(0)->text(), "gone.swf");
    recent->actions().at(0)->trigger();
    ASSERT_EQ(interaction.alerts.size(), 1u);
    EXPECT_TRUE(interaction.alerts[0].headline.contains("gone.swf"));
    EXPECT_EQ(documents.recentDocuments(), QStringList{QFileInfo(kept).absoluteFilePath()});
    QCoreApplication::processEvents();
    ASSERT_EQ(recent->actions().size(), 3);
    recent->actions().at(0)->trigger();
    EXPECT_NE(documents.documentForFile(kept), nullptr);
    delegate.actions().clearRecent->trigger();
    EXPECT_TRUE(documents.recentDocuments().isEmpty());
}

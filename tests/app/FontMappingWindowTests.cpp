// The missing-font window over the font mapping: when it opens, what its table shows, the pop-up and the default
// fonts, that only OK ends it, and one list per open document.

#include "AppTestSupport.h"

#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNFontMappingWindowController.h"
#include "model/text/DefineFont.h"
#include "model/text/FontMapping.h"
#include "platform/InstalledFonts.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {

// Drives a modal window from a test: the action that opens the window does not return until the
// window is ended, so the answers have to come from a timer running inside it.
class FontMappingWindowTest : public DelegateTest {
protected:
    // Runs `action`; `whileShown` runs inside the window's modal session, when the window opens.
    void answering(const std::function<void()> &action,
                   const std::function<void(VRNFontMappingWindowController &)> &whileShown) {
        auto &controller = VRNFontMappingWindowController::sharedFontMappingWindowController();
        // Counts the windows of this call alone, so a test may call answering again and still
        // expect 1.
        shown = 0;
        // The load lets timers run while it repaints its progress: wait for the window itself.
        QTimer poll;
        // Fires during the load and again inside the modal session. Until the window exists and is
        // visible a tick does nothing, and the next one looks again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!controller.window() || !controller.window()->isVisible())
                return;
            // Stopped before the callback, because the callback may run events itself, and a
            // further tick would count the same window twice and enter the callback again.
            poll.stop();
            ++shown;
            whileShown(controller);
        });
        poll.start(5);
        // Returns only after the callback has ended the window, if one opened. The timer is local,
        // so it stops with this call even when no window came.
        action();
    }
    // Opens a movie whose load may stop at the window, and hands back what open returned once the
    // load is through.
    VRNDocument *openAnswering(const QString &path,
                               const std::function<void(VRNFontMappingWindowController &)> &whileShown) {
        VRNDocument *document = nullptr;
        answering([&] { document = open(path); }, whileShown);
        return document;
    }
    // Two imported fonts, IDs 3 and 4. Text 10 uses both and text 11 uses 3 again, yet the tests
    // expect two entries: a font is listed once however many texts use it.
    const Bytes twoFonts = fwsMovie({importFont("fonts.swf", 3, "Arial"), importFont("lib/v.swf", 4, "Verdana"),
                                     textUsing(10, {3, 4}), textUsing(11, {3}), kShowFrame, kEnd});
    int shown = 0;
};

} // namespace

TEST_F(FontMappingWindowTest, MapsEachMissingFontAndOnlyOKCloses) {
    // The font an unmapped row starts with, so it is the value expected before any choice and
    // again after the button for the default fonts.
    const std::string user = InstalledFonts::shared().userFontName();
    VRNDocument *document = openAnswering(writeFile("fonts.swf", twoFonts), [&](VRNFontMappingWindowController &c) {
        QTableWidget *table = c.mappingTableView();
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 0)->text(), "Arial (fonts.swf)");
        EXPECT_EQ(table->item(1, 0)->text(), "Verdana (lib/v.swf)");
        for (int row : {0, 1})
            EXPECT_EQ(table->item(row, 1)->text().toStdString(), user);

        // Choosing a font maps the selected row at once; the pop-up shows the selected row's font.
        QComboBox *fonts = c.fontsPopUpButton();
        EXPECT_EQ(table->currentRow(), 0);
        EXPECT_EQ(fonts->currentText().toStdString(), user);
        // Finds the first font in the pop-up that differs from the user font. If the user font
        // stands at 0, other ends at 1. The check after the loop stops the test where no second
        // font is installed, since a choice could not then be told from the default.
        int other = 0;
        while (other < fonts->count() && fonts->itemText(other).toStdString() == user)
            ++other;
        ASSERT_LT(other, fonts->count());
        const QString otherName = fonts->itemText(other);
        table->selectRow(1);
        fonts->setCurrentIndex(other);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is sent by hand.
        emit fonts->activated(other);
        EXPECT_EQ(table->item(1, 1)->text(), otherName);
        EXPECT_EQ(table->item(0, 1)->text().toStdString(), user);
        // Going to row 0 and back shows that the pop-up follows the selection and that row 1 kept
        // its own choice.
        table->selectRow(0);
        EXPECT_EQ(fonts->currentText().toStdString(), user);
        table->selectRow(1);
        EXPECT_EQ(fonts->currentText(), otherName);
        c.window()->findChild<QPushButton *>("userDefaultFontsButton")->click();
        EXPECT_EQ(table->item(1, 1)->text().toStdString(), user);

        // Neither Escape nor closing the window ends it.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the check below sees its effect without
        // running the event loop.
        QCoreApplication::sendEvent(c.window(), &escape);
        c.window()->close();
        EXPECT_TRUE(c.window()->isVisible());
        // This click ends the modal session. Without it the load in openAnswering would never
        // return.
        c.window()->findChild<QPushButton *>("okButton")->click();
    });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(VRNFontMappingWindowController::sharedFontMappingWindowController().window()->isVisible());
    // After OK the mapping has a real font in place of ID 3, and a glyph count above zero shows
    // that it can draw text.
    auto substitute = FontMapping::shared().defineFontWithID(*document->mainMovie(), 3);
    ASSERT_NE(substitute, nullptr);
    EXPECT_GT(substitute->numGlyphs(), 0);
}

TEST_F(FontMappingWindowTest, AMovieWithoutImportedFontsOpensNoWindow) {
    // The callback is there to end a window that should not open. It would also raise shown to 1,
    // so a count of 0 says that none came.
    VRNDocument *document = openAnswering(writeFile("plain.swf", fwsMovie({kShowFrame, kEnd})),
                                          [](VRNFontMappingWindowController &c) { c.ok(); });
    ASSERT_NE(document, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(FontMapping::shared().latestMovie(), document->mainMovie());
}

TEST_F(FontMappingWindowTest, EachDocumentKeepsItsOwnListUntilItCloses) {
    auto confirm = [](VRNFontMappingWindowController &c) { c.ok(); };
    VRNDocument *first = openAnswering(writeFile("first.swf", twoFonts), confirm);
    // The second movie uses font ID 3 as the first does, but for another font. The checks below
    // therefore fail if the lists were kept by font ID alone and not by movie.
    VRNDocument *second = openAnswering(
        writeFile("second.swf", fwsMovie({importFont("other.swf", 3, "Times"), textUsing(10, {3}), kShowFrame, kEnd})),
        confirm);
    ASSERT_TRUE(first && second);
    auto &mapping = FontMapping::shared();
    EXPECT_EQ(mapping.latestMovie(), second->mainMovie());
    EXPECT_EQ(mapping.missingFontIDs(*first->mainMovie()), (std::vector<int>{3, 4}));
    EXPECT_EQ(mapping.keyForFontWithID(*first->mainMovie(), 3), "Arial (fonts.swf)");
    EXPECT_EQ(mapping.keyForFontWithID(*second->mainMovie(), 3), "Times (other.swf)");

    // A revert starts the movie's list anew; closing a document drops its list and leaves the other's.
    const SWFMovie *before = second->mainMovie();
    // Reverting reads the file again and finds the missing font again, so the window opens once
    // more and has to be answered like the first load.
    answering([&] { EXPECT_TRUE(second->revertToSaved()); }, confirm);
    EXPECT_EQ(shown, 1);
    EXPECT_NE(second->mainMovie(), before);
    EXPECT_EQ(mapping.missingFontIDs(*second->mainMovie()), (std::vector<int>{3}));
    const SWFMovie *secondMovie = second->mainMovie();
    second->close();
    flushDeletes();
    EXPECT_TRUE(mapping.missingFontIDs(*secondMovie).empty());
    // The first movie's list still has both fonts, and font 4 still has a substitute, after the
    // other document's entries are gone.
    EXPECT_EQ(mapping.missingFontIDs(*first->mainMovie()), (std::vector<int>{3, 4}));
    EXPECT_NE(mapping.defineFontWithID(*first->mainMovie(), 4), nullptr);
}

TEST_F(FontMappingWindowTest, TheMenuItemServesOnlyAMainMovieWithFontsToMap) {
    // The item is checked in three states: with no document, with a movie that imports no font,
    // and with one that does. Only the last enables it.
    QAction &menuItem = *delegate.actions().fontMapping;
    EXPECT_FALSE(menuItem.isEnabled());
    VRNDocument *plain = open(writeFile("plain.swf", fwsMovie({kShowFrame, kEnd})));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(menuItem.isEnabled());
    plain->close();
    flushDeletes();
    VRNDocument *fonts =
        openAnswering(writeFile("fonts.swf", twoFonts), [](VRNFontMappingWindowController &c) { c.ok(); });
    ASSERT_NE(fonts, nullptr);
    EXPECT_TRUE(menuItem.isEnabled());
    // The trigger opens the window modally on a movie already loaded, so it needs the same
    // answering as a load. The table still lists both fonts although they were confirmed before.
    answering([&] { menuItem.trigger(); },
              [](VRNFontMappingWindowController &c) {
                  EXPECT_EQ(c.mappingTableView()->rowCount(), 2);
                  c.ok();
              });
    EXPECT_EQ(shown, 1);
}

// The actions inspector: its rows and their sources, sorting, the find bar, and deleting action lists with undo.

#include "AppTestSupport.h"

#include "app/document/VRNWindowController.h"
#include "app/outline/OutlineTree.h"
#include "app/outline/VRNExplorer.h"
#include "app/outline/ViewerImages.h"
#include "app/panels/ActionRowsModel.h"
#include "app/panels/FixedPitchFont.h"
#include "app/panels/VRNActionsInspectorController.h"
#include "app/panels/VRNScriptView.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/ActionTag.h"
#include "model/timeline/PlaceObject.h"
#include "support/ActionLists.h"
#include "support/SWFRecordWalker.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace {

using Panel = VRNActionsInspectorController;

// Frame actions in frames 1 and 3 of the movie with sprite 5 (frame actions in its frame 2) defined between them,
// a placement of sprite 1 with clip actions, button 9 of the second kind with two conditions, init actions for
// sprite 7.
std::vector<TestRecord> actionRecords() {
    // Frames are counted by the show-frame records, so the last frame action falls in frame 3,
    // after the sprite has closed frame 2. The placement's event flags are four bytes wide, which
    // fits version 6. In the button, the offset 0a00 counts ten bytes from its own position to the
    // first condition. That condition's size of 6 leads to the next one, whose size of 0 marks it
    // as last. Its condition value 0x8200 carries the key in the upper bits: 0x8200 >> 9 is 65,
    // the letter A that the source test expects.
    return {
        emptySprite(1),
        {12, fromHex("07 00")},
        kShowFrame,
        {39, spriteBody(5, 2, {kShowFrame, {12, fromHex("06 00")}, kShowFrame, kEnd})},
        kShowFrame,
        {12, fromHex("04 00")},
        {26, fromHex("82 0100 0100 0000 01000000 01000000 02000000 0700 00000000")},
        {34, fromHex("0900 00 0a00 0105000100 0004 00 0600 0800 0600 0000 0082 0700")},
        emptySprite(7),
        {59, fromHex("0700 06 00")},
        kShowFrame,
        kEnd,
    };
}

// The index here is both the panel's unsorted row and the position in the movie's actionTags(),
// and the delete test uses it for both. A placement is named after the symbol it places and a
// button after itself, while init actions count as frame 1 of the sprite they belong to. Adding a
// record to actionRecords() means adding its name at the matching place here.
const QStringList kLocations = {
    "Actions for Timeline : Frame 1", "Actions for Symbol 5 : Frame 2", "Actions for Timeline : Frame 3",
    "Actions for Symbol 1",           "Actions for Symbol 9",           "Actions for Symbol 7 : Frame 1",
};

// The action lists the outline shows among the movie elements.
int outlineActionLists(const OutlineItem &item) {
    // The item itself counts as one when it is an action list, then its children are added. An
    // item without children may have no list at all, hence the null check.
    int n = item.type() == OutlineItem::ActionList;
    if (item.children())
        for (const auto &child : *item.children())
            n += outlineActionLists(*child);
    return n;
}

// The fixture runs each test against the real delegate and the one shared actions panel. The panel
// outlives the tests, so a selection, sort order or find text left by one test can still be there
// in the next, and tests should set what they depend on.
class ActionsInspectorTest : public DelegateTest {
protected:
    // The base runs first, because it installs the scripted interaction and the long splash delay
    // that must be in place before the delegate launches. The splash is then closed by hand so
    // that it does not compete for the active window.
    void SetUp() override {
        DelegateTest::SetUp();
        delegate.applicationDidFinishLaunching();
        delegate.closeSplashPanel();
    }
    // The shared panel's windows are hidden before the base closes the documents, since nothing
    // destroys them between tests.
    void TearDown() override {
        panel.window()->hide();
        panel.findBar()->hide();
        DelegateTest::TearDown();
    }

    // Opens a movie and makes its window the main one before the panel is shown. The panel lists
    // the main window's movie, so the wait for the delegate to notice the activation must come
    // first. The result is null when the file does not open, which callers assert on.
    VRNDocument *openMain(const QString &name, const Bytes &bytes) {
        VRNDocument *document = open(writeFile(name, bytes));
        if (!document)
            return nullptr;
        document->window()->activateWindow();
        EXPECT_TRUE(processEventsUntil([&] { return delegate.mainWindowController() == document->window(); }));
        panel.showWindow();
        QCoreApplication::processEvents();
        return document;
    }
    // Reads the names through the model's display data, so the result follows the current sort
    // order and shows what the user would see.
    QStringList locations() {
        QStringList out;
        for (int i = 0; i < panel.rows()->rowCount(); ++i)
            out << panel.rows()
                       ->data(panel.rows()->index(i, ActionRowsModel::LocationColumn), Qt::DisplayRole)
                       .toString();
        return out;
    }
    // Gives -1 for a name that is not listed. Rows move with sorting and deletion, so look the row
    // up again after either.
    int rowOf(const QString &location) { return static_cast<int>(locations().indexOf(location)); }
    void select(int row) { panel.actionsTable()->selectRow(row); }
    QString text() { return panel.actionsText()->toPlainText(); }
    // The key goes to the table as a real key press. Running the events afterwards also ends the
    // undo group, so that two deletions in a row become two undo steps.
    void pressDelete(Qt::Key key = Qt::Key_Delete) {
        QTest::keyClick(panel.actionsTable(), key);
        QCoreApplication::processEvents();
    }
    // The cast is unchecked and relies on the document's window being a VRNWindowController.
    static OutlineItem &movieElements(VRNDocument *document) {
        return static_cast<VRNWindowController *>(document->window())->explorer()->tree()->movieElements();
    }

    // A reference to the shared controller, not a panel of the fixture's own.
    Panel &panel = Panel::sharedActionsInspectorController();
};

} // namespace

TEST_F(ActionsInspectorTest, RowsInFileOrderNamedWithTheirIconsAndSources) {
    ASSERT_TRUE(openMain("actions.swf", fwsMovie(actionRecords())));
    // This stops the test on a mismatch, because the loop below uses the same indexes for rows and
    // expected sources.
    ASSERT_EQ(locations(), kLocations);

    // One entry for each row, in the order of kLocations. The source of the last entry is only a
    // label, as that row is checked piece by piece in the loop.
    const struct {
        const char *image;
        QString source;
    } rows[] = {
        {"frame.tif", "stop();\n"},
        {"frame.tif", "play();\n"},
        {"frame.tif", "nextFrame();\n"},
        {"movieclip.tif", "onClipEvent (load) {\n   stop();\n}\n"},
        {"button.tif", "on (release) {\n   play();\n}\non (keyPress \"A\") {\n   stop();\n}\n"},
        {"frame.tif", "#initclip"},
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        // Pixmaps cannot be compared by value, so both sides are turned into images first.
        auto image = [&](int column) {
            return panel.rows()->data(panel.rows()->index(i, column), Qt::DecorationRole).value<QPixmap>().toImage();
        };
        EXPECT_EQ(image(ActionRowsModel::TypeColumn), viewerImage(rows[i].image).toImage()) << i;
        EXPECT_EQ(image(ActionRowsModel::LocationColumn), viewerImage("pixel.tif").toImage()) << i;
        select(i);
        if (i == 5) {
            // The init actions come between their marker lines.
            EXPECT_TRUE(text().startsWith("#initclip\n")) << text().toStdString();
            EXPECT_TRUE(text().contains("play();")) << text().toStdString();
            EXPECT_TRUE(text().endsWith("\n#endinitclip\n")) << text().toStdString();
        } else {
            EXPECT_EQ(text(), rows[i].source) << i;
        }
    }
    // With no row selected, the source view must be emptied rather than keep the last script.
    panel.actionsTable()->clearSelection();
    EXPECT_EQ(text(), "");

    EXPECT_TRUE(panel.actionsText()->isReadOnly());
    EXPECT_EQ(panel.actionsText()->font().pointSize(), 11);
    // Measured, not asked of the font database, which marks some fixed-pitch families otherwise.
    EXPECT_TRUE(hasEqualWidthGlyphs(panel.actionsText()->font()));
}

// Fake machines: which families have glyphs of equal width.
TEST(FixedPitchFontTest, AFamilyWithGlyphsOfEqualWidthIsChosen) {
    // The order matters, because the fallback takes the first family in this list that passes the
    // test. With "Sans" as the system's font, "Noto Sans Mono" is chosen although "Mono" passes as
    // well. In the first case "Mono" wins although "Noto Sans Mono" stands before it, since the
    // system's own choice is tried ahead of the list.
    const QStringList families{"Sans", "Noto Sans Mono", "Mono"};
    const struct {
        const char *machine;
        QString first;
        QStringList equal;
        QString chosen;
    } cases[] = {
        {"the system's fixed font is fixed-pitch", "Mono", {"Mono", "Noto Sans Mono"}, "Mono"},
        {"it is not: the first that is", "Sans", {"Noto Sans Mono", "Mono"}, "Noto Sans Mono"},
        {"no monospaced match at all", "Sans", {}, "Sans"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machine);
        // The predicate stands in for measuring real glyphs, so the result does not depend on the
        // fonts installed where the test runs.
        EXPECT_EQ(fixedPitchFamily(c.first, families, [&](const QString &f) { return c.equal.contains(f); }), c.chosen);
    }
}

// A first-kind button keeps one action list; one that holds only its end record has no actions.
TEST_F(ActionsInspectorTest, AFirstKindButtonWithoutActionsListsNoneAndRoundTrips) {
    // Button 10 has an action and button 11 has only the closing zero byte. After the deletion
    // both should look the same in memory and in the saved file.
    VRNDocument *document = openMain("buttons.swf", fwsMovie({{7, fromHex("0a00 00 07 00")}, // play()
                                                              {7, fromHex("0b00 00 00")},
                                                              kShowFrame,
                                                              kEnd}));
    ASSERT_TRUE(document);
    EXPECT_EQ(locations(), QStringList{"Actions for Symbol 10"});
    select(0);
    pressDelete();
    EXPECT_EQ(locations(), QStringList());
    // Saved after the deletion, so the bytes hold two buttons without actions. Reading them and
    // writing them again must give the same bytes, which would fail if an empty list were written
    // differently from the way it is read.
    const Bytes saved = document->mainMovie()->dataRepresentationForTimeline(0);
    auto empty = dynamic_cast<DefineButton *>(document->mainMovie()->symbolWithID(11));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasActions());

    VRNDocument *reopened = openMain("saved.swf", saved);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(locations(), QStringList());
    EXPECT_EQ(toHex(reopened->mainMovie()->dataRepresentationForTimeline(0)), toHex(saved));
    for (int id : {10, 11})
        EXPECT_FALSE(dynamic_cast<DefineButton &>(*reopened->mainMovie()->symbolWithID(id)).hasActions()) << id;
}

TEST_F(ActionsInspectorTest, SortingKeepsTheChosenTagSelected) {
    ASSERT_TRUE(openMain("sorted.swf", fwsMovie(actionRecords())));
    select(rowOf("Actions for Symbol 9"));
    const QString source = text();
    // Gives the name of the selected row, or an empty string unless exactly one row is selected.
    // Comparing names instead of row numbers is what shows that the selection moved along with its
    // tag.
    auto chosen = [&] {
        const QModelIndexList rows = panel.actionsTable()->selectionModel()->selectedRows();
        return rows.size() == 1 ? locations().at(rows[0].row()) : QString();
    };

    panel.actionsTable()->sortByColumn(ActionRowsModel::LocationColumn, Qt::AscendingOrder);
    // This is plain text order, so the symbols come before the timeline.
    EXPECT_EQ(locations(), (QStringList{"Actions for Symbol 1", "Actions for Symbol 5 : Frame 2",
                                        "Actions for Symbol 7 : Frame 1", "Actions for Symbol 9",
                                        "Actions for Timeline : Frame 1", "Actions for Timeline : Frame 3"}));
    EXPECT_EQ(chosen(), "Actions for Symbol 9");
    EXPECT_EQ(text(), source);

    // By type, descending: clip actions, the button, then the frame and init actions in file order.
    panel.actionsTable()->sortByColumn(ActionRowsModel::TypeColumn, Qt::DescendingOrder);
    // The init actions of symbol 7 come ahead of the frame actions here although they are last in
    // the file. The three frame action lists keep their file order among themselves, even though
    // the sort is descending.
    EXPECT_EQ(locations(), (QStringList{"Actions for Symbol 1", "Actions for Symbol 9",
                                        "Actions for Symbol 7 : Frame 1", "Actions for Timeline : Frame 1",
                                        "Actions for Symbol 5 : Frame 2", "Actions for Timeline : Frame 3"}));
    EXPECT_EQ(chosen(), "Actions for Symbol 9");
    // Column -1 means no sorting in Qt, and the rows must return to the order of the file.
    panel.actionsTable()->sortByColumn(-1, Qt::AscendingOrder);
    EXPECT_EQ(locations(), kLocations);
}

TEST_F(ActionsInspectorTest, DeleteUndoAndRedoOfEachKind) {
    VRNDocument *document = openMain("delete.swf", fwsMovie(actionRecords()));
    ASSERT_TRUE(document);
    SWFMovie &movie = *document->mainMovie();
    // The saved bytes are the reference for undo: after each undo the movie has to write exactly
    // these again.
    const Bytes original = movie.dataRepresentationForTimeline(0);
    // The tags are shared pointers, so this copy keeps a deleted tag alive and lets the test look
    // at it while it is out of the movie.
    const SWFTimeline::Tags tags = movie.actionTags();
    const int outlined = outlineActionLists(movieElements(document));
    ASSERT_EQ(outlined, 3) << "the main timeline's frame 1 and frame 3 actions, the placement's clip actions";

    // How much of its actions the tag holds: 3 for all (frame and init actions are in their timeline's tags and on
    // their key frame; a placement holds its clip actions and their flag), 0 for none.
    auto carried = [&](const SWFTag &tag) {
        // A button gives only 3 or 0. For the other kinds the sum also tells the halves apart: 1
        // or 2 means that an undo or a deletion changed one of the two places and missed the
        // other.
        if (const auto *button = dynamic_cast<const DefineButton *>(&tag))
            return button->hasActions() ? 3 : 0;
        if (const auto *place = dynamic_cast<const PlaceObject *>(&tag))
            return (place->clipActions() ? 1 : 0) + (place->placeFlagHasClipActions() ? 2 : 0);
        // Whatever is neither a button nor a placement is taken to be an action tag, without a
        // check.
        const auto &action = static_cast<const ActionTag &>(tag);
        const SWFTimeline *runner = action.timeline();
        // Init actions stand in the tags of one timeline but run on the sprite they name. For
        // symbol 7 the tag is therefore looked up in action.timeline() and the key frame in the
        // sprite. The sprite must exist, as the pointer is used unchecked.
        if (const auto *init = dynamic_cast<const SWFDoInitAction *>(&tag))
            runner = dynamic_cast<SWFTimeline *>(movie.symbolWithID(init->objectID()));
        return (action.timeline()->indexOfTag(&tag) != SWFTimeline::NotFound ? 1 : 0) +
               (runner->keyFrameWithActions(&tag) ? 2 : 0);
    };
    // The outline counts only the two main frame lists and the clip actions, so deleting row 2 or
    // 3 leaves 2 of 3, while rows 1, 5 and 4 leave it at 3. Only row 2 is looked up in the FLA
    // data: its nextFrame() occurs in no other list, whereas stop() and play() would still be
    // found elsewhere after a deletion.
    const struct {
        int row;
        int outlined; // the outline's action lists without it
        Qt::Key key = Qt::Key_Delete;
        bool inDocument = false; // its text stands in the FLA document's frames
    } cases[] = {{2, 2, Qt::Key_Delete, true}, {1, 3}, {5, 3}, {4, 3, Qt::Key_Backspace}, {3, 2}};
    // Version 6 writes frame scripts as 8-bit text.
    auto inDocument = [&](const SWFTag &tag) {
        // Only for action tags, since the cast is unchecked; the one case that sets the flag is a
        // frame action.
        return document->flaDataRepresentation(6).contains(
            QByteArray::fromStdString(static_cast<const ActionTag &>(tag).actionScript()->script()));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(kLocations[c.row].toStdString());
        const std::shared_ptr<SWFTag> tag = tags[static_cast<size_t>(c.row)];
        QStringList without = kLocations;
        without.removeAt(c.row);

        // Each case runs delete, undo, redo and undo, and so hands the next case the complete
        // movie with an empty undo stack. The row numbers in the table hold only because of that.
        select(c.row);
        ASSERT_FALSE(text().isEmpty());
        pressDelete(c.key);
        EXPECT_EQ(locations(), without);
        EXPECT_EQ(text(), "");
        EXPECT_EQ(carried(*tag), 0);
        EXPECT_EQ(outlineActionLists(movieElements(document)), c.outlined);
        if (c.inDocument) {
            EXPECT_FALSE(inDocument(*tag));
        }
        EXPECT_TRUE(document->isDocumentEdited());
        EXPECT_EQ(document->undoManager().undoActionName(), "Delete");

        document->undo();
        EXPECT_EQ(document->undoManager().redoActionName(), "Delete");
        EXPECT_EQ(locations(), kLocations) << "back at its place";
        EXPECT_EQ(carried(*tag), 3);
        EXPECT_EQ(outlineActionLists(movieElements(document)), outlined);
        if (c.inDocument) {
            EXPECT_TRUE(inDocument(*tag));
        }
        // Comparing the whole output also catches a tag that came back at the wrong position or
        // with a changed flag.
        EXPECT_EQ(toHex(movie.dataRepresentationForTimeline(0)), toHex(original));
        EXPECT_FALSE(document->undoManager().canUndo()) << "one step";

        document->redo();
        EXPECT_EQ(locations(), without);
        EXPECT_EQ(carried(*tag), 0);
        document->undo();
        // The elements compare as pointers, so undo has to put back the very same tag objects in
        // the same order, not equal copies.
        EXPECT_EQ(movie.actionTags(), tags);
    }
    // Every case ended with an undo, so the document must count as unchanged again.
    EXPECT_FALSE(document->isDocumentEdited());

    // Delete without a chosen row does nothing.
    panel.actionsTable()->clearSelection();
    pressDelete();
    EXPECT_EQ(locations(), kLocations);
    EXPECT_FALSE(document->undoManager().canUndo());
}

TEST_F(ActionsInspectorTest, FollowsTheMainDocumentWindow) {
    VRNDocument *first = openMain("first.swf", fwsMovie(actionRecords()));
    ASSERT_TRUE(first);
    EXPECT_EQ(locations(), kLocations);
    // Selecting a row fills the source view, which gives the check after the second document opens
    // something to see cleared.
    select(0);
    VRNDocument *second = openMain("second.swf", fwsMovie({{12, fromHex("07 00")}, kShowFrame, kEnd}));
    ASSERT_TRUE(second);
    EXPECT_EQ(locations(), QStringList{"Actions for Timeline : Frame 1"});
    EXPECT_EQ(text(), "");

    // Window activation arrives through the event loop, so the new list is waited for instead of
    // read at once.
    first->window()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return locations() == kLocations; }));
    // A revert's new movie is listed in place of the old one.
    const SWFTimeline::Tags old = panel.rows()->tags();
    ASSERT_TRUE(first->revertToSaved());
    ASSERT_TRUE(processEventsUntil([&] { return panel.rows()->rowCount() == 6; }));
    EXPECT_EQ(panel.rows()->tags(), first->mainMovie()->actionTags());
    // The copy in old keeps the earlier tags alive, so their addresses cannot be reused and the
    // comparison really tells new tags from old ones.
    EXPECT_NE(panel.rows()->tags(), old);

    // Closed documents are destroyed through deleteLater, so the deferred deletions have to be
    // flushed before the panel can be expected to list nothing.
    second->close();
    first->close();
    flushDeletes();
    QCoreApplication::processEvents();
    EXPECT_TRUE(locations().isEmpty());
}

TEST_F(ActionsInspectorTest, FindBarSearchesTheSourceBothWays) {
    ASSERT_TRUE(openMain("find.swf", fwsMovie(actionRecords())));
    select(rowOf("Actions for Symbol 9"));
    // The find shortcut is sent to the panel's window, so the test waits until that window is
    // active.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == panel.window(); }));
    QTest::keySequence(panel.window(), QKeySequence::Find);
    ASSERT_TRUE(panel.findBar()->isVisible());
    auto *field = panel.findBar()->findChild<QLineEdit *>("findField");
    ASSERT_NE(field, nullptr);
    // The script has "on (" in lower case, so a match shows that the search ignores case.
    field->setText("ON (");
    auto selectionStart = [&] { return panel.actionsText()->textCursor().selectionStart(); };
    // Searching from position 1 skips the match at 0. The first handler takes 15 + 11 + 2
    // characters with its line breaks, so the second match starts at 28.
    const int second = static_cast<int>(text().indexOf("on (", 1));

    EXPECT_TRUE(panel.findNext());
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_TRUE(panel.findNext());
    EXPECT_EQ(selectionStart(), second);
    EXPECT_TRUE(panel.findNext()) << "goes on from the start";
    EXPECT_EQ(selectionStart(), 0);
    // The backward search starts at the first match, finds nothing before it and wraps to the last
    // one.
    EXPECT_TRUE(panel.findNext(true)) << "and back from the end";
    EXPECT_EQ(selectionStart(), second);

    // Text that does not occur gives false, and the selection made by the previous search must
    // survive the failed one.
    field->setText("gotoAndStop");
    EXPECT_FALSE(panel.findNext());
    EXPECT_EQ(selectionStart(), second) << "the selection stays";
}

TEST_F(ActionsInspectorTest, CorpusMovieLosesDeletedListsInItsSaveAndUndoBringsThemBack) {
    const std::filesystem::path source =
        std::filesystem::path(CORPUS_DIR) / "players/timeline/clip_action_no_key_code/original.swf";
    VRNDocument *document = open(writeFile("clips.swf", readFileBytes(source)));
    ASSERT_TRUE(document);
    // openMain() is not used here because it shows the panel itself, and this test has to open it
    // from the menu.
    document->window()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return delegate.mainWindowController() == document->window(); }));

    // The panel opens from the document window's Window menu.
    QAction *item = nullptr;
    for (QAction *menu : document->window()->menuBar()->actions())
        if (menu->text() == "&Window")
            for (QAction *entry : menu->menu()->actions())
                if (entry->text() == "&Actions")
                    item = entry;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(panel.window()->isVisible());

    // Collects type and script as plain values in the walk's order. Lists of a reloaded movie can
    // then be compared with those of the first one, which pointers to tags would not allow.
    auto listsOf = [](const SWFMovie &movie) {
        std::vector<std::pair<int, std::string>> lists;
        forEachActionList(movie, [&](const SWFTag &tag, const std::string &, ActionScript &script) {
            lists.emplace_back(tag.type(), script.script());
        });
        return lists;
    };
    const auto before = listsOf(*document->mainMovie());
    ASSERT_EQ(panel.rows()->rowCount(), 5);
    ASSERT_EQ(before.size(), 5u);
    // The first clip actions, then the first frame actions.
    for (int kind : {ActionRowsModel::ClipActions, ActionRowsModel::FrameActions}) {
        int row = 0;
        // The search has no upper bound and relies on the movie having a list of each kind. It
        // starts again from row 0 for the second kind because the first deletion moved the rows.
        while (panel.rows()->row(row).kind != kind)
            ++row;
        select(row);
        pressDelete();
    }
    ASSERT_EQ(panel.rows()->rowCount(), 3);

    auto save = [&](const QString &name) {
        // The answer has to be queued before the save asks for a path. The empty filter title
        // keeps the file type the panel preselected.
        interaction.savePaths.push_back({folder.filePath(name), {}});
        document->saveDocumentAs();
        return readFileBytes(folder.filePath(name).toStdString());
    };
    // Every placement read back is one whose bytes read whole, flagged with clip actions only when it has them.
    auto expectWellFormedPlacements = [](const Bytes &saved) {
        // A failed assertion here leaves only this lambda, and the test goes on after the call.
        std::optional<SWFMovieRecords> records = readSWFRecords(saved);
        ASSERT_TRUE(records);
        for (const auto &record : records->records) {
            if (record.code != 26 && record.code != 70)
                continue;
            // The placement reads from a copy, which leaves the record's own body for the
            // comparison below.
            SWFData body = record.body;
            PlaceObject place(record.code, records->version, body);
            EXPECT_EQ(toHex(place.dataRepresentation()), toHex(record.body.copyBytes()));
            EXPECT_EQ(place.placeFlagHasClipActions(), place.clipActions() != nullptr);
        }
    };

    const Bytes without = save("without.swf");
    auto reread = loadMovie(without);
    auto lists = listsOf(*reread);
    auto expected = before;
    // In file order the first two of the five lists are the deleted ones, the frame actions at 0
    // and the clip actions at 1, so three remain.
    expected.erase(expected.begin() + 1); // the clip actions after the first frame actions
    expected.erase(expected.begin());
    EXPECT_EQ(lists, expected);
    expectWellFormedPlacements(without);

    // Two deletions were two undo steps, so both have to be undone before the second save.
    document->undo();
    document->undo();
    EXPECT_EQ(panel.rows()->rowCount(), 5);
    const Bytes with = save("with.swf");
    EXPECT_EQ(listsOf(*loadMovie(with)), before);
    expectWellFormedPlacements(with);
    // Neither opening nor the two saves may have reported a problem to the user.
    EXPECT_TRUE(interaction.alerts.empty());
}

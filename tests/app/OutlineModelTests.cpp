// The explorer as the window shows it: the item model over the outline tree, its filter buttons, text editing and
// the cell that draws a row's image.
#include "app/outline/ImageAndTextCell.h"
#include "app/outline/OutlineModel.h"
#include "app/outline/OutlineTree.h"
#include "app/outline/VRNExplorer.h"
#include "model/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

#include <filesystem>

namespace {

const std::filesystem::path kCorpus = CORPUS_DIR;

// Expects the file to exist: an unopened stream would yield empty bytes, so the caller checks the
// path first. The load is tested with EXPECT because ASSERT needs a function that returns void.
std::unique_ptr<SWFMovie> loadCorpusMovie(const std::filesystem::path &relative) {
    std::ifstream in(kCorpus / relative, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto movie = std::make_unique<SWFMovie>(-1, -1);
    EXPECT_TRUE(movie->loadData(bytes, true)) << relative;
    return movie;
}

// Movies with sprites, buttons, clip actions, texts and frame scripts.
const char *const kModelMovies[] = {
    "players/avm1/mouse_events/test.swf",
    "players/timeline/clip_action_no_key_code/test.swf",
    "players/timeline/frame_script_button_order/test.swf",
    "players/text/html_entity_parsing/test.swf",
};

TEST(OutlineModel, AgreesWithItselfOverCorpusTreesUnderEveryKindOfFilter) {
    // One flag for each of the nine filter buttons: all on, the first two (layers and frames) off,
    // a mix that hides clips, action lists and texts, and all off.
    std::vector<std::vector<bool>> filters = {
        std::vector<bool>(9, true),
        {false, false, true, true, true, true, true, true, true},
        {true, true, false, true, false, true, false, true, true},
        std::vector<bool>(9, false),
    };
    for (const char *path : kModelMovies) {
        SCOPED_TRACE(path);
        // A missing movie fails the test instead of being skipped, while the remaining movies
        // still run.
        if (!std::filesystem::exists(kCorpus / path)) {
            ADD_FAILURE() << "missing from the corpus";
            continue;
        }
        auto movie = loadCorpusMovie(path);
        // Declared in the order movie, tree, model, tester, so that destruction runs backwards and
        // nothing outlives what it points to.
        OutlineTree tree(movie.get());
        tree.build();
        OutlineModel model;
        // Attached before the tree is set, so the tester follows the model's change signals from
        // the empty state on. It checks indexes, parents and row counts by itself, and in Fatal
        // mode an inconsistency ends the process, which is why the loop below needs few
        // expectations of its own.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setTree(&tree);
        for (const auto &buttons : filters) {
            model.setItemTypes(OutlineItem::flagsForButtons(buttons));
            // The two roots stand whatever the filter.
            ASSERT_EQ(model.rowCount(), 2);
            EXPECT_EQ(model.index(0, 0).data().toString(), "Movie Element(s)");
            EXPECT_EQ(model.index(1, 0).data().toString(), "Symbol Definition(s)");
        }
        // The rebuild replaces items the model may refer to, so reloadData has to follow before
        // the model is queried again. The last filter, with all buttons off, is still in force
        // here.
        tree.reloadMovieElements();
        model.reloadData();
    }
}

TEST(VRNExplorer, FilterButtonsChooseTheShownTypesAndTextsOfferTheirPlainText) {
    auto movie =
        loadMovie({{2, fromHex("01 00 00 00 00 00 00")},
                   {48, fromHex("02 00 04 01 05 41 72 69 61 6C 02 00 06 00 08 00 0A 00 10 00 10 00 48 00 69 00")},
                   {11, fromHex("04 00 00 00 08 08 88 02 00 F0 00 02 00 00 01 00 00")},
                   {26, fromHex("02 01 00 01 00")},
                   {26, fromHex("02 02 00 04 00")},
                   kShowFrame,
                   kEnd});
    VRNExplorer explorer;
    explorer.setMovie(movie.get());
    OutlineModel *model = explorer.model();
    // This index is reused across the filter changes below, which works because the root rows are
    // not filtered and keep their places.
    QModelIndex elements = model->index(0, 0);
    ASSERT_EQ(model->rowCount(elements), 2);
    // The higher layer is listed first, so the text of Layer 2 precedes the shape in the rows
    // below.
    EXPECT_EQ(model->index(0, 0, elements).data().toString(), "Layer 2");

    // Layers and frames off: the text and the shape stand under the root.
    explorer.itemButton(0)->setChecked(false);
    explorer.itemButton(1)->setChecked(false);
    ASSERT_EQ(model->rowCount(elements), 2);
    QModelIndex text = model->index(0, 0, elements);
    EXPECT_EQ(text.data().toString(), "Hi (Arial, 12) ");
    EXPECT_EQ(model->index(1, 0, elements).data().toString(), "Symbol 1");
    EXPECT_FALSE(model->flags(model->index(1, 0, elements)) & Qt::ItemIsEditable);
    // Texts off as well: the shape alone.
    explorer.itemButton(6)->setChecked(false);
    ASSERT_EQ(model->rowCount(elements), 1);

    explorer.itemButton(6)->setChecked(true);
    // Hiding and showing the texts changed the rows, so the index is fetched afresh and the old
    // one is not used again.
    text = model->index(0, 0, elements);
    ASSERT_TRUE(model->flags(text) & Qt::ItemIsEditable);
    explorer.outlineView()->setCurrentIndex(text);
    explorer.outlineView()->edit(text);
    // The view creates its editor as a descendant widget, and findChild searches the whole subtree
    // for it.
    auto *editor = explorer.outlineView()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Hi ");
    // Opening the edit changes the item's own name, so the model also reports the plain text,
    // without the font and height.
    EXPECT_EQ(text.data().toString(), "Hi ");
    // The edit is dropped, and a change of the selection shows the description again.
    EXPECT_FALSE(model->setData(text, "changed", Qt::EditRole));
    explorer.outlineView()->setCurrentIndex(model->index(1, 0, elements));
    EXPECT_EQ(text.data().toString(), "Hi (Arial, 12) ");

    // A rebuild after a placement change keeps the filter and closes any edit.
    explorer.outlineView()->edit(model->index(0, 0, elements));
    explorer.explorerReloadData();
    EXPECT_EQ(explorer.tree()->editedItem(), nullptr);
    // The root index is taken anew because the rebuild may have invalidated the earlier one.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 2);
}

TEST(ImageAndTextCell, ReservesTheImageWidthAndThreePointsAtTheLeft) {
    QStandardItemModel model;
    auto *withImage = new QStandardItem("row");
    QPixmap image(16, 16);
    image.fill(Qt::red);
    // The second row gets no decoration, which makes it the case without an image.
    withImage->setData(image, Qt::DecorationRole);
    model.appendRow(withImage);
    model.appendRow(new QStandardItem("row"));
    ImageAndTextCell cell;
    QStyleOptionViewItem option;
    // The row starts at 10 rather than 0, so an editor placed without regard to the row's own left
    // edge would be caught.
    option.rect = QRect(10, 0, 200, 18);
    // Row number and expected left edge of the editor: 10 + 16 + 3 = 29 with the image, 10 + 3 =
    // 13 without. The right edge stays at the row's, 209, so the editor shrinks instead of
    // shifting.
    const std::pair<int, int> cases[] = {{0, 10 + 19}, {1, 10 + 3}};
    for (const auto &[row, editorLeft] : cases) {
        QLineEdit editor;
        cell.updateEditorGeometry(&editor, option, model.index(row, 0));
        EXPECT_EQ(editor.geometry().left(), editorLeft) << row;
        EXPECT_EQ(editor.geometry().right(), option.rect.right()) << row;
    }
    // The image's width and 3 points, against 3 points alone.
    EXPECT_EQ(cell.sizeHint(option, model.index(0, 0)).width() - cell.sizeHint(option, model.index(1, 0)).width(), 16);
}

} // namespace

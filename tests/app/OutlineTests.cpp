// The explorer outline's tree: what the builder makes of a movie, and what the type filter shows of a tree.
#include "app/outline/OutlineTree.h"
#include "model/MovieTestSupport.h"
#include "model/timeline/PlaceObject.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The whole tree, one item a line: its type and name, indented by its level.
void dumpTree(const OutlineItem &item, std::ostringstream &out, int level) {
    if (!item.children())
        return;
    for (const auto &child : *item.children()) {
        out << std::string(static_cast<size_t>(level) * 2, ' ') << child->type() << ' ' << child->name() << '\n';
        dumpTree(*child, out, level + 1);
    }
}

std::string dump(const OutlineItem &item) {
    std::ostringstream out;
    dumpTree(item, out, 0);
    return out.str();
}

// What the filter shows below an item, through the same queries the outline view makes.
void dumpVisible(const OutlineItem &item, const OutlineItem::Flags &flags, std::ostringstream &out, int level) {
    int count = item.numberOfChildrenWithTypes(flags);
    for (int i = 0; i < count; ++i) {
        OutlineItem *child = item.childAtIndex(i, flags);
        out << std::string(static_cast<size_t>(level) * 2, ' ') << child->name() << '\n';
        dumpVisible(*child, flags, out, level + 1);
    }
}

std::string dumpVisible(const OutlineItem &item, const OutlineItem::Flags &flags) {
    std::ostringstream out;
    dumpVisible(item, flags, out, 0);
    return out.str();
}

OutlineItem *add(OutlineItem &parent, const std::string &name, int type) {
    return parent.addChild(std::make_unique<OutlineItem>(name, type));
}

TEST(OutlineFilter, HiddenTypesGiveWayOrTakeTheirSubtree) {
    OutlineItem root("Movie Element(s)", OutlineItem::Group);
    OutlineItem *layer = add(root, "L1", OutlineItem::Layer);
    OutlineItem *frame = add(*layer, "F1", OutlineItem::KeyFrame);
    OutlineItem *clip = add(*frame, "clip", OutlineItem::MovieClipInstance);
    add(*add(*clip, "clip actions", OutlineItem::ActionList), "line", OutlineItem::Group);
    add(*add(*layer, "F2", OutlineItem::KeyFrame), "shape", OutlineItem::GraphicInstance);
    add(*add(*layer, "F3", OutlineItem::KeyFrame), "other", OutlineItem::OtherInstance);
    OutlineItem *actions = add(*add(root, "L2", OutlineItem::Layer), "F4", OutlineItem::KeyFrame);
    add(*add(*actions, "frame actions", OutlineItem::ActionList), "stop();", OutlineItem::Group);
    add(*add(root, "L3", OutlineItem::Layer), "F5", OutlineItem::KeyFrame)
        ->addChild(std::make_unique<OutlineItem>("text", OutlineItem::Text));

    // The filter buttons counted from 1 that are off, and what the outline shows.
    struct Case {
        std::vector<int> off;
        std::string shown;
    } cases[] = {
        {{},
         "L1\n  F1\n    clip\n      clip actions\n        line\n  F2\n    shape\n  F3\n    other\n"
         "L2\n  F4\n    frame actions\n      stop();\nL3\n  F5\n    text\n"},
        {{2},
         "L1\n  clip\n    clip actions\n      line\n  shape\n  other\nL2\n  frame actions\n    stop();\nL3\n"
         "  text\n"},
        {{1, 2}, "clip\n  clip actions\n    line\nshape\nother\nframe actions\n  stop();\ntext\n"},
        // Clips give way to their actions, other instances go with them.
        {{3},
         "L1\n  F1\n    clip actions\n      line\n  F2\n    shape\n  F3\nL2\n  F4\n    frame actions\n"
         "      stop();\nL3\n  F5\n    text\n"},
        // Source lines always show, yet go with their hidden list.
        {{5}, "L1\n  F1\n    clip\n  F2\n    shape\n  F3\n    other\nL2\n  F4\nL3\n  F5\n    text\n"},
        {{1, 2, 5, 6, 7}, "clip\nother\n"},
        // Items whose descendants are all hidden show as leaves, or vanish where they give way.
        {{3, 5, 6, 7}, "L1\n  F1\n  F2\n  F3\nL2\n  F4\nL3\n  F5\n"},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
    };
    for (const auto &c : cases) {
        std::vector<bool> buttons(9, true);
        for (int button : c.off)
            buttons[static_cast<size_t>(button - 1)] = false;
        SCOPED_TRACE(testing::PrintToString(c.off));
        EXPECT_EQ(dumpVisible(root, OutlineItem::flagsForButtons(buttons)), c.shown);
    }
    // Groups and definitions show whatever the buttons say, and buttons past the last type set nothing.
    auto flags = OutlineItem::flagsForButtons(std::vector<bool>(14, false));
    EXPECT_TRUE(flags[OutlineItem::Group] && flags[OutlineItem::MovieClipDefinition] &&
                flags[OutlineItem::ButtonDefinition]);
    EXPECT_FALSE(flags[OutlineItem::OtherInstance]);
    // A leaf answers -1, never 0, and its filtered children are none.
    EXPECT_EQ(OutlineItem("leaf", OutlineItem::Layer).numberOfChildrenWithTypes(OutlineItem::allTypes()), -1);
    EXPECT_FALSE(OutlineItem("leaf", OutlineItem::Layer).childrenWithTypes(OutlineItem::allTypes()));
    EXPECT_EQ(root.childAtIndex(3, OutlineItem::allTypes()), nullptr);
}

// A movie that holds one of each thing the outline names, on the main timeline's first frame, and a frame action
// at its fourth.
Bytes builderMovie() {
    const std::vector<TestRecord> records = {
        {2, fromHex("01 00 00 00 00 00 00")},
        {48, fromHex("02 00 04 01 05 41 72 69 61 6C 02 00 06 00 08 00 0A 00 10 00 10 00 48 00 69 00")},
        {37, fromHex("03 00 00 81 00 02 00 C8 00 76 00 61 62 63 00")},
        {11, fromHex("04 00 00 00 08 08 88 02 00 F0 00 02 00 00 01 00 00")},
        {57, fromHex("6C 69 62 2E 73 77 66 00 01 00 05 00 46 00")},
        {11, fromHex("06 00 00 00 08 08 88 05 00 2C 01 00 00")},
        emptySprite(13),
        emptySprite(14),
        {39, spriteBody(12, 1, {{26, fromHex("02 01 00 0D 00")}, kShowFrame, kEnd})},
        {34, fromHex("09 00 00 0A 00 08 01 00 01 00 00 00 00 06 00 08 00 07 00 00 00 04 00 06 00")},
        {7, fromHex("07 00 08 01 00 01 00 00 00 07 00")},
        {34, fromHex("08 00 00 00 00 08 01 00 01 00 00 00 00")},
        {26, fromHex("02 01 00 01 00")},
        {26, fromHex("A2 02 00 0C 00 6D 63 00 00 00 04 00 00 00 04 00 00 00 02 00 00 00 07 00 00 00 00 00")},
        {26, fromHex("22 03 00 03 00 74 00")},
        {26, fromHex("02 04 00 04 00")},
        {26, fromHex("02 05 00 09 00")},
        {26, fromHex("02 06 00 07 00")},
        {26, fromHex("02 07 00 08 00")},
        {26, fromHex("02 08 00 06 00")},
        {26, fromHex("02 09 00 63 00")},
        kShowFrame,
        kShowFrame,
        kShowFrame,
        {12, fromHex("07 00")},
        kShowFrame,
        kEnd,
    };
    return fwsMovie(records);
}

const char *const kMovieElements = "1 Actions Layer\n  2 Frame 4\n    5 Actions for Frame 4\n      0 stop();\n"
                                   "1 Layer 9\n  2 Frame 1\n"
                                   "1 Layer 8\n  2 Frame 1\n    7  (F*, 15) \n"
                                   "1 Layer 7\n  2 Frame 1\n    4 Symbol 8\n"
                                   "1 Layer 6\n  2 Frame 1\n    4 Symbol 7\n      5 Actions for Symbol 7\n"
                                   "        0 on (release) {\n        0    stop();\n        0 }\n"
                                   "1 Layer 5\n  2 Frame 1\n    4 Symbol 9\n      5 Actions for Symbol 9\n"
                                   "        0 on (release) {\n        0    stop();\n        0 }\n"
                                   "      5 Actions for Symbol 9\n"
                                   "        0 on (press) {\n        0    play();\n        0 }\n"
                                   "1 Layer 4\n  2 Frame 1\n    7 Hi (Arial, 12) \n"
                                   "1 Layer 3\n  2 Frame 1\n    7 abc, (v), <t>, (Arial, 10)\n"
                                   "1 Layer 2\n  2 Frame 1\n    3 Symbol 12, <mc>\n      5 Actions for Symbol 12\n"
                                   "        0 onClipEvent (unload) {\n        0    stop();\n        0 }\n";
const char *const kShapeLayer = "1 Layer 1\n  2 Frame 1\n    6 Symbol 1\n";
// Breadth first from the main timeline's top layer; sprite 14, placed by nobody, is not listed.
const char *const kSymbolDefinitions = "11 Symbol 8\n  1 Layer 1\n    2 HIT\n      6 Symbol 1\n"
                                       "11 Symbol 7\n  1 Layer 1\n    2 HIT\n      6 Symbol 1\n"
                                       "11 Symbol 9\n  1 Layer 1\n    2 HIT\n      6 Symbol 1\n"
                                       "10 Symbol 12\n  1 Layer 1\n    2 Frame 1\n      3 Symbol 13\n"
                                       "10 Symbol 13\n  1 Layer 1\n";

TEST(OutlineTree, BuildsLayersFramesAndContentsOfEveryReachedTimeline) {
    auto movie = loadMovie(builderMovie());
    OutlineTree tree(movie.get());
    tree.build();
    EXPECT_EQ(dump(tree.movieElements()), std::string(kMovieElements) + kShapeLayer);
    EXPECT_EQ(dump(tree.symbolDefinitions()), kSymbolDefinitions);

    // Texts offer their plain text for editing while open; other items cannot be opened.
    const auto &layers = *tree.movieElements().children();
    OutlineItem *staticText = (*(*layers[6]->children())[0]->children())[0].get();
    OutlineItem *editText = (*(*layers[7]->children())[0]->children())[0].get();
    EXPECT_FALSE(tree.beginEditing(layers[0].get()));
    ASSERT_TRUE(tree.beginEditing(staticText));
    EXPECT_EQ(staticText->name(), "Hi ");
    ASSERT_TRUE(tree.beginEditing(editText));
    EXPECT_EQ(staticText->name(), "Hi (Arial, 12) ");
    EXPECT_EQ(editText->name(), "abc");
    // A rebuild closes the edit, so the slot never holds a freed item.
    tree.reloadMovieElements();
    EXPECT_EQ(tree.editedItem(), nullptr);
}

TEST(OutlineTree, RebuildAfterADeletionKeepsTheDefinitions) {
    auto movie = loadMovie(builderMovie());
    OutlineTree tree(movie.get());
    tree.build();
    auto place = std::dynamic_pointer_cast<PlaceObject>(movie->layerAtDepth(1)->frames()[0]->object());
    ASSERT_TRUE(place);
    movie->removeObject(place);
    tree.reloadMovieElements();
    EXPECT_EQ(dump(tree.movieElements()), std::string(kMovieElements) + "1 Layer 1\n");
    EXPECT_EQ(dump(tree.symbolDefinitions()), kSymbolDefinitions);
}

// A sprite with character ID 0 is listed as itself, not as the main timeline.
TEST(OutlineTree, ASpriteWithIDZeroIsItsOwnDefinition) {
    auto movie = loadMovie({{39, spriteBody(0, 1, {{0, {}}})},
                            {26, fromHex("06 01 00 00 00 00")}, // sprite 0 at depth 1
                            {1, {}},
                            {0, {}}});
    OutlineTree tree(movie.get());
    tree.build();
    EXPECT_EQ(dump(tree.symbolDefinitions()), "10 Symbol 0\n  1 Layer 1\n");
}

// The characters of a static text by its font's language and code width.
TEST(OutlineTree, StaticTextReadsItsFontsCodeTable) {
    struct Case {
        const char *font;
        const char *name;
    } cases[] = {
        // Latin, wide codes: UTF-16.
        {"02 00 04 01 05 41 72 69 61 6C 02 00 06 00 08 00 0A 00 10 00 10 00 48 00 69 00", "Hi (Arial, 12) "},
        // No language, wide codes: still 16-bit characters, not NULs and letters.
        {"02 00 04 00 05 41 72 69 61 6C 02 00 06 00 08 00 0A 00 10 00 10 00 48 00 69 00", "Hi (Arial, 12) "},
        // No language, narrow codes: ASCII.
        {"02 00 00 00 05 41 72 69 61 6C 02 00 06 00 08 00 0A 00 10 00 10 00 48 69", "Hi (Arial, 12) "},
        // One glyph beyond the code table: no characters, the font still named.
        {"02 00 04 01 05 41 72 69 61 6C 01 00 04 00 06 00 10 00 48 00", " (Arial, 12) "},
    };
    for (const auto &c : cases) {
        auto movie = loadMovie({{48, fromHex(c.font)},
                                {11, fromHex("04 00 00 00 08 08 88 02 00 F0 00 02 00 00 01 00 00")},
                                {26, fromHex("02 01 00 04 00")},
                                kShowFrame,
                                kEnd});
        OutlineTree tree(movie.get());
        tree.build();
        EXPECT_EQ(dump(tree.movieElements()), std::string("1 Layer 1\n  2 Frame 1\n    7 ") + c.name + "\n") << c.font;
    }
}

TEST(OutlineTree, HeightsAreShownInPixelsWithAtMostTwoFractionDigits) {
    const std::pair<int, const char *> cases[] = {{240, "12"}, {250, "12.5"}, {247, "12.35"}, {1, "0.05"}, {0, "0"}};
    for (const auto &[twips, shown] : cases)
        EXPECT_EQ(textHeightString(twips), shown) << twips;
}

} // namespace

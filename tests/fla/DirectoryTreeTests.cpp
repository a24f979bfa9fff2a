/*
 * Tests how the streams of a document are arranged in the compound file's directory, first as a
 * red-black tree of IDs and then as the 128-byte entries written from it. directoryNames supplies
 * the names in ID order, and an ID is the position in that list plus one. The tree tests follow
 * the links from top() and check order, colours and black height. The entry tests read fields at
 * fixed offsets behind the headers and the stub sector.
 */
#include "CompoundFileCheck.h"
#include "fla/DirectoryTree.h"
#include "fla/FLA.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

std::vector<std::string> directoryNames(int symbols, int media) {
    std::vector<std::string> names = {"Contents", "Page 1"};
    // Symbols count down and media count up, so the highest symbol gets ID 3 and Media 1 follows
    // Symbol 1.
    for (int n = symbols; n >= 1; n--)
        names.push_back("Symbol " + std::to_string(n));
    for (int n = 1; n <= media; n++)
        names.push_back("Media " + std::to_string(n));
    return names;
}

} // namespace

TEST(DirectoryTree, NameOrder) {
    struct Case {
        const char *a, *b;
        bool before;
    } cases[] = {
        {"Media 9", "Contents", true},   // shorter first
        {"Contents", "Media 10", true},  // then upper-cased code units
        {"Media 99", "Symbol 1", true},  //
        {"Symbol 9", "Media 100", true}, //
        {"Page 1", "page 1", false},     // case does not count
        {"abc", "ABD", true},
        {"Media 10", "Media 10", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DirectoryTree::nameComesBefore(c.a, c.b), c.before) << c.a << " / " << c.b;
}

TEST(DirectoryTree, TwoSymbolsAndThreeMedia) {
    // IDs: 1 Contents, 2 Page 1, 3 Symbol 2, 4 Symbol 1, 5 Media 1, 6 Media 2, 7 Media 3.
    const DirectoryTree tree(directoryNames(2, 3));
    constexpr int none = DirectoryTree::none;
    // By length and then by text the names run Page 1, Media 1 to 3, Contents, Symbol 1, Symbol 2,
    // which is the ID order 2, 5, 6, 7, 1, 4, 3. Walking these links in order must give the same
    // row.
    struct Links {
        int left, right;
    } expected[] = {{5, 3}, {none, none}, {4, none}, {none, none}, {2, 6}, {none, 7}, {none, none}};
    EXPECT_EQ(tree.top(), 1);
    for (int id = 1; id <= 7; id++) {
        EXPECT_EQ(tree.left(id), expected[id - 1].left) << id;
        EXPECT_EQ(tree.right(id), expected[id - 1].right) << id;
    }
}

TEST(DirectoryTree, EveryCountGivesAnOrderedRedBlackTree) {
    for (int symbols = 0; symbols <= 40; symbols += 2)
        for (int media = 0; media <= 120; media += media < 12 ? 1 : 27) {
            const auto names = directoryNames(symbols, media);
            const DirectoryTree tree(names);
            std::set<int> seen;
            std::vector<int> inOrder;
            // Answers the black height; a red node never has a red child.
            std::function<int(int, bool)> walk = [&](int id, bool parentRed) {
                if (id == DirectoryTree::none)
                    return 1;
                // An ID met twice would mean that two links lead to the same node.
                EXPECT_TRUE(seen.insert(id).second) << id;
                const bool red = tree.color(id) == DirectoryTree::Red;
                EXPECT_FALSE(red && parentRed) << id;
                const int left = walk(tree.left(id), red);
                inOrder.push_back(id);
                const int right = walk(tree.right(id), red);
                // Both sides must hold the same number of black nodes, so the left height can
                // stand for the whole subtree.
                EXPECT_EQ(left, right) << id;
                return left + (red ? 0 : 1);
            };
            walk(tree.top(), false);
            // The walk starts as if below a black parent and would accept a red top, so this is
            // checked apart.
            EXPECT_EQ(tree.color(tree.top()), DirectoryTree::Black);
            ASSERT_EQ(seen.size(), names.size()) << symbols << " symbols, " << media << " media";
            // The order is strict and transitive, so comparing neighbours covers all pairs and
            // rules out equal names.
            for (size_t i = 1; i < inOrder.size(); i++)
                EXPECT_TRUE(DirectoryTree::nameComesBefore(names[inOrder[i - 1] - 1], names[inOrder[i] - 1]));
        }
}

TEST(DirectoryEntries, NoSymbolsAndNoMedia) {
    FLA fla(7);
    Bytes data;
    FLA::appendHeader(data);
    FLA::appendHeader2(data);
    fla.appendDirectory(0, 0, data);
    ASSERT_EQ(data.size(), 2048u); // the stub sector and one directory sector
    // Name lengths are in bytes of UTF-16 with the closing null: Root Entry is (10 + 1) x 2 = 22.
    // Colour 1 is black and 0 red, and 0xFFFFFFFF means no link. The fourth entry is unused and
    // fills the sector.
    struct Entry {
        const char *name;
        int nameLength, type, color;
        uint32_t left, right, child;
    } expected[] = {
        {"Root Entry", 22, 5, 1, 0xFFFFFFFF, 0xFFFFFFFF, 1},
        {"Contents", 18, 2, 1, 2, 0xFFFFFFFF, 0xFFFFFFFF},
        {"Page 1", 14, 2, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {"", 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (int i = 0; i < 4; i++) {
        const size_t e = 1536 + 128 * i;
        std::string name;
        for (int k = 0; k < 64 && data[e + k]; k += 2)
            name += static_cast<char>(data[e + k]);
        EXPECT_EQ(name, expected[i].name);
        EXPECT_EQ(data[e + 64] | data[e + 65] << 8, expected[i].nameLength) << i;
        EXPECT_EQ(data[e + 66], expected[i].type) << i;
        EXPECT_EQ(data[e + 67], expected[i].color) << i;
        EXPECT_EQ(readU32(data, e + 68), expected[i].left) << i;
        EXPECT_EQ(readU32(data, e + 72), expected[i].right) << i;
        EXPECT_EQ(readU32(data, e + 76), expected[i].child) << i;
    }
}

TEST(DirectoryEntries, FillWholeSectors) {
    struct Case {
        int symbols, media;
        size_t sectors;
    } cases[] = {{0, 1, 1}, {0, 2, 2}, {2, 3, 2}, {2, 4, 3}, {10, 99, 28}};
    // The root, Contents and Page 1 add three entries, and four entries fill a sector: 2 symbols
    // and 4 media make 9 entries, hence 3 sectors. The 1024 bytes take the place of the two
    // headers.
    for (const auto &c : cases) {
        FLA fla(8);
        Bytes data(1024);
        fla.appendDirectory(c.symbols, c.media, data);
        EXPECT_EQ(data.size(), 1536 + 512 * c.sectors) << c.symbols << " symbols, " << c.media << " media";
        // Name lengths of the library entries: one, two and three digits.
        if (c.media == 99) {
            // Symbol 10 follows the three fixed entries at index 3, Media 1 the ten symbols at 13,
            // and Media 99 lies 98 further on at 111.
            const size_t symbol10 = 1536 + 128 * 3, media1 = 1536 + 128 * 13, media99 = 1536 + 128 * 111;
            EXPECT_EQ(data[symbol10 + 64], 20);
            EXPECT_EQ(data[media1 + 64], 16);
            EXPECT_EQ(data[media99 + 64], 18);
        }
    }
}

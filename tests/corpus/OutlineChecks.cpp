// The explorer outline of each loaded movie: the tree builds, and under every filter each item's count of
// visible children agrees with the list of them, so the outline's indexes and counts never disagree.
#include "app/outline/OutlineTree.h"
#include "corpus/CorpusSweep.h"

#include <gtest/gtest.h>

namespace {

// Filters that hide each rule's kinds: none, frames and layers (give way), actions and texts (taken away), instances.
std::vector<OutlineItem::Flags> sweptFilters() {
    std::vector<OutlineItem::Flags> filters(4, OutlineItem::allTypes());
    filters[1][OutlineItem::Layer] = filters[1][OutlineItem::KeyFrame] = false;
    filters[2][OutlineItem::ActionList] = filters[2][OutlineItem::Text] = false;
    filters[3][OutlineItem::MovieClipInstance] = filters[3][OutlineItem::OtherInstance] = false;
    return filters;
}

int checkItem(const OutlineItem &item, const std::vector<OutlineItem::Flags> &filters) {
    for (const auto &flags : filters) {
        int count = item.numberOfChildrenWithTypes(flags);
        auto visible = item.childrenWithTypes(flags);
        EXPECT_NE(count, 0);
        EXPECT_EQ(count == -1 ? 0 : static_cast<size_t>(count), visible ? visible->size() : 0) << item.name();
    }
    int items = 1;
    if (item.children())
        for (const auto &child : *item.children())
            items += checkItem(*child, filters);
    return items;
}

CORPUS_CHECK(OutlineCountsAgreeWithChildren, "players/avm1/mouse_events/test.swf") {
    if (!movie.movie)
        return 0;
    OutlineTree tree(movie.movie.get());
    tree.build();
    auto filters = sweptFilters();
    return checkItem(tree.movieElements(), filters) + checkItem(tree.symbolDefinitions(), filters) - 2;
}

} // namespace

/*
 * Keeps the outline's tree and answers which items are visible under a type filter. Counting and
 * collecting walk the children by the same two rules, shows and givesWayWhenHidden, so their
 * results match and must be changed together. Items own their children, and the lists handed out
 * hold plain pointers into the tree.
 */
#include "app/outline/OutlineItem.h"

#include <algorithm>

namespace {

// A type outside the table has no flag and counts as hidden.
bool shows(const OutlineItem::Flags &flags, int type) {
    return type >= 0 && type < OutlineItem::TypeCount && flags[static_cast<size_t>(type)];
}

// Hidden layers, key frames and instances give way to their children; every other hidden type takes its
// subtree with it.
bool givesWayWhenHidden(int type) {
    // The comparison covers everything up to type 4, Group included.
    return type <= OutlineItem::ButtonInstance;
}

// Indexed by item type, so the order has to follow the Type enumeration.
constexpr std::array<const char *, OutlineItem::TypeCount> kImageNames = {
    "pixel.tif", "layer.tif", "frame.tif", "movieclip_i.tif", "button_i.tif", "action.tif",   "graphic_i.tif",
    "font.tif",  "sound.tif", "video.tif", "movieclip.tif",   "button.tif",   "instance.tif",
};

// Lives as long as the program because name() returns a reference.
const std::string kNoName;

} // namespace

const std::string &OutlineItem::name() const {
    if (_isEditing)
        return _editableName ? *_editableName : kNoName;
    return _name;
}

const char *OutlineItem::imageName() const {
    return _type >= 0 && _type < TypeCount ? kImageNames[static_cast<size_t>(_type)] : "pixel.tif";
}

OutlineItem *OutlineItem::addChild(std::unique_ptr<OutlineItem> child) {
    if (!_children)
        _children.emplace();
    // The list holds pointers, so the returned item stays put when the list grows.
    _children->push_back(std::move(child));
    return _children->back().get();
}

int OutlineItem::numberOfChildrenWithTypes(const Flags &flags) const {
    if (!_children)
        return -1;
    int n = 0;
    for (const auto &child : *_children) {
        if (shows(flags, child->_type))
            ++n;
        else if (givesWayWhenHidden(child->_type))
            n += std::max(child->numberOfChildrenWithTypes(flags), 0);
    }
    return n == 0 ? -1 : n;
}

void OutlineItem::appendChildrenWithTypes(const Flags &flags, std::vector<OutlineItem *> &out) const {
    if (!_children)
        return;
    for (const auto &child : *_children) {
        if (shows(flags, child->_type))
            out.push_back(child.get());
        else if (givesWayWhenHidden(child->_type))
            child->appendChildrenWithTypes(flags, out);
    }
}

std::optional<std::vector<OutlineItem *>> OutlineItem::childrenWithTypes(const Flags &flags) const {
    if (!_children)
        return std::nullopt;
    // An existing list with nothing visible gives an empty vector, not none.
    std::vector<OutlineItem *> out;
    appendChildrenWithTypes(flags, out);
    return out;
}

// The visible list is built anew on each call, so a loop over many indexes should take
// childrenWithTypes once.
OutlineItem *OutlineItem::childAtIndex(int index, const Flags &flags) const {
    auto visible = childrenWithTypes(flags);
    if (!visible || index < 0 || static_cast<size_t>(index) >= visible->size())
        return nullptr;
    return (*visible)[static_cast<size_t>(index)];
}

void OutlineItem::removeAllChildren() {
    if (_children)
        _children->clear();
}

OutlineItem::Flags OutlineItem::allTypes() {
    Flags flags;
    flags.fill(true);
    return flags;
}

OutlineItem::Flags OutlineItem::flagsForButtons(const std::vector<bool> &buttonStates) {
    Flags flags{};
    flags[OtherInstance] = true;
    // Past the last type there is no flag to set.
    for (size_t i = 0; i < buttonStates.size() && i + 1 < flags.size(); ++i) {
        // States of on, off, off show layers but hide key frames, movie clip instances and other
        // instances.
        flags[i + 1] = buttonStates[i];
        if (i + 1 == MovieClipInstance)
            flags[OtherInstance] = buttonStates[i];
    }
    // Set after the loop, so that a long list of states cannot hide these types.
    flags[Group] = flags[MovieClipDefinition] = flags[ButtonDefinition] = true;
    return flags;
}

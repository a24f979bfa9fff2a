#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One node of the explorer outline: a name, an item type and the children in insertion order. The outline shows
// the tree through a type filter; a hidden item either gives way to its visible descendants or disappears with
// its subtree, by a fixed rule per type.
class OutlineItem {
public:
    // The item types; the filter holds one flag per type.
    enum Type {
        Group = 0,
        Layer = 1,
        KeyFrame = 2,
        MovieClipInstance = 3,
        ButtonInstance = 4,
        ActionList = 5,
        GraphicInstance = 6,
        Text = 7,
        Sound = 8,
        Video = 9,
        MovieClipDefinition = 10,
        ButtonDefinition = 11,
        OtherInstance = 12,
    };
    static constexpr int TypeCount = 13;
    using Flags = std::array<bool, TypeCount>;
    using Children = std::vector<std::unique_ptr<OutlineItem>>;

    OutlineItem(std::string name, int type) : _type(type), _name(std::move(name)) {}

    // The editable name while editing (empty when there is none), else the shown name.
    [[nodiscard]] const std::string &name() const;
    [[nodiscard]] const std::optional<std::string> &editableName() const { return _editableName; }
    void setEditableName(std::optional<std::string> name) { _editableName = std::move(name); }
    [[nodiscard]] bool isEditing() const { return _isEditing; }
    void setEditing(bool editing) { _isEditing = editing; }
    [[nodiscard]] int type() const { return _type; }
    // The name of the type's icon among the viewer's images.
    [[nodiscard]] const char *imageName() const;

    OutlineItem *addChild(std::unique_ptr<OutlineItem> child);
    // None until the first child is added.
    [[nodiscard]] const std::optional<Children> &children() const { return _children; }
    // The number of visible children, or -1 when there are none; never 0.
    [[nodiscard]] int numberOfChildrenWithTypes(const Flags &flags) const;
    // The visible children in order; none without a children list. Its length agrees with the count above.
    [[nodiscard]] std::optional<std::vector<OutlineItem *>> childrenWithTypes(const Flags &flags) const;
    // Null when the index is outside the visible children.
    [[nodiscard]] OutlineItem *childAtIndex(int index, const Flags &flags) const;
    // Keeps the (now empty) list.
    void removeAllChildren();

    // Every type shown.
    [[nodiscard]] static Flags allTypes();
    // The flags the filter buttons give, in order: button i governs type i + 1, the third the other instances as
    // well; groups and definitions always show.
    [[nodiscard]] static Flags flagsForButtons(const std::vector<bool> &buttonStates);

private:
    void appendChildrenWithTypes(const Flags &flags, std::vector<OutlineItem *> &out) const;

    int _type;
    std::string _name;
    std::optional<std::string> _editableName;
    std::optional<Children> _children;
    bool _isEditing = false;
};

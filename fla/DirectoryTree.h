#pragma once

#include <string>
#include <string_view>
#include <vector>

// The search tree of the compound-file directory: the stream entries, inserted in entry-ID order into a
// red-black tree by top-down insertion. Entry IDs start at 1; entry 0 is the root storage, whose child is
// the top of the tree.
class DirectoryTree {
public:
    static constexpr int none = -1;
    enum Color { Red = 0, Black = 1 };

    // names[i] is the name of entry i + 1.
    explicit DirectoryTree(std::vector<std::string> names);

    [[nodiscard]] int top() const { return _nodes[head].right; }
    [[nodiscard]] int left(int id) const { return _nodes.at(id).left; }
    [[nodiscard]] int right(int id) const { return _nodes.at(id).right; }
    [[nodiscard]] Color color(int id) const { return _nodes.at(id).red ? Red : Black; }

    // The compound-file order of names: shorter first, then upper-cased code unit by code unit.
    static bool nameComesBefore(std::string_view a, std::string_view b);

private:
    struct Node {
        int left = none;
        int right = none;
        bool red = false;
    };
    static constexpr int head = 0;

    [[nodiscard]] bool comesBefore(int v, int node) const;
    [[nodiscard]] bool isRed(int node) const { return node != none && _nodes[node].red; }
    int &child(int node, int v) { return comesBefore(v, node) ? _nodes[node].left : _nodes[node].right; }
    void insert(int v);
    void split(int v);
    int rotate(int v, int y);

    std::vector<std::string> _names;
    std::vector<Node> _nodes;
    int _x = head, _p = head, _g = head, _gg = head;
};

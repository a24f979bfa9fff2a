/*
 * Builds a red-black tree in one pass from the root down for each name, so no parent links are
 * kept. The constructor inserts the entries in ID order; insert descends and calls split, which
 * recolours and calls rotate where two reds meet. The three share the cursor fields _x, _p, _g and
 * _gg, which hold the current node and its ancestors.
 */
#include "fla/DirectoryTree.h"

#include <cctype>

DirectoryTree::DirectoryTree(std::vector<std::string> names) : _names(std::move(names)), _nodes(_names.size() + 1) {
    for (int v = 1; v <= static_cast<int>(_names.size()); v++)
        insert(v);
}

bool DirectoryTree::nameComesBefore(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size();
    for (size_t i = 0; i < a.size(); i++) {
        const int ca = std::toupper(static_cast<unsigned char>(a[i]));
        const int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    return false;
}

bool DirectoryTree::comesBefore(int v, int node) const {
    // The head is smaller than every name.
    return node != head && nameComesBefore(_names[v - 1], _names[node - 1]);
}

void DirectoryTree::insert(int v) {
    _x = _p = _g = _gg = head;
    while (_x != none) {
        _gg = _g;
        _g = _p;
        _p = _x;
        _x = comesBefore(v, _x) ? _nodes[_x].left : _nodes[_x].right;
        // Splitting a node with two red children on the way down leaves room for the new red leaf
        // without walking back up.
        if (_x != none && isRed(_nodes[_x].left) && isRed(_nodes[_x].right))
            split(v);
    }
    _x = v;
    _nodes[v] = Node{none, none, true};
    // Linking must precede split, whose rotations reach v through its parent.
    child(_p, v) = v;
    split(v);
    _nodes[top()].red = false;
}

void DirectoryTree::split(int v) {
    _nodes[_x].red = true;
    if (_nodes[_x].left != none)
        _nodes[_nodes[_x].left].red = false;
    if (_nodes[_x].right != none)
        _nodes[_nodes[_x].right].red = false;
    if (isRed(_p)) {
        _nodes[_g].red = true;
        // A bent path is straightened first, so that the second rotation can raise the middle
        // node.
        if (comesBefore(v, _g) != comesBefore(v, _p))
            _p = rotate(v, _g);
        // With ascending entries 1, 2, 3, adding 3 lifts 2 to the top, black, above red 1 and 3.
        _x = rotate(v, _gg);
        _nodes[_x].red = false;
    }
    _nodes[top()].red = false;
}

int DirectoryTree::rotate(int v, int y) {
    const int c = child(y, v);
    int gc;
    if (comesBefore(v, c)) {
        gc = _nodes[c].left;
        _nodes[c].left = _nodes[gc].right;
        _nodes[gc].right = c;
    } else {
        gc = _nodes[c].right;
        _nodes[c].right = _nodes[gc].left;
        _nodes[gc].left = c;
    }
    child(y, v) = gc;
    return gc;
}

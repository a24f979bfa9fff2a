/*
 * Presents the outline tree to Qt through a snapshot. Each reload walks the two roots with the
 * current filter and records every reached item's visible children, parent and row in _places;
 * index, parent and rowCount then answer from there. An index carries its item's address, which is
 * also the key in the map. Any change to the tree or the filter therefore needs a reload before
 * the view asks again.
 */
#include "app/outline/OutlineModel.h"

#include "app/outline/OutlineTree.h"
#include "app/outline/ViewerImages.h"

OutlineModel::OutlineModel(QObject *parent) : QAbstractItemModel(parent) {}

void OutlineModel::setTree(OutlineTree *tree) {
    _tree = tree;
    reloadData();
}

void OutlineModel::setItemTypes(const OutlineItem::Flags &flags) {
    _flags = flags;
    reloadData();
}

void OutlineModel::reloadData() {
    // The reset makes views drop their indexes, whose item pointers may belong to a tree that has
    // since been rebuilt.
    beginResetModel();
    _places.clear();
    auto top = roots();
    for (size_t row = 0; row < top.size(); ++row)
        collect(top[row], nullptr, static_cast<int>(row));
    endResetModel();
}

// The roots are taken without asking the filter, and their order here fixes their rows.
std::vector<OutlineItem *> OutlineModel::roots() const {
    if (!_tree)
        return {};
    return {&_tree->movieElements(), &_tree->symbolDefinitions()};
}

// The recorded parent is the visible one, not always the owner in the tree. When a hidden layer
// gives way, its two frames are recorded under the layer's own parent, with rows counted among
// that parent's visible children.
void OutlineModel::collect(OutlineItem *item, OutlineItem *parent, int row) {
    Place &place = _places[item];
    place.parent = parent;
    place.row = row;
    place.children = item->childrenWithTypes(_flags).value_or(std::vector<OutlineItem *>{});
    // The map's elements stay where they are while it grows.
    for (size_t i = 0; i < place.children.size(); ++i)
        collect(place.children[i], item, static_cast<int>(i));
}

const OutlineModel::Place *OutlineModel::placeOf(const OutlineItem *item) const {
    // A plain lookup, so asking for an unknown item adds no entry to the snapshot.
    auto found = _places.find(item);
    return found == _places.end() ? nullptr : &found->second;
}

OutlineItem *OutlineModel::itemForIndex(const QModelIndex &index) {
    // The pointer was put in by createIndex, so the index has to come from this model.
    return index.isValid() ? static_cast<OutlineItem *>(index.internalPointer()) : nullptr;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex &parent) const {
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid()) {
        auto top = roots();
        return static_cast<size_t>(row) < top.size() ? createIndex(row, 0, top[static_cast<size_t>(row)])
                                                     : QModelIndex();
    }
    const Place *place = placeOf(itemForIndex(parent));
    if (!place || static_cast<size_t>(row) >= place->children.size())
        return {};
    return createIndex(row, 0, place->children[static_cast<size_t>(row)]);
}

QModelIndex OutlineModel::parent(const QModelIndex &child) const {
    const Place *place = placeOf(itemForIndex(child));
    // The two roots have no recorded parent and answer an invalid index, which Qt takes as the
    // top.
    if (!place || !place->parent)
        return {};
    const Place *parentPlace = placeOf(place->parent);
    // The row is the parent's own place among its siblings, so this index equals the one that
    // index() gives for the same item.
    return createIndex(parentPlace ? parentPlace->row : 0, 0, place->parent);
}

int OutlineModel::rowCount(const QModelIndex &parent) const {
    // By Qt's convention only the first column has children.
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return static_cast<int>(roots().size());
    const Place *place = placeOf(itemForIndex(parent));
    return place ? static_cast<int>(place->children.size()) : 0;
}

int OutlineModel::columnCount(const QModelIndex &) const {
    return 1;
}

bool OutlineModel::hasChildren(const QModelIndex &parent) const {
    return rowCount(parent) > 0;
}

QVariant OutlineModel::data(const QModelIndex &index, int role) const {
    const OutlineItem *item = itemForIndex(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // While open for editing, a text item answers its plain text.
        return QString::fromStdString(item->name());
    case Qt::DecorationRole:
        return viewerImage(QString::fromLatin1(item->imageName()));
    default:
        return {};
    }
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex &index) const {
    const OutlineItem *item = itemForIndex(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The flag lets the view open an editor on text items, while setData refuses whatever the
    // editor returns.
    if (item->type() == OutlineItem::Text)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool OutlineModel::setData(const QModelIndex &, const QVariant &, int) {
    return false;
}

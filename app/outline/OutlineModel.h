#pragma once

#include "app/outline/OutlineItem.h"

#include <QAbstractItemModel>

#include <unordered_map>
#include <vector>

class OutlineTree;

// The explorer's tree as the outline view sees it through the type filter. Below an invisible root stand the two
// roots, whatever the filter. The visible children of every item are taken once per reload, and each item's
// parent and row from them, so that counts, indexes and parents always agree.
class OutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit OutlineModel(QObject *parent = nullptr);

    // The tree may be none; the model then shows nothing.
    void setTree(OutlineTree *tree);
    [[nodiscard]] OutlineTree *tree() const { return _tree; }
    [[nodiscard]] const OutlineItem::Flags &flags() const { return _flags; }
    void setItemTypes(const OutlineItem::Flags &flags);
    // Asks the tree again from the root; sent after every rebuild.
    void reloadData();

    [[nodiscard]] static OutlineItem *itemForIndex(const QModelIndex &index);

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex &child) const override;
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] bool hasChildren(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The outline only shows the movie: an edit is dropped.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    struct Place {
        OutlineItem *parent = nullptr;
        int row = 0;
        std::vector<OutlineItem *> children;
    };
    void collect(OutlineItem *item, OutlineItem *parent, int row);
    [[nodiscard]] const Place *placeOf(const OutlineItem *item) const;
    [[nodiscard]] std::vector<OutlineItem *> roots() const;

    OutlineTree *_tree = nullptr;
    OutlineItem::Flags _flags = OutlineItem::allTypes();
    std::unordered_map<const OutlineItem *, Place> _places;
};

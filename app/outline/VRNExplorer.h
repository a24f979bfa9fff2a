#pragma once

#include "app/outline/OutlineItem.h"

#include <QTreeView>
#include <QWidget>

#include <array>
#include <memory>

class OutlineModel;
class OutlineTree;
class QToolButton;
class SWFMovie;

// The outline view of the explorer: opens only text items for editing, and closes the edit when the selection
// changes.
class VRNExplorerView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::edit;
    using QTreeView::QTreeView;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
};

// The document window's explorer: a row of filter buttons, one per item type from layers to videos, over the
// outline of the movie's tree.
class VRNExplorer : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 9;

    explicit VRNExplorer(QWidget *parent = nullptr);
    ~VRNExplorer() override;

    // Builds both roots from the movie and shows them through the buttons' filter; none empties the outline.
    void setMovie(SWFMovie *movie);
    // The movie elements anew, after a placement change.
    void explorerReloadData();
    // Reads the filter buttons and shows the tree through them.
    void selectItemTypes();

    [[nodiscard]] OutlineTree *tree() const { return _tree.get(); }
    [[nodiscard]] OutlineModel *model() const { return _model; }
    [[nodiscard]] VRNExplorerView *outlineView() const { return _view; }
    // Button i (from 0) governs item type i + 1.
    [[nodiscard]] QToolButton *itemButton(int i) const { return _buttons[static_cast<size_t>(i)]; }

private:
    std::unique_ptr<OutlineTree> _tree;
    OutlineModel *_model;
    VRNExplorerView *_view;
    std::array<QToolButton *, ButtonCount> _buttons{};
};

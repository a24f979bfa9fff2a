/*
 * Sets a row of filter buttons over a tree view and ties both to the outline tree of one movie.
 * Loading and reloading follow the same order: detach the model, change the tree, attach it again.
 * The buttons all lead to selectItemTypes(), which hands their states to the model as a filter.
 * The view opens text items through the tree's editing slot.
 */
#include "app/outline/VRNExplorer.h"

#include "app/outline/ImageAndTextCell.h"
#include "app/outline/OutlineModel.h"
#include "app/outline/OutlineTree.h"
#include "app/outline/ViewerImages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order is fixed: title i belongs to item type i + 1, which also supplies the button's icon.
constexpr const char *kButtonTitles[VRNExplorer::ButtonCount] = {
    "Layers", "Frames", "Movie Clips", "Buttons", "Actions", "Graphics", "Texts", "Sounds", "Videos",
};

} // namespace

bool VRNExplorerView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    auto *outline = qobject_cast<OutlineModel *>(model());
    OutlineItem *item = OutlineModel::itemForIndex(index);
    // Only a trigger that would open an editor opens the item; the rest is the view's own business.
    if (outline && outline->tree() && item && (editTriggers() & trigger) && trigger != NoEditTriggers) {
        // The item is opened before the base class starts the editor, so that the editor finds it
        // already in its editing state.
        if (!outline->tree()->beginEditing(item))
            return false;
        emit outline->dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    }
    return QTreeView::edit(index, trigger, event);
}

void VRNExplorerView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
    if (auto *outline = qobject_cast<OutlineModel *>(model()); outline && outline->tree())
        outline->tree()->endEditing();
    QTreeView::selectionChanged(selected, deselected);
    // No dataChanged goes out for the item just closed, so the whole viewport is repainted.
    viewport()->update();
}

VRNExplorer::VRNExplorer(QWidget *parent)
    : QWidget(parent), _model(new OutlineModel(this)), _view(new VRNExplorerView(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setChecked(true);
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(kButtonTitles[i]));
        button->setIcon(viewerImage(QString::fromLatin1(OutlineItem(std::string(), i + 1).imageName())));
        // Connected only after setChecked(true): a signal at that moment would run
        // selectItemTypes() while later entries of _buttons are still null.
        connect(button, &QToolButton::toggled, this, &VRNExplorer::selectItemTypes);
        buttons->addWidget(button);
        _buttons[static_cast<size_t>(i)] = button;
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    _view->setModel(_model);
    _view->setItemDelegate(new ImageAndTextCell(_view));
    _view->setHeaderHidden(true);
    _view->setUniformRowHeights(true);
    _view->setAttribute(Qt::WA_MacShowFocusRect, false);
    _view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    layout->addWidget(_view);
}

// Members are destroyed before the child objects of a widget, so _tree is freed while the model
// still exists.
VRNExplorer::~VRNExplorer() {
    // The model points into the tree: it lets go first.
    _model->setTree(nullptr);
}

void VRNExplorer::setMovie(SWFMovie *movie) {
    _model->setTree(nullptr);
    // Assigning frees the previous tree, which is why the model was detached above. The new one is
    // attached only once it is built.
    _tree = movie ? std::make_unique<OutlineTree>(movie) : nullptr;
    if (_tree)
        _tree->build();
    _model->setTree(_tree.get());
    selectItemTypes();
}

void VRNExplorer::explorerReloadData() {
    if (!_tree)
        return;
    // The model lets go of the items before they are freed.
    _model->setTree(nullptr);
    _tree->reloadMovieElements();
    _model->setTree(_tree.get());
}

void VRNExplorer::selectItemTypes() {
    std::vector<bool> states;
    for (const QToolButton *button : _buttons)
        states.push_back(button->isChecked());
    _model->setItemTypes(OutlineItem::flagsForButtons(states));
}

/*
 * Presents a list of library tags as a four-column table and lets a linked symbol's identifier and
 * URL be edited. The rows are shared pointers in one vector, and casts at each access tell whether
 * a tag is a symbol, a stream sound or something with neither text nor icon. Display, editing and
 * sorting all go through the same small helpers, so the order follows what the cells hold. An edit
 * is not stored here: setData() hands it to the handler, then tells the views to read the cell
 * again.
 */
#include "app/panels/LibraryTableModel.h"

#include "app/outline/ViewerImages.h"
#include "model/SWFSymbol.h"
#include "model/sound/SoundStreamHead.h"

#include <algorithm>
#include <numeric>

namespace {

// The text of a cell: stream sounds have no ID, identifier or URL of their own.
QString cellText(const SWFTag &item, int column) {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(&item);
    if (!symbol)
        return {};
    auto text = [](const std::optional<std::string> &s) { return s ? QString::fromStdString(*s) : QString(); };
    switch (column) {
    case LibraryTableModel::IDColumn:
        return QString::number(symbol->ID());
    case LibraryTableModel::IdentifierColumn:
        return text(symbol->identifier());
    case LibraryTableModel::URLColumn:
        return text(symbol->url());
    // The kind column ends up here: it shows an icon and has no text.
    default:
        return {};
    }
}

// sort() also uses this name as the key of the kind column, so rows with the same icon stand
// together.
std::string iconName(const SWFTag &item) {
    if (const auto *symbol = dynamic_cast<const SWFSymbol *>(&item))
        return symbol->icon();
    if (const auto *head = dynamic_cast<const SoundStreamHead *>(&item))
        return head->icon();
    // A tag that is neither gets an empty name, which sorts before the others.
    return {};
}

// Items without an ID (stream sounds) come after every definition.
int sortID(const SWFTag &item) {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(&item);
    return symbol ? symbol->ID() : std::numeric_limits<int>::max();
}

} // namespace

void LibraryTableModel::setItems(std::vector<std::shared_ptr<SWFTag>> items) {
    // A full reset, since the new list need not share a row with the old one; views drop their
    // selection and persistent indexes.
    beginResetModel();
    _items = std::move(items);
    endResetModel();
}

std::shared_ptr<SWFTag> LibraryTableModel::objectAtIndex(int row) const {
    // An invalid QModelIndex has row -1, so data(), flags() and setData() can pass a row on
    // unchecked and get null.
    if (row < 0 || row >= static_cast<int>(_items.size()))
        return nullptr;
    return _items[static_cast<size_t>(row)];
}

int LibraryTableModel::rowCount(const QModelIndex &parent) const {
    // Cells have no children. Without the zero for a valid parent, a view that walks trees would
    // find the whole table again inside a cell.
    return parent.isValid() ? 0 : static_cast<int>(_items.size());
}

int LibraryTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LibraryTableModel::data(const QModelIndex &index, int role) const {
    std::shared_ptr<SWFTag> item = objectAtIndex(index.row());
    if (!item || index.column() < 0 || index.column() >= ColumnCount)
        return {};
    switch (role) {
    // The editor opens with the text the cell shows, and setData() compares against that same
    // text.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(*item, index.column());
    case Qt::DecorationRole:
        // The other columns' one-pixel image keeps their text where the kind column's begins.
        return viewerImage(index.column() == TypeColumn ? QString::fromStdString(iconName(*item))
                                                        : QStringLiteral("pixel.tif"));
    default:
        return {};
    }
}

QVariant LibraryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TypeColumn:
        return tr("Type");
    case IDColumn:
        return tr("ID");
    case IdentifierColumn:
        return tr("Identifier");
    case URLColumn:
        return tr("URL");
    default:
        return {};
    }
}

Qt::ItemFlags LibraryTableModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The returned shared pointer is a temporary; the raw pointer stays good because _items still
    // holds the tag. A null item casts to null.
    auto *symbol = dynamic_cast<SWFSymbol *>(objectAtIndex(index.row()).get());
    if (symbol && symbol->isLinked())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool LibraryTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    auto *symbol = dynamic_cast<SWFSymbol *>(objectAtIndex(index.row()).get());
    if (role != Qt::EditRole || !symbol || !symbol->isLinked())
        return false;
    if (index.column() != IdentifierColumn && index.column() != URLColumn)
        return false;
    // A cell shows a missing value as empty, so leaving it empty changes nothing.
    QString text = value.toString();
    if (text == cellText(*symbol, index.column()))
        return false;
    if (_editHandler)
        _editHandler(symbol, index.column() == IdentifierColumn ? Field::Identifier : Field::URL, text.toStdString());
    // The views now read the cell back from the symbol and show what the handler made of the edit.
    emit dataChanged(index, index);
    return true;
}

void LibraryTableModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount || _items.empty())
        return;
    auto less = [column](const SWFTag &a, const SWFTag &b) {
        switch (column) {
        case TypeColumn:
            return iconName(a) < iconName(b);
        case IDColumn:
            // Compared as numbers, since the cell text would put 10 before 9.
            return sortID(a) < sortID(b);
        default:
            return cellText(a, column).localeAwareCompare(cellText(b, column)) < 0;
        }
    };
    // Row numbers are sorted instead of the items, so that the old place of a row is still known.
    // IDs 7, 3, 5 give the permutation 1, 2, 0: row 0 now takes old row 1.
    std::vector<size_t> permutation(_items.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(), [&](size_t a, size_t b) {
        // Descending order swaps the operands. Negating the result would call equal rows less than
        // each other, which std::stable_sort does not allow, and reversing the list would turn
        // ties around.
        return order == Qt::AscendingOrder ? less(*_items[a], *_items[b]) : less(*_items[b], *_items[a]);
    });
    // Must be sent while _items still has the old order, because views note their state in answer
    // to it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(_items.size());
    std::vector<std::shared_ptr<SWFTag>> sorted;
    sorted.reserve(_items.size());
    for (size_t i = 0; i < permutation.size(); i++) {
        // The inverse map, from old row to new. For the permutation 1, 2, 0 it is 2, 0, 1: the
        // item with ID 7 moves from row 0 to row 2.
        newRow[permutation[i]] = static_cast<int>(i);
        sorted.push_back(_items[permutation[i]]);
    }
    _items = std::move(sorted);
    // Read after the first signal, since a selection model may make persistent indexes of its
    // selection when it hears it.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &old : persistent)
        moved.push_back(index(newRow[static_cast<size_t>(old.row())], old.column()));
    // The two lists are matched by position, so moved must keep the order of persistent.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

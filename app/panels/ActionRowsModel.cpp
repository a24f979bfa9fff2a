/*
 * Presents action-carrying tags as a table of two columns, an icon for the kind and a text for the
 * location. setTags() works out both for each tag and keeps them in file order in _fileRows;
 * sortRows() derives the displayed _rows from there. A later sort() reorders without a reset and
 * moves the persistent indexes along by looking up their tags.
 */
#include "app/panels/ActionRowsModel.h"

#include "app/outline/ViewerImages.h"
#include "model/TagCode.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"

#include <QCollator>

#include <algorithm>
#include <typeinfo>

namespace {

QString nameOfSymbol(const SWFTimeline &movie, int ID) {
    // A definition missing from the library is still named by its ID.
    const auto *symbol = dynamic_cast<const SWFSymbol *>(movie.symbolWithID(ID));
    // With no symbol 12 in the library the name is "Symbol 12".
    return QString::fromStdString(symbol ? symbol->name() : "Symbol " + std::to_string(ID));
}

QString frameLocation(const QString &name, int frame) {
    return QStringLiteral("Actions for %1 : Frame %2").arg(name).arg(frame);
}

QString symbolLocation(const QString &name) {
    return QStringLiteral("Actions for %1").arg(name);
}

// Null means no icon; data() then answers an empty variant.
const char *imageOfKind(ActionRowsModel::Kind kind) {
    switch (kind) {
    case ActionRowsModel::FrameActions:
    case ActionRowsModel::InitActions:
        return "frame.tif";
    case ActionRowsModel::ButtonActions:
        return "button.tif";
    case ActionRowsModel::ClipActions:
        return "movieclip.tif";
    case ActionRowsModel::OtherKind:
        break;
    }
    return nullptr;
}

} // namespace

// The first two tests want the exact class, so a class derived from either goes on to the tests
// below, which do accept derived classes.
ActionRowsModel::Kind ActionRowsModel::kindOfTag(const SWFTag &tag) {
    if (typeid(tag) == typeid(SWFDoAction))
        return FrameActions;
    if (typeid(tag) == typeid(SWFDoInitAction))
        return InitActions;
    if (dynamic_cast<const DefineButton *>(&tag))
        return ButtonActions;
    // A placement that is not of the PlaceObject2 kind falls through to OtherKind and so has no
    // location.
    if (dynamic_cast<const PlaceObject *>(&tag) && tag.isKindOfType(TagCode::PlaceObject2))
        return ClipActions;
    return OtherKind;
}

// Each static_cast below rests on the class kindOfTag() has just established, so a change to the
// kinds there must be matched here.
QString ActionRowsModel::locationOfTag(const SWFTag &tag, const SWFTimeline &movie) {
    switch (kindOfTag(tag)) {
    case FrameActions: {
        const auto &action = static_cast<const SWFDoAction &>(tag);
        const SWFTimeline *timeline = action.timeline();
        // An action that belongs to no timeline is named after the movie.
        return frameLocation(QString::fromStdString(timeline ? timeline->name() : movie.name()), action.position());
    }
    case InitActions: {
        const auto &init = static_cast<const SWFDoInitAction &>(tag);
        return frameLocation(nameOfSymbol(movie, init.objectID()), init.position());
    }
    case ButtonActions:
        return symbolLocation(QString::fromStdString(static_cast<const DefineButton &>(tag).name()));
    case ClipActions:
        return symbolLocation(nameOfSymbol(movie, static_cast<const PlaceObject &>(tag).characterId()));
    case OtherKind:
        break;
    }
    return {};
}

// The tags must not be null, as each is dereferenced. Without a movie the locations stay empty.
// The sort order chosen earlier still applies to the new rows.
void ActionRowsModel::setTags(const SWFTimeline::Tags &tags, const SWFTimeline *movie) {
    beginResetModel();
    _tags = tags;
    _fileRows.clear();
    for (const auto &tag : _tags)
        _fileRows.push_back({tag, kindOfTag(*tag), movie ? locationOfTag(*tag, *movie) : QString()});
    sortRows();
    endResetModel();
}

int ActionRowsModel::rowOfTag(const SWFTag *tag) const {
    for (size_t i = 0; i < _rows.size(); ++i)
        if (_rows[i].tag.get() == tag)
            return static_cast<int>(i);
    return -1;
}

int ActionRowsModel::rowCount(const QModelIndex &parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int ActionRowsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ActionRowsModel::data(const QModelIndex &index, int role) const {
    // Tested before row(), whose at() would throw for an index past the end.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &r = row(index.row());
    if (role == Qt::DisplayRole)
        // The type column shows its icon alone.
        return index.column() == LocationColumn ? r.location : QString();
    if (role == Qt::DecorationRole) {
        const char *image = index.column() == TypeColumn ? imageOfKind(r.kind) : "pixel.tif";
        return image ? QVariant(viewerImage(QString::fromLatin1(image))) : QVariant();
    }
    if (role == Qt::ToolTipRole && index.column() == LocationColumn)
        return r.location;
    return {};
}

QVariant ActionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == TypeColumn)
        return tr("Type");
    if (section == LocationColumn)
        return tr("Location");
    return {};
}

void ActionRowsModel::sort(int column, Qt::SortOrder order) {
    _sortColumn = column;
    _sortOrder = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal above, because views may create persistent indexes in answer to it,
    // and those must be moved too.
    const QModelIndexList before = persistentIndexList();
    std::vector<const SWFTag *> tagsBefore;
    // Row numbers mean nothing after sorting, so each index is remembered by its tag.
    for (const QModelIndex &index : before)
        tagsBefore.push_back(row(index.row()).tag.get());
    sortRows();
    QModelIndexList after;
    // Entry i of after must replace entry i of before: same column, new row of the same tag.
    for (size_t i = 0; i < tagsBefore.size(); ++i)
        after.push_back(index(rowOfTag(tagsBefore[i]), before[static_cast<qsizetype>(i)].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ActionRowsModel::sortRows() {
    // From the file order, so that equal rows keep it.
    std::vector<Row> rows = _fileRows;
    QCollator collator;
    // Digits compare as numbers, so "Frame 2" comes before "Frame 10".
    collator.setNumericMode(true);
    auto less = [&](const Row &a, const Row &b) {
        // Kinds sort in the order of the enum: frame, init, button, clip, other.
        if (_sortColumn == TypeColumn)
            return a.kind < b.kind;
        return collator.compare(a.location, b.location) < 0;
    };
    // Any other column, such as the initial -1, leaves the file order as it is.
    if (_sortColumn == TypeColumn || _sortColumn == LocationColumn) {
        // Descending order swaps the arguments instead of reversing the result; a reversal would
        // also turn equal rows around.
        if (_sortOrder == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) { return less(b, a); });
    }
    _rows = std::move(rows);
}

#pragma once

#include "model/timeline/SWFTimeline.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

// The rows of the actions inspector: one action-carrying tag each, with the kind that picks its icon and the
// location it is named by, both taken when the rows are set so that drawing reads no tag. Sorting keeps the rows'
// persistent indexes, so the selection stays on its tag.
class ActionRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TypeColumn, LocationColumn, ColumnCount };
    enum Kind { FrameActions, InitActions, ButtonActions, ClipActions, OtherKind };
    struct Row {
        std::shared_ptr<SWFTag> tag;
        Kind kind = OtherKind;
        QString location;
    };

    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] static Kind kindOfTag(const SWFTag &tag);
    // "Actions for Timeline : Frame 1", "Actions for Symbol 4": empty for a tag of no kind the panel knows. Init
    // actions and placements are named by the definition of their ID in the movie's library.
    [[nodiscard]] static QString locationOfTag(const SWFTag &tag, const SWFTimeline &movie);

    // The tags in file order; they are shown in the current sort order.
    void setTags(const SWFTimeline::Tags &tags, const SWFTimeline *movie);
    [[nodiscard]] const SWFTimeline::Tags &tags() const { return _tags; }
    [[nodiscard]] const Row &row(int index) const { return _rows.at(static_cast<size_t>(index)); }
    // The row of the tag as shown, or -1.
    [[nodiscard]] int rowOfTag(const SWFTag *tag) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Column -1 is the file order; ties keep the file order.
    void sort(int column, Qt::SortOrder order) override;

private:
    void sortRows();

    SWFTimeline::Tags _tags;
    std::vector<Row> _fileRows;
    std::vector<Row> _rows;
    int _sortColumn = -1;
    Qt::SortOrder _sortOrder = Qt::AscendingOrder;
};

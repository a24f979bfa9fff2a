#pragma once

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SWFSymbol;
class SWFTag;

// The rows of the library panel: one per library item (definitions and stream sounds), in the order given.
// Only linked definitions open for editing; the identifier and URL edits go to the handler, which makes them
// undoable.
class LibraryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TypeColumn, IDColumn, IdentifierColumn, URLColumn, ColumnCount };
    enum class Field { Identifier, URL };
    // Told a changed value only; an edit that leaves the value as it was is no edit.
    using EditHandler = std::function<void(SWFSymbol *symbol, Field field, const std::string &value)>;

    explicit LibraryTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void setItems(std::vector<std::shared_ptr<SWFTag>> items);
    [[nodiscard]] const std::vector<std::shared_ptr<SWFTag>> &items() const { return _items; }
    // The row's item; none past the last row.
    [[nodiscard]] std::shared_ptr<SWFTag> objectAtIndex(int row) const;
    void setEditHandler(EditHandler handler) { _editHandler = std::move(handler); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Orders the rows by the column (kind, ID, identifier or URL), ties keeping their order; selections and
    // other persistent indexes follow their items. No column (-1) leaves the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    std::vector<std::shared_ptr<SWFTag>> _items;
    EditHandler _editHandler;
};

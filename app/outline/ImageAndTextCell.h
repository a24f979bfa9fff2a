#pragma once

#include <QStyledItemDelegate>

// Draws a row's text with its image at the left: the image stands 3 points from the cell's left edge and the text,
// or the editor, begins right after it. The outline, the library panel and the actions inspector draw with it.
class ImageAndTextCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The width the image takes at the cell's left: its own width and 3 points, or 3 alone without an image.
    [[nodiscard]] static int imageStripWidth(const QPixmap &image);
    // The row's image, from its decoration.
    [[nodiscard]] static QPixmap imageForIndex(const QModelIndex &index, QSize size);

private:
    // The row's option with the text alone, the image being drawn apart; answers the image.
    QPixmap textOnlyOption(QStyleOptionViewItem &option, const QModelIndex &index) const;
};

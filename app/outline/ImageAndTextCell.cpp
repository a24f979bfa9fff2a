/*
 * Draws a cell in two steps: the image by hand in a strip at the left, then the style's own item
 * drawing in the remaining width. textOnlyOption strips the decoration from the option, so the
 * style neither draws nor measures the image a second time. The size hint and the editor's place
 * add the same strip width that paint leaves.
 */
#include "app/outline/ImageAndTextCell.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kImageInset = 3;

QSize imageSize(const QPixmap &image) {
    // Sizes are in logical points: a pixmap 32 pixels wide with a device ratio of 2 counts as 16.
    return image.deviceIndependentSize().toSize();
}

} // namespace

int ImageAndTextCell::imageStripWidth(const QPixmap &image) {
    return image.isNull() ? kImageInset : imageSize(image).width() + kImageInset;
}

// Only an icon is rendered at the asked size; pixmaps and images keep their own. Other decorations
// give a null pixmap.
QPixmap ImageAndTextCell::imageForIndex(const QModelIndex &index, QSize size) {
    QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>();
    if (decoration.typeId() == QMetaType::QIcon)
        return decoration.value<QIcon>().pixmap(size);
    if (decoration.typeId() == QMetaType::QImage)
        return QPixmap::fromImage(decoration.value<QImage>());
    return {};
}

QPixmap ImageAndTextCell::textOnlyOption(QStyleOptionViewItem &option, const QModelIndex &index) const {
    initStyleOption(&option, index);
    QPixmap image = imageForIndex(index, option.decorationSize);
    option.features &= ~QStyleOptionViewItem::HasDecoration;
    option.icon = QIcon();
    return image;
}

void ImageAndTextCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt(option);
    QPixmap image = textOnlyOption(opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    if (image.isNull()) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        return;
    }
    QSize size = imageSize(image);
    QRect strip(opt.rect.x(), opt.rect.y(), size.width() + kImageInset, opt.rect.height());
    // The style will paint the background only in the shortened rectangle, so the strip needs its
    // own fill.
    if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(strip, opt.backgroundBrush);
    // An odd remainder is rounded up: a 15 point image in a 20 point row starts 3 points down.
    int y = strip.y() + static_cast<int>(std::ceil((opt.rect.height() - size.height()) * 0.5));
    painter->drawPixmap(QRect(QPoint(strip.x() + kImageInset, y), size), image);
    // QRect's right edge is its last column inside, so the text starts one further.
    opt.rect.setLeft(strip.right() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

QSize ImageAndTextCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt(option);
    QPixmap image = textOnlyOption(opt, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    size.rwidth() += imageStripWidth(image);
    if (!image.isNull())
        size.rheight() = std::max(size.height(), imageSize(image).height());
    return size;
}

void ImageAndTextCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const {
    QRect rest = option.rect;
    // Moving the left edge leaves the right one in place, so the editor narrows.
    rest.setLeft(rest.left() + imageStripWidth(imageForIndex(index, option.decorationSize)));
    editor->setGeometry(rest);
}

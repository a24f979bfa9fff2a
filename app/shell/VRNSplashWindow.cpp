/*
 * Shows a borderless card with the program's name and version. The window only places itself and
 * handles input; the view inside it covers its whole area and does all the painting.
 */
#include "app/shell/VRNSplashWindow.h"

#include "app/shell/WindowPlacement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The card, in points, drawn half a point in so that its one-point edge falls on whole pixels.
const QRectF cardRect(0.5, 0.5, 397, 158);
} // namespace

VRNSplashWindow::VRNSplashWindow(const QString &versionInfo)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen) {
    // Lets the pixels that the view clears to transparent show what lies behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Vornel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VRNSplashView(versionInfo, this));
    // The card's edge is centred on its outline, so it adds half a point on each side: 397 + 1 =
    // 398 and 158 + 1 = 159.
    setFixedSize(398, 159);
    centerWindow(this);
}

void VRNSplashWindow::keyPressEvent(QKeyEvent *) {
    hide();
}

void VRNSplashWindow::mousePressEvent(QMouseEvent *event) {
    // Other buttons, such as the middle one, get the default handling and leave the window open.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        hide();
    else
        QWidget::mousePressEvent(event);
}

VRNSplashView::VRNSplashView(const QString &versionInfo, QWidget *parent) : QWidget(parent), _versionInfo(versionInfo) {
    // The view covers the window, so clicks must pass through it to the window's mousePressEvent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VRNSplashView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Source mode replaces the pixels; blending transparent over them would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(cardRect, QColor::fromRgbF(1.0f, 0.54f, 0.0f, 1.0f));
    painter.setPen(QPen(QColor::fromRgbF(0.36f, 0.2f, 0.0f, 1.0f), 1.0));
    painter.drawRect(cardRect);

    painter.setPen(QColor::fromRgbF(0.36f, 0.2f, 0.0f, 1.0f));
    QFont title = font();
    title.setPointSizeF(28);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(24, 24, 350, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vornel"));
    QFont small = font();
    small.setPointSizeF(10);
    painter.setFont(small);
    painter.drawText(QRectF(24, 84, 350, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Opens SWF movies and takes them apart"));
    painter.drawText(QRectF(24, 120, 350, 24), Qt::AlignLeft | Qt::AlignVCenter, _versionInfo);
}

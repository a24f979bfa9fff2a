/*
 * Keeps a row of buttons in step with the levels entered on the stage. Cells are added and dropped
 * only at the end, so a cell's index is also its level, with "Timeline" at 0. Entering a
 * definition rebuilds the row and then switches the stage; a click sets the controller's level
 * first and then trims the row.
 */
#include "app/document/VRNStageInstanceView.h"

#include "app/document/VRNWindowController.h"
#include "app/outline/ViewerImages.h"
#include "app/stage/VRNStageView.h"
#include "model/SWFMovie.h"
#include "model/timeline/PlaceObject.h"

#include <QHBoxLayout>
#include <QToolButton>

VRNStageInstanceView::VRNStageInstanceView(QWidget *parent) : QWidget(parent), _layout(new QHBoxLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    reset();
}

void VRNStageInstanceView::addCell(const QString &title, std::shared_ptr<PlaceObject> place, const QIcon &icon) {
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    button->setCursor(Qt::PointingHandCursor);
    // The index captured here stays right because no cell before this one is removed while it
    // exists.
    int column = static_cast<int>(_cells.size());
    connect(button, &QToolButton::clicked, this, [this, column] { removePlaceObject(column); });
    _layout->addWidget(button);
    _cells.push_back({button, std::move(place), title});
    retitle();
}

void VRNStageInstanceView::retitle() {
    for (size_t i = 0; i < _cells.size(); ++i)
        _cells[i].button->setText(i + 1 < _cells.size() ? _cells[i].title + QStringLiteral(" :") : _cells[i].title);
}

void VRNStageInstanceView::reset() {
    for (auto &cell : _cells)
        delete cell.button;
    _cells.clear();
    addCell(QStringLiteral("Timeline"), nullptr, QIcon());
}

std::vector<QIcon> VRNStageInstanceView::icons() const {
    std::vector<QIcon> out;
    for (const auto &cell : _cells)
        out.push_back(cell.button->icon());
    return out;
}

QStringList VRNStageInstanceView::titles() const {
    QStringList out;
    for (const auto &cell : _cells)
        out << cell.button->text();
    return out;
}

void VRNStageInstanceView::addPlaceObject(const std::shared_ptr<PlaceObject> &place) {
    QString title;
    QIcon icon;
    if (place && _controller && _controller->movie())
        if (auto *d = dynamic_cast<SWFSymbol *>(_controller->movie()->definitionWithID(place->characterId()))) {
            title = QString::fromStdString(d->name());
            icon = viewerIcon(QString::fromStdString(d->icon()));
        }
    // A failed lookup still adds a cell, with an empty title and no icon, so columns keep matching
    // levels.
    addCell(title, place, icon);
}

void VRNStageInstanceView::setPlaceObject(SWFTimeline *definition) {
    if (!definition || !_controller || !_controller->movie())
        return;
    SWFMovie *movie = _controller->movie();
    Rect b = definition->bounds();
    auto place = std::make_shared<PlaceObject>(26, 6);
    place->setCharacterID(definition->ID());
    place->setDepth(1);
    // Subtracting the origin centres the drawn bounds, not the registration point: width 550 with
    // bounds from -20, 100 wide, gives x = 225 + 20 = 245, so the left edge lands at 225.
    place->setTransform(AffineTransform(1, 0, 0, 1, (movie->width() - b.size.width) * 0.5f - b.origin.x,
                                        (movie->height() - b.size.height) * 0.5f - b.origin.y));
    reset();
    addPlaceObject(place);
    _controller->stageView()->setStageToSprite(definition->ID(), place);
}

void VRNStageInstanceView::removePlaceObject(int column) {
    // With three cells, column 2 is the current level and does nothing, while column 0 drops two.
    if (column < 0 || column + 1 >= columnCount() || !_controller)
        return;
    _controller->setLevel(column);
    // The clicked button is at the column itself, so it outlives its own signal handler.
    while (columnCount() > column + 1) {
        delete _cells.back().button;
        _cells.pop_back();
    }
    retitle();
}

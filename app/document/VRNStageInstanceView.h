#pragma once

#include <QIcon>
#include <QWidget>

#include <memory>
#include <vector>

class PlaceObject;
class QHBoxLayout;
class QToolButton;
class SWFTimeline;
class VRNWindowController;

// The breadcrumb above the stage: "Timeline", then one flat button per entered instance; every title but the
// last ends in " :". Clicking a button leaves the levels above it.
class VRNStageInstanceView : public QWidget {
    Q_OBJECT
public:
    explicit VRNStageInstanceView(QWidget *parent = nullptr);
    void setWindowController(VRNWindowController *controller) { _controller = controller; }

    // Enters the definition (a sprite or button) as the only level, centred on the stage.
    void setPlaceObject(SWFTimeline *definition);
    void addPlaceObject(const std::shared_ptr<PlaceObject> &place);
    // Leaves the levels above the column; the last column changes nothing.
    void removePlaceObject(int column);
    // Back to the "Timeline" cell alone.
    void reset();

    [[nodiscard]] QStringList titles() const;
    // The cells' images: none for "Timeline", the entered definition's icon for the others.
    [[nodiscard]] std::vector<QIcon> icons() const;
    [[nodiscard]] int columnCount() const { return static_cast<int>(_cells.size()); }

private:
    struct Cell {
        QToolButton *button;
        std::shared_ptr<PlaceObject> place;
        QString title;
    };
    void addCell(const QString &title, std::shared_ptr<PlaceObject> place, const QIcon &icon);
    void retitle();

    VRNWindowController *_controller = nullptr;
    QHBoxLayout *_layout;
    std::vector<Cell> _cells;
};

#pragma once

#include "model/io/SWFColorTransform.h"
#include "platform/AffineTransform.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class MainWindowFollower;
class PlaceObject;
class QColorDialog;
class QWidget;
class SWFMovie;
class VRNDocument;
class VRNWindowController;
namespace Ui {
class PlacementInspector;
}

// The floating panel with the main window's movie header and its selected instance's geometry and colour.
// Marks set by the document, the stage and a change of main window are coalesced into one refresh; which face
// the refresh shows follows the mark, the movie face first.
class VRNPlacementInspectorController : public QObject {
    Q_OBJECT
public:
    // Made on first use and kept for the life of the application.
    static VRNPlacementInspectorController &sharedPlacementInspectorController();
    VRNPlacementInspectorController();
    ~VRNPlacementInspectorController() override;

    void showMovieInfo();
    void showPlacementInfo();
    // Loaded on first use.
    QWidget *window();
    // A floating panel stays above the document windows; it stops while a save panel is up, so as not to hide it.
    void setFloatingPanel(bool floating);
    [[nodiscard]] bool isFloatingPanel() const;
    // The well's colour picker, made with the window.
    [[nodiscard]] QColorDialog *colorPanel() const { return _colorPanel; }
    // The face shown: "MOVIEINFO", "PLACEMENTINFO" or "EMPTY".
    [[nodiscard]] QString face() const;

    void setMainWindow(VRNWindowController *window);
    void setMovieInfoNeedsUpdate(bool flag);
    void setPlacementInfoNeedsUpdate(bool flag);
    // The refresh; runs once after any number of marks, or at once from here.
    void windowDidUpdate();
    void updateIfNeeded();

    // The actions of the controls.
    void movieInfoChanged(QObject *sender);
    void setOptionCompress();
    void placementInfoChanged();
    void colorTransformInfoChanged();
    void setObject(const std::shared_ptr<PlaceObject> &place, const AffineTransform &transform);
    void setObject(const std::shared_ptr<PlaceObject> &place, const SWFColorTransform &colorTransform);

    // The leading number of a field's text, as the fields are read: "50%" is 50, and a number too large for an
    // int its nearest end. None for text that does not start with a number: the field is put back.
    [[nodiscard]] static std::optional<int> intValue(const QString &text);
    [[nodiscard]] static std::optional<float> floatValue(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadWindow();
    [[nodiscard]] VRNDocument *document() const;
    [[nodiscard]] SWFMovie *movie() const;
    // The one selected instance of the main window's stage; none when nothing or several are selected.
    enum class Selection { None, One, Several };
    [[nodiscard]] Selection selection(std::shared_ptr<PlaceObject> *place) const;
    void showFace(const char *name);
    void updateMovieInfo();
    void updatePlacementInfo();
    void fillGeometry(const PlaceObject &place);
    void fillColorTransform(const PlaceObject &place);
    void setWellColor(const QColor &color);

    std::unique_ptr<Ui::PlacementInspector> _ui;
    QWidget *_window = nullptr;
    QColorDialog *_colorPanel = nullptr;
    MainWindowFollower *_follower = nullptr;
    QPointer<VRNWindowController> _windowController;
    bool _placementInfoNeedsUpdate = false;
    bool _movieInfoNeedsUpdate = false;
    // The first version the pop-up offers: the shown movie's version as it was read.
    int _zezazVersion = 0;
    QColor _wellColor;
    // The bounds last shown or applied, in hundredths of a pixel, to tell whether the user changed them.
    long _curX = 0, _curY = 0, _curW = 0, _curH = 0;
    QMetaObject::Connection _documentConnection, _revertConnection;
};

/*
 * Fills a tool window with the main document's movie header or its selected placement, and turns
 * edits of the fields into calls on the document. Data goes out through marks: a mark asks the
 * follower for an update, and windowDidUpdate then picks a face and fills it from the movie or the
 * stage's display list. Edits come back through the controls' signals, where text is parsed,
 * checked against what the format can hold, compared with the present value and either passed on
 * or replaced by the old value. The window and the follower exist only after loadWindow, so the
 * entry points that can run earlier test for them.
 */
#include "app/panels/VRNPlacementInspectorController.h"

#include "app/document/VRNDocument.h"
#include "app/document/VRNWindowController.h"
#include "app/outline/ViewerImages.h"
#include "app/panels/MainWindowFollower.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/WindowPlacement.h"
#include "app/stage/VRNStageView.h"
#include "model/SWFMovie.h"
#include "model/SWFSymbol.h"
#include "model/TagCode.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"
#include "ui_PlacementInspector.h"

#include <QAction>
#include <QColorDialog>
#include <QEvent>
#include <QPixmap>

#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace {

// Names the stored frame for both restoreWindowFrame and saveWindowFrame; the two must use the
// same name or the panel loses its place.
const QString AutosaveName = QStringLiteral("PlacementInspector");

// What the movie writer can encode: the stage rectangle and translations in twips of at most 30 bits, the frame
// rate as 8.8, matrix scales as 16.16 in 31 bits, colour terms in 15-bit fields (multipliers as 8.8).
constexpr double MaxTwips = (1 << 30) - 1;
// The largest unsigned 8.8 value, 255.99609375: a rate of 255.99 passes and 256 does not.
constexpr double MaxFrameRate = 65535.0 / 256.0;
constexpr float MaxScale = 16384;
// A percentage becomes a multiplier in 256ths: -6400 is -64 * 256 = -16384, the lowest 15-bit
// signed value, while 6400 would give 16384, one past the highest. 6399 gives about 16381 and
// fits.
constexpr int MinMultiplierPercent = -6400, MaxMultiplierPercent = 6399;
constexpr int MinAddTerm = -16384, MaxAddTerm = 16383;

// The upper end is excluded because 16384 * 65536 is 2^30, one more than a signed 31-bit field
// holds; -16384 still fits. A NaN fails both comparisons and is refused.
bool withinScale(float v) {
    return v >= -MaxScale && v < MaxScale;
}

// In twips, as the single-precision value is written: 53687091 pixels is already 53687092 as a float.
bool withinTranslation(float v) {
    // The product is taken in double, as a float could round a value just past the limit back onto
    // it. Infinities and NaN fail here too.
    return double(v) * 20 >= -MaxTwips && double(v) * 20 <= MaxTwips;
}

// Goes through float because the size is handed on as a Size of floats. 53687091 * 20 would fit as
// an integer, but its float 53687092 gives 1073741840 twips, over the limit of 1073741823, so it
// is refused.
bool withinStageSize(int v) {
    return v >= 1 && double(float(v)) * 20 <= MaxTwips;
}

// Two decimals at most, as the fields are compared in hundredths of a pixel.
QString pixels(float v) {
    QString text = QString::number(double(v), 'f', 2);
    // Two decimals are printed, so the point stops this loop before it reaches whole digits:
    // "100.00" becomes "100." and then "100", and "12.50" becomes "12.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative such as -0.001 prints as "-0.00", which the steps above cut to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Puts a shown value and the exact one on the same footing: bounds of 10.333 are shown as 10.33,
// and both give 1033, so leaving the field untouched does not count as an edit.
long hundredths(float v) {
    return lroundf(v * 100);
}

// Stops at end, so empty or all-blank text yields end itself, which the parsers then treat as no
// number. std::from_chars does not skip leading blanks, so floatValue depends on this.
const char *skipSpace(const char *p, const char *end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
        ++p;
    return p;
}

} // namespace

VRNPlacementInspectorController &VRNPlacementInspectorController::sharedPlacementInspectorController() {
    // A static pointer, not a static object: no destructor runs for it at exit, when the
    // QApplication that widgets need may already be gone.
    static auto *shared = new VRNPlacementInspectorController;
    return *shared;
}

// Defined here and not in the header, because the unique_ptr to Ui::PlacementInspector needs the
// complete type, which only the ui header included above provides.
VRNPlacementInspectorController::VRNPlacementInspectorController() = default;

VRNPlacementInspectorController::~VRNPlacementInspectorController() {
    // The window has no parent widget to delete it. The colour dialog and the fields are its
    // children and go with it.
    delete _window;
}

QWidget *VRNPlacementInspectorController::window() {
    loadWindow();
    return _window;
}

void VRNPlacementInspectorController::setFloatingPanel(bool floating) {
    if (!_window || isFloatingPanel() == floating)
        return;
    // Read before the flag changes, since the window reports itself hidden afterwards. A panel
    // that was closed stays closed.
    const bool visible = _window->isVisible();
    _window->setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // A change of flags hides the window.
    if (visible)
        _window->show();
}

bool VRNPlacementInspectorController::isFloatingPanel() const {
    return _window && _window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Empty until the window is loaded, otherwise the object name of the current page; the mark
// setters compare it to decide whether a mark applies.
QString VRNPlacementInspectorController::face() const {
    return _ui ? _ui->tabView->currentWidget()->objectName() : QString();
}

// Does its work once; later calls return at the first test. The controls must exist before the
// signals are connected, and the follower comes last because its callbacks lead to code that uses
// them.
void VRNPlacementInspectorController::loadWindow() {
    if (_window)
        return;
    _window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    _ui = std::make_unique<Ui::PlacementInspector>();
    _ui->setupUi(_window);
    restoreWindowFrame(_window, AutosaveName);
    _window->installEventFilter(this);
    _colorPanel = new QColorDialog(_window);
    connect(_colorPanel, &QColorDialog::colorSelected, this, [this](const QColor &color) {
        // The well's colour is stored first, because movieInfoChanged reads the new colour from it
        // and not from the dialog.
        setWellColor(color);
        movieInfoChanged(_ui->movieBackgroundColor);
    });
    connect(_ui->movieBackgroundColor, &QToolButton::clicked, this, [this] {
        _colorPanel->setCurrentColor(_wellColor);
        _colorPanel->show();
        _colorPanel->raise();
    });
    // editingFinished also comes when a field merely loses the focus, so the handlers compare with
    // the present value before they change anything.
    for (QLineEdit *field : {_ui->movieWidth, _ui->movieHeight, _ui->movieFrameRate})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { movieInfoChanged(field); });
    // clicked is emitted for the user's clicks and not for setChecked, so filling the boxes in
    // updateMovieInfo does not loop back as an edit.
    for (QCheckBox *box : {_ui->movieOptionCompress, _ui->movieOptionDebug, _ui->movieOptionProtect})
        connect(box, &QCheckBox::clicked, this, [this, box] { movieInfoChanged(box); });
    // activated likewise reports a user's choice only; rebuilding the list and setting its index
    // in updateMovieInfo do not trigger it.
    connect(_ui->movieVersion, &QComboBox::activated, this, [this] { movieInfoChanged(_ui->movieVersion); });
    for (QLineEdit *field : {_ui->xTextField, _ui->yTextField, _ui->wTextField, _ui->hTextField})
        connect(field, &QLineEdit::editingFinished, this, &VRNPlacementInspectorController::placementInfoChanged);
    for (QLineEdit *field : {_ui->multRTextField, _ui->multGTextField, _ui->multBTextField, _ui->multATextField,
                             _ui->addRTextField, _ui->addGTextField, _ui->addBTextField, _ui->addATextField})
        connect(field, &QLineEdit::editingFinished, this, &VRNPlacementInspectorController::colorTransformInfoChanged);
    // A committed value leaves its field unmodified, and Undo then goes to the document (VRNAppDelegate).
    for (QLineEdit *field : _window->findChildren<QLineEdit *>())
        connect(field, &QLineEdit::editingFinished, field, [field] { field->setModified(false); });
    // Undo in the panel undoes the main window's document: the application's actions serve it while a panel is
    // active.
    if (VRNAppDelegate *delegate = VRNAppDelegate::current())
        _window->addActions({delegate->actions().undo, delegate->actions().redo});
    // On a change of main window both marks are attempted, and the setters drop the one that does
    // not belong to the face shown.
    _follower = new MainWindowFollower(
        this,
        [this](VRNWindowController *window) {
            setMainWindow(window);
            setMovieInfoNeedsUpdate(true);
            setPlacementInfoNeedsUpdate(true);
        },
        [this] { windowDidUpdate(); });
    // Attaches to the window that is main already; the callback above serves the later changes.
    setMainWindow(_follower->mainWindow());
}

bool VRNPlacementInspectorController::eventFilter(QObject *watched, QEvent *event) {
    // The frame is stored each time the panel hides. The event is not consumed: it goes on to the
    // base class and the window.
    if (watched == _window && event->type() == QEvent::Hide)
        saveWindowFrame(_window, AutosaveName);
    return QObject::eventFilter(watched, event);
}

// Moves the panel's subscriptions to another window. The old connections are cut before the null
// test, so that with no main window the previous document no longer marks the movie face.
void VRNPlacementInspectorController::setMainWindow(VRNWindowController *window) {
    _windowController = window;
    disconnect(_documentConnection);
    disconnect(_revertConnection);
    if (!window)
        return;
    _documentConnection = connect(window->document(), &VRNDocument::movieInfoNeedsUpdate, this,
                                  [this] { setMovieInfoNeedsUpdate(true); });
    // A revert reads the header anew.
    _revertConnection =
        connect(window->document(), &VRNDocument::movieReplaced, this, [this] { setMovieInfoNeedsUpdate(true); });
    // Every redraw stores new bounds on the placements the stage drew.
    window->stageView()->renderer().setPlacementInfoNeedsUpdate([inspector = QPointer(this)] {
        if (inspector)
            inspector->setPlacementInfoNeedsUpdate(true);
    });
}

void VRNPlacementInspectorController::showMovieInfo() {
    loadWindow();
    // Set directly, because setMovieInfoNeedsUpdate refuses the mark while the placement face is
    // shown, and this call is meant to leave that face.
    _movieInfoNeedsUpdate = true;
    _follower->setNeedsUpdate();
    bringToFront(_window);
}

void VRNPlacementInspectorController::showPlacementInfo() {
    loadWindow();
    // Set directly for the same reason as in showMovieInfo: the setter would refuse it on the
    // movie face.
    _placementInfoNeedsUpdate = true;
    _follower->setNeedsUpdate();
    bringToFront(_window);
}

// Refused on the placement face: windowDidUpdate gives the movie mark precedence, so a change to
// the header would otherwise pull the user away from the selected instance.
void VRNPlacementInspectorController::setMovieInfoNeedsUpdate(bool flag) {
    if (!_ui || flag == _movieInfoNeedsUpdate || face() == QLatin1String("PLACEMENTINFO"))
        return;
    _movieInfoNeedsUpdate = flag;
    if (flag)
        _follower->setNeedsUpdate();
}

// Refused on the movie face, so that a redraw of the stage does not replace it. Redraws can come
// in quick succession; once the mark is set, further calls return before they reach the follower.
void VRNPlacementInspectorController::setPlacementInfoNeedsUpdate(bool flag) {
    if (!_ui || _placementInfoNeedsUpdate || face() == QLatin1String("MOVIEINFO"))
        return;
    _placementInfoNeedsUpdate = flag;
    if (flag)
        _follower->setNeedsUpdate();
}

void VRNPlacementInspectorController::updateIfNeeded() {
    // There is no follower until the window is loaded, and so nothing to update.
    if (_follower)
        _follower->updateIfNeeded();
}

VRNDocument *VRNPlacementInspectorController::document() const {
    // The controller is held by a QPointer, which turns null when the window controller is
    // deleted; callers must be ready for a null document and movie.
    return _windowController ? _windowController->document() : nullptr;
}

SWFMovie *VRNPlacementInspectorController::movie() const {
    VRNDocument *d = document();
    return d ? d->mainMovie() : nullptr;
}

// Counts the selected entries of the display list and keeps the object of the first. The out
// pointer must not be null. It holds a placement when the result is One, so callers test the
// result before they use it.
VRNPlacementInspectorController::Selection
VRNPlacementInspectorController::selection(std::shared_ptr<PlaceObject> *place) const {
    if (!_windowController)
        return Selection::None;
    int count = 0;
    for (const auto &entry : _windowController->stageView()->currentDisplayList())
        if (entry->selected() && ++count == 1)
            *place = std::dynamic_pointer_cast<PlaceObject>(entry->object());
    if (count == 1 && *place)
        return Selection::One;
    place->reset();
    return count == 0 ? Selection::None : Selection::Several;
}

void VRNPlacementInspectorController::showFace(const char *name) {
    // Pages are found by object name, so these names must match the form. An unknown name leaves
    // the current page in place.
    if (auto *page = _ui->tabView->findChild<QWidget *>(QLatin1String(name)))
        _ui->tabView->setCurrentWidget(page);
}

void VRNPlacementInspectorController::windowDidUpdate() {
    if (!_ui)
        return;
    if (_movieInfoNeedsUpdate) {
        // Both marks are cleared, or a pending placement mark would replace the movie face at the
        // next update. They are cleared before the filling, so a mark set during it is kept for
        // another round.
        _movieInfoNeedsUpdate = _placementInfoNeedsUpdate = false;
        _window->setWindowTitle(tr("Movie Info"));
        showFace("MOVIEINFO");
        updateMovieInfo();
    } else if (_placementInfoNeedsUpdate) {
        _placementInfoNeedsUpdate = false;
        _window->setWindowTitle(tr("Placement Info"));
        if (!movie()) {
            showFace("EMPTY");
            return;
        }
        updatePlacementInfo();
    }
}

// Copies the header into the controls, or disables and empties them without a movie. The signals
// connected in loadWindow are not emitted by these setters, so nothing is written back to the
// document.
void VRNPlacementInspectorController::updateMovieInfo() {
    SWFMovie *m = movie();
    QWidget *controls[] = {_ui->movieWidth,       _ui->movieHeight,       _ui->movieBackgroundColor,
                           _ui->movieVersion,     _ui->movieFrameRate,    _ui->movieOptionCompress,
                           _ui->movieOptionDebug, _ui->movieOptionProtect};
    for (QWidget *control : controls)
        control->setEnabled(m);
    if (!m) {
        // No values to show or edit without a document window.
        for (QLineEdit *field : {_ui->movieWidth, _ui->movieHeight, _ui->movieFrameRate})
            field->clear();
        _ui->movieVersion->clear();
        setWellColor(QColor());
        return;
    }
    _ui->movieWidth->setText(QString::number(m->width()));
    _ui->movieHeight->setText(QString::number(m->height()));
    // A movie without a background-colour tag has no colour to change.
    auto background = m->backgroundColor();
    _ui->movieBackgroundColor->setEnabled(background.has_value());
    // Without a colour the well gets an invalid QColor, which shows as a transparent swatch and
    // which movieInfoChanged ignores.
    setWellColor(background ? QColor::fromRgbF(background->red, background->green, background->blue) : QColor());
    _zezazVersion = document()->loadedVersion();
    _ui->movieVersion->clear();
    // Offers the loaded version up to 9, and at least one entry: a movie read as 6 offers 6, 7, 8
    // and 9, one read as 11 offers only 11. An entry's index plus _zezazVersion is its version,
    // which movieInfoChanged and setOptionCompress rely on.
    for (int v = _zezazVersion; v <= std::max(_zezazVersion, 9); ++v)
        _ui->movieVersion->addItem(QStringLiteral("Zezaz Player %1").arg(v));
    // A movie read as 6 and now at 8 selects index 2. A version outside the list selects nothing.
    int index = m->version() - _zezazVersion;
    _ui->movieVersion->setCurrentIndex(index >= 0 && index < _ui->movieVersion->count() ? index : -1);
    _ui->movieFrameRate->setText(QString::number(double(m->frameRate())));
    _ui->movieOptionProtect->setChecked(m->shouldProtect());
    _ui->movieOptionDebug->setChecked(m->shouldEnableDebug());
    _ui->movieOptionCompress->setEnabled(m->version() > 5);
    _ui->movieOptionCompress->setChecked(m->shouldCompress());
}

// Requires a movie, which windowDidUpdate has checked: the definition lookup below uses it without
// a test.
void VRNPlacementInspectorController::updatePlacementInfo() {
    std::shared_ptr<PlaceObject> place;
    switch (selection(&place)) {
    case Selection::None:
        showFace("EMPTY");
        _ui->emptyMessage->setText(tr("No Selection"));
        return;
    case Selection::Several:
        showFace("EMPTY");
        _ui->emptyMessage->setText(tr("Multiple Selection"));
        return;
    case Selection::One:
        break;
    }
    showFace("PLACEMENTINFO");
    const QList<QLineEdit *> fields{_ui->xTextField,     _ui->yTextField,     _ui->wTextField,     _ui->hTextField,
                                    _ui->multRTextField, _ui->multGTextField, _ui->multBTextField, _ui->multATextField,
                                    _ui->addRTextField,  _ui->addGTextField,  _ui->addBTextField,  _ui->addATextField};
    // A negative id means that the placement names no character. The fields show "--" and are
    // disabled, and the edit handlers refuse such a placement as well.
    if (place->characterId() < 0) {
        _ui->symbolImage->clear();
        _ui->instanceOf->setText(QString());
        _ui->instanceName->setText(QStringLiteral("<instance name>"));
        _ui->instanceOf->setEnabled(false);
        _ui->instanceName->setEnabled(false);
        for (QLineEdit *field : fields) {
            field->setText(QStringLiteral("--"));
            field->setEnabled(false);
        }
        return;
    }
    // A definition that is not a SWFSymbol gives null here, and the icon is then left blank.
    auto *symbol = dynamic_cast<SWFSymbol *>(movie()->definitionWithID(place->characterId()));
    _ui->symbolImage->setPixmap(symbol ? viewerImage(QString::fromStdString(symbol->icon())) : QPixmap());
    _ui->instanceOf->setText(QStringLiteral("Symbol %1").arg(place->characterId()));
    _ui->instanceOf->setEnabled(true);
    // The kind is tested first, so the name is asked for only on a PlaceObject2 placement; an
    // unnamed one shows the disabled placeholder.
    bool named = place->isKindOfType(TagCode::PlaceObject2) && place->instanceName();
    _ui->instanceName->setText(named ? QStringLiteral("<%1>").arg(QString::fromStdString(*place->instanceName()))
                                     : QStringLiteral("<instance name>"));
    _ui->instanceName->setEnabled(named);
    // Needed after a placement without a character, which left the fields disabled.
    for (QLineEdit *field : fields)
        field->setEnabled(true);
    fillGeometry(*place);
    fillColorTransform(*place);
}

// Writes the fields and the _cur values from the same bounds, so that placementInfoChanged can
// tell an edit from an untouched field. It also serves to put the old values back after refused
// input.
void VRNPlacementInspectorController::fillGeometry(const PlaceObject &place) {
    const Rect &b = place.bounds();
    _ui->xTextField->setText(pixels(b.origin.x));
    _ui->yTextField->setText(pixels(b.origin.y));
    _ui->wTextField->setText(pixels(b.size.width));
    _ui->hTextField->setText(pixels(b.size.height));
    _curX = hundredths(b.origin.x);
    _curY = hundredths(b.origin.y);
    _curW = hundredths(b.size.width);
    _curH = hundredths(b.size.height);
}

void VRNPlacementInspectorController::fillColorTransform(const PlaceObject &place) {
    const auto &t = place.colorTransform();
    // A multiplier of 0.5 is shown as "50%"; intValue stops at the percent sign and reads 50
    // again.
    auto mult = [&](float v) { return t ? QStringLiteral("%1%").arg(lroundf(v * 100)) : QStringLiteral("100"); };
    auto add = [&](int v) { return QString::number(t ? v : 0); };
    SWFColorTransform c = t.value_or(SWFColorTransform());
    _ui->multRTextField->setText(mult(c.rMult()));
    _ui->multGTextField->setText(mult(c.gMult()));
    _ui->multBTextField->setText(mult(c.bMult()));
    _ui->multATextField->setText(mult(c.aMult()));
    _ui->addRTextField->setText(add(c.rAdd()));
    _ui->addGTextField->setText(add(c.gAdd()));
    _ui->addBTextField->setText(add(c.bAdd()));
    _ui->addATextField->setText(add(c.aAdd()));
}

// Keeps the colour as well as drawing it: the picker opens with _wellColor and movieInfoChanged
// compares it with the movie's.
void VRNPlacementInspectorController::setWellColor(const QColor &color) {
    _wellColor = color;
    QPixmap swatch(32, 14);
    swatch.fill(color.isValid() ? color : QColor(Qt::transparent));
    _ui->movieBackgroundColor->setIcon(swatch);
    _ui->movieBackgroundColor->setIconSize(swatch.size());
}

// Works from the pop-up's choice, not from the movie, as it runs before the document is told of
// the new version. With a list starting at 4, index 1 is version 5 and disables the box, index 2
// is version 6 and enables it. No choice, index -1, disables it.
void VRNPlacementInspectorController::setOptionCompress() {
    // Compressed movies start with version 6.
    _ui->movieOptionCompress->setEnabled(_ui->movieVersion->currentIndex() >= 0 &&
                                         _zezazVersion + _ui->movieVersion->currentIndex() > 5);
}

// One handler for the header's controls, told apart by sender. Each branch calls the document only
// when the value differs from the movie's, so leaving a field without an edit changes nothing.
void VRNPlacementInspectorController::movieInfoChanged(QObject *sender) {
    VRNDocument *d = document();
    SWFMovie *m = movie();
    if (!m || !_ui)
        return;
    if (sender == _ui->movieVersion) {
        setOptionCompress();
        int index = _ui->movieVersion->currentIndex();
        if (index >= 0 && _zezazVersion + index != m->version())
            d->setMovieVersion(_zezazVersion + index);
    } else if (sender == _ui->movieWidth || sender == _ui->movieHeight) {
        // Width and height form one size, so both are read whichever was edited, and one bad value
        // puts both fields back.
        std::optional<int> w = intValue(_ui->movieWidth->text()), h = intValue(_ui->movieHeight->text());
        if (!w || !h || !withinStageSize(*w) || !withinStageSize(*h)) {
            _ui->movieWidth->setText(QString::number(m->width()));
            _ui->movieHeight->setText(QString::number(m->height()));
            return;
        }
        Size size{float(*w), float(*h)};
        if (size != m->size())
            d->setMovieSize(size);
    } else if (sender == _ui->movieBackgroundColor) {
        auto old = m->backgroundColor();
        QColor c = _wellColor;
        // Compared as 8-bit channels, the precision of the picker's result, so that float rounding
        // alone is not taken for a new colour. A movie without a colour is left without one.
        if (old && c.isValid() && c.rgb() != QColor::fromRgbF(old->red, old->green, old->blue).rgb())
            d->setMovieBackgroundColor(Color{c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f, 1});
    } else if (sender == _ui->movieFrameRate) {
        std::optional<float> rate = floatValue(_ui->movieFrameRate->text());
        // Written as a negated range so that a NaN would also be refused. An entry such as
        // "1e400", which floatValue returns as infinity, ends here and the old rate is shown
        // again.
        if (!rate || !(*rate >= 0 && *rate <= MaxFrameRate)) {
            _ui->movieFrameRate->setText(QString::number(double(m->frameRate())));
            return;
        }
        if (*rate != m->frameRate())
            d->setMovieFrameRate(*rate);
    } else if (sender == _ui->movieOptionProtect) {
        if (_ui->movieOptionProtect->isChecked() != m->shouldProtect())
            d->setMovieShouldProtect(_ui->movieOptionProtect->isChecked());
    } else if (sender == _ui->movieOptionDebug) {
        if (_ui->movieOptionDebug->isChecked() != m->shouldEnableDebug())
            d->setMovieShouldEnableDebug(_ui->movieOptionDebug->isChecked());
    } else if (sender == _ui->movieOptionCompress) {
        if (_ui->movieOptionCompress->isChecked() != m->shouldCompress())
            d->setMovieShouldCompress(_ui->movieOptionCompress->isChecked());
    }
}

// Reads the four fields together, checks them, and turns the difference from the present bounds
// into a new matrix for the placement. Position changes the translation, size scales the matrix.
void VRNPlacementInspectorController::placementInfoChanged() {
    if (!_ui)
        return;
    const std::array<QLineEdit *, 4> fields{_ui->xTextField, _ui->yTextField, _ui->wTextField, _ui->hTextField};
    std::array<float, 4> v{};
    bool numbers = true;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::optional<float> value = floatValue(fields[i]->text());
        // One unreadable field spoils the whole set. The 0 stored for it is never applied, because
        // the range loop below tests this flag and refills the fields.
        numbers = numbers && value;
        v[i] = value.value_or(0);
    }
    // Sizes are at least one pixel.
    for (size_t i : {size_t(2), size_t(3)})
        if (numbers && v[i] < 1.0f) {
            fields[i]->setText(QStringLiteral("1"));
            v[i] = 1;
        }
    std::shared_ptr<PlaceObject> place;
    if (selection(&place) != Selection::One || place->characterId() < 0)
        return;
    for (float f : v)
        if (!numbers || !withinTranslation(f)) {
            fillGeometry(*place);
            return;
        }
    // Compared at the precision the fields show, so digits lost in the display do not count as a
    // move or a resize.
    long x = hundredths(v[0]), y = hundredths(v[1]), w = hundredths(v[2]), h = hundredths(v[3]);
    if (x != _curX || y != _curY || w != _curW || h != _curH) {
        const Rect &b = place->bounds();
        // Starts from the present matrix so that the change adds to it. Widening bounds of 50 to
        // 100 gives sx = 2 and doubles m11 and m21; the height does the same to m12 and m22.
        AffineTransformStruct m = place->transform().value_or(AffineTransform()).transformStruct();
        // A side without extent cannot be scaled to a size: that column stays as it is.
        if (b.size.width != 0) {
            float sx = v[2] / b.size.width;
            m.m11 *= sx;
            m.m21 *= sx;
        }
        if (b.size.height != 0) {
            float sy = v[3] / b.size.height;
            m.m12 *= sy;
            m.m22 *= sy;
        }
        // The difference is added, not the typed value assigned, as the corner of the bounds need
        // not lie at the translation: moving x from 10 to 15 turns a tX of 30 into 35.
        m.tX += v[0] - b.origin.x;
        m.tY += v[1] - b.origin.y;
        // Valid fields can still give a matrix that cannot be written: bounds 0.05 wide set to
        // 1000 scale by about 20000, beyond 16384. The placement is then left alone and its old
        // values return.
        if (!withinScale(m.m11) || !withinScale(m.m12) || !withinScale(m.m21) || !withinScale(m.m22) ||
            !withinTranslation(m.tX) || !withinTranslation(m.tY)) {
            fillGeometry(*place);
            return;
        }
        setObject(place, AffineTransform(m));
    }
    // The applied values become the new baseline, so a second editingFinished with the same text
    // does not scale or move the instance again.
    _curX = x;
    _curY = y;
    _curW = w;
    _curH = h;
}

// Reads the eight fields as one transform: multipliers in whole percent, add terms as plain
// integers. One unreadable or out-of-range field restores all eight.
void VRNPlacementInspectorController::colorTransformInfoChanged() {
    if (!_ui)
        return;
    std::shared_ptr<PlaceObject> place;
    if (selection(&place) != Selection::One || place->characterId() < 0)
        return;
    std::optional<int> mult[4], add[4];
    int i = 0;
    for (QLineEdit *field : {_ui->multRTextField, _ui->multGTextField, _ui->multBTextField, _ui->multATextField})
        mult[i++] = intValue(field->text());
    i = 0;
    for (QLineEdit *field : {_ui->addRTextField, _ui->addGTextField, _ui->addBTextField, _ui->addATextField})
        add[i++] = intValue(field->text());
    // The tests for a value come first and matter: an empty optional compares less than any
    // number, and the values are dereferenced below.
    for (int k = 0; k < 4; ++k)
        if (!mult[k] || !add[k] || mult[k] < MinMultiplierPercent || mult[k] > MaxMultiplierPercent ||
            add[k] < MinAddTerm || add[k] > MaxAddTerm) {
            fillColorTransform(*place);
            return;
        }
    SWFColorTransformStruct s;
    // Percent back to a factor: 150 becomes 1.5.
    s.rMultTerm = float(*mult[0] / 100.0);
    s.gMultTerm = float(*mult[1] / 100.0);
    s.bMultTerm = float(*mult[2] / 100.0);
    s.aMultTerm = float(*mult[3] / 100.0);
    s.rAddTerm = *add[0];
    s.gAddTerm = *add[1];
    s.bAddTerm = *add[2];
    s.aAddTerm = *add[3];
    SWFColorTransform t;
    t.setColorTransformStruct(s);
    // A placement without a colour transform shows the identity.
    if (!t.isEqualToColorTransform(place->colorTransform().value_or(SWFColorTransform())))
        setObject(place, t);
}

void VRNPlacementInspectorController::setObject(const std::shared_ptr<PlaceObject> &place,
                                                const AffineTransform &transform) {
    // A document is only found through _windowController, so that pointer is not null inside the
    // branch.
    if (VRNDocument *d = document())
        d->setObject(place, transform, true, _windowController->currentTimeline());
}

void VRNPlacementInspectorController::setObject(const std::shared_ptr<PlaceObject> &place,
                                                const SWFColorTransform &colorTransform) {
    if (VRNDocument *d = document())
        d->setObject(place, colorTransform, true, _windowController->currentTimeline());
}

// Reads blanks, one optional sign and then digits, and ignores what follows: "12.7" is 12. Empty
// text, a lone sign or a leading letter gives none.
std::optional<int> VRNPlacementInspectorController::intValue(const QString &text) {
    QByteArray bytes = text.toUtf8();
    const char *p = skipSpace(bytes.constData(), bytes.constData() + bytes.size());
    const char *end = bytes.constData() + bytes.size();
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    if (p == end || *p < '0' || *p > '9')
        return std::nullopt;
    // Capped at INT_MAX + 1 after each digit, so any number of digits cannot overflow the long
    // long. The extra one lets "-99999999999" reach INT_MIN; the positive case is cut to INT_MAX
    // by the clamp at the end.
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = std::min<long long>(value * 10 + (*p - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Uses std::from_chars, so the decimal separator is a point whatever the locale, and text after
// the number is ignored. A leading plus is skipped by hand because from_chars does not accept one.
std::optional<float> VRNPlacementInspectorController::floatValue(const QString &text) {
    QByteArray bytes = text.toUtf8();
    const char *end = bytes.constData() + bytes.size();
    const char *p = skipSpace(bytes.constData(), end);
    if (p < end && *p == '+')
        ++p;
    float value = 0;
    std::errc error = std::from_chars(p, end, value, std::chars_format::general).ec;
    if (error == std::errc::result_out_of_range) {
        // Too large, or too close to zero, for a float.
        double wide = 0;
        // The same text is tried as a double: "1e-50" is too small for a float but readable this
        // way, and narrows to 0.
        if (std::from_chars(p, end, wide, std::chars_format::general).ec == std::errc())
            return float(wide);
        // Out of range even for a double, and the error code does not say at which end. A negative
        // exponent decides: "1e-400" gives 0, "-1e400" negative infinity, which the callers' range
        // checks refuse.
        bool tiny = std::string_view(p, size_t(end - p)).find("e-") != std::string_view::npos ||
                    std::string_view(p, size_t(end - p)).find("E-") != std::string_view::npos;
        return tiny ? 0.0f : (*p == '-' ? -HUGE_VALF : HUGE_VALF);
    }
    // Only decimal numbers: no infinities or NaN spelled out.
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

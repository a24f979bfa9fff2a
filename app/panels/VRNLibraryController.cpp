/*
 * Runs the library panel: a table of the main movie's symbols and a set of tabs that detail the
 * selected row. setMainWindow takes a document window and hands its movie's library to setSymbols,
 * which fills the table model. A selection change only marks the MainWindowFollower, whose update
 * calls refreshDetails; that clears the tabs, then picks a show method by the row's dynamic type.
 * Identifier and URL edits, like exports, go to the document of the current window. Playback
 * shares one _sound, which is stopped before the window or the details change. loadWindow must
 * have run before code that uses _ui or _model unchecked.
 */
#include "app/panels/VRNLibraryController.h"

#include "app/document/VRNDocument.h"
#include "app/document/VRNStageInstanceView.h"
#include "app/document/VRNWindowController.h"
#include "app/outline/ImageAndTextCell.h"
#include "app/outline/ViewerImages.h"
#include "app/panels/LibraryTableModel.h"
#include "app/panels/MainWindowFollower.h"
#include "app/panels/PreviewView.h"
#include "app/panels/SoundPlayer.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/WindowPlacement.h"
#include "app/stage/QPainterCanvas.h"
#include "app/stage/VRNStageView.h"
#include "model/ImportAssets.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/video/DefineVideoStream.h"
#include "ui_Library.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

namespace {

// Restoring and saving the window frame must use the same key, or the saved position is never
// found again.
const QString kAutosaveName = QStringLiteral("Library");

// The detail fields' number formats: "0.000 kHz", "0.000 kB", "0 px".
QString withUnit(double value, int decimals, const char *unit) {
    // Fixed notation keeps trailing zeros: 44.1 with three decimals and "kHz" gives "44.100 kHz".
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + QLatin1String(unit);
}

// An absent string shows the same as an empty one: a blank field.
QString text(const std::optional<std::string> &s) {
    return s ? QString::fromStdString(*s) : QString();
}

// fromRgbF takes fractions, so a component of 1.0 is full intensity, not 255.
QColor qColor(const Color &c) {
    return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}

// An unlisted ID gives an empty string, not null, so showVideo can wrap the result without a check
// and the field stays blank.
const char *codecName(int codecID) {
    switch (codecID) {
    case 2:
        return "Sorenson H.263";
    case 3:
        return "Screen video";
    case 4:
        return "VP6 video";
    case 5:
        return "VP6 video with alpha channel";
    default:
        return "";
    }
}

// The align value is the index into the array, so the order of the names matters: 2 gives the
// center image. Outside 0 to 3 the result is null, and showEditText then leaves the icon cleared.
const char *alignmentImage(int align) {
    static const char *const images[] = {"align_left.tif", "align_right.tif", "align_center.tif", "align_justify.tif"};
    return align >= 0 && align < 4 ? images[align] : nullptr;
}

} // namespace

VRNLibraryController &VRNLibraryController::sharedLibraryController() {
    // Built on the first call and held by a plain pointer, so static destruction at exit does not
    // tear down widgets after the application object is gone.
    static auto *shared = new VRNLibraryController;
    return *shared;
}

// Defined here, where ui_Library.h has made Ui::Library a complete type, which the owning _ui
// pointer needs to delete it.
VRNLibraryController::~VRNLibraryController() = default;

// Each call also compares the application delegate, so the follower is rebuilt here if the
// delegate has changed since the last call.
QWidget *VRNLibraryController::window() {
    loadWindow();
    followMainWindow();
    return _window;
}

void VRNLibraryController::showWindow() {
    bringToFront(window());
    _window->activateWindow();
}

// Null until the window has been loaded; asking for the table does not load it.
QTableView *VRNLibraryController::libraryTableView() const {
    return _ui ? _ui->libraryTableView : nullptr;
}

// Builds the form and its connections once; later calls return at once, so setMainWindow and
// setSymbols can call it without checking.
void VRNLibraryController::loadWindow() {
    if (_window)
        return;
    // An ordinary window: the library does not float above the documents.
    _window = new QWidget(nullptr, Qt::Window);
    _ui = std::make_unique<Ui::Library>();
    _ui->setupUi(_window);
    // Comes after setupUi, which may give the window the form's own size and would undo a restored
    // frame.
    restoreWindowFrame(_window, kAutosaveName);
    _window->installEventFilter(this);
    // The row's kind picks the tab; there is nothing to choose between.
    _ui->tabView->tabBar()->hide();
    _ui->splitView->setChildrenCollapsible(true);

    QTableView *table = _ui->libraryTableView;
    _model = new LibraryTableModel(this);
    // The handler looks up _windowController when an edit happens, not when it is installed, so an
    // edit reaches the document that is current at that moment. With no window the edit is
    // dropped.
    _model->setEditHandler([this](SWFSymbol *symbol, LibraryTableModel::Field field, const std::string &value) {
        VRNDocument *document = _windowController ? _windowController->document() : nullptr;
        if (!document)
            return;
        if (field == LibraryTableModel::Field::Identifier)
            document->setIdentifier(value, symbol);
        else
            document->setUrl(value, symbol);
    });
    table->setModel(_model);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted with the table.
    table->setItemDelegate(new ImageAndTextCell(table));
    table->verticalHeader()->hide();
    QHeaderView *header = table->horizontalHeader();
    // Narrow enough that the four columns fit the panel's width; the URL takes what is left.
    header->setDefaultSectionSize(72);
    header->setStretchLastSection(true);
    // These three columns start at 204 pixels together; the stretched last section fills the rest.
    header->resizeSection(LibraryTableModel::TypeColumn, 48);
    header->resizeSection(LibraryTableModel::IDColumn, 56);
    header->resizeSection(LibraryTableModel::IdentifierColumn, 100);
    // No order until a header is clicked: the rows come as the library gives them.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the indicator's column, so the indicator has to be
    // cleared first or the rows would lose the library's order.
    table->setSortingEnabled(true);
    // setModel gives the view a new selection model, so this connection must be made after it. The
    // slot only marks the details as stale.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VRNLibraryController::setNeedsUpdate);
    // The clicked index is ignored: openTimeline works from the selected row.
    connect(table, &QAbstractItemView::doubleClicked, this, &VRNLibraryController::openTimeline);

    connect(_ui->imageExportButton, &QPushButton::clicked, this, &VRNLibraryController::exportImage);
    connect(_ui->soundExportButton, &QPushButton::clicked, this, &VRNLibraryController::exportSound);
    connect(_ui->shapeExportButton, &QPushButton::clicked, this, &VRNLibraryController::exportShape);
    connect(_ui->videoExportButton, &QPushButton::clicked, this, &VRNLibraryController::exportVideo);
    // One button plays and stops.
    connect(_ui->soundPlayButton, &QPushButton::clicked, this, [this] {
        if (_sound && _sound->isPlaying())
            stopSound();
        else
            playSound();
    });
    connect(_ui->fontSlider, &QSlider::valueChanged, this, &VRNLibraryController::setGlyphPreview);
    // The flags are shown, not changed.
    for (QWidget *flag : {static_cast<QWidget *>(_ui->textSelectable), static_cast<QWidget *>(_ui->textShowBorder),
                          static_cast<QWidget *>(_ui->textRenderAsHTML), static_cast<QWidget *>(_ui->textAlignment)})
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
    resetPlayButtonForSoundStopState();
    // Nothing is selected yet, so this blanks the fields, disables the export and play buttons and
    // opens the EMPTY tab.
    refreshDetails();
}

// Keeps one follower per application delegate. With the same delegate the existing follower stays;
// otherwise the old one is deleted before its replacement is made.
void VRNLibraryController::followMainWindow() {
    VRNAppDelegate *delegate = VRNAppDelegate::current();
    if (_follower && _followedDelegate == delegate)
        return;
    delete _follower;
    _followedDelegate = delegate;
    // The first callback switches windows, the second redraws the details. _follower must be
    // assigned before setMainWindow is called below, because setNeedsUpdate does nothing without
    // it.
    _follower = new MainWindowFollower(
        this,
        [this](VRNWindowController *window) {
            // A sound from the previous movie would otherwise play on after its row has left the
            // table.
            stopSound();
            setMainWindow(window);
        },
        [this] { refreshDetails(); });
    // Without a running application there is no main window to take.
    if (delegate)
        setMainWindow(_follower->mainWindow());
}

// Saves the frame when the window closes or is merely hidden. The event is only observed; the base
// class result lets it go on to the window.
bool VRNLibraryController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _window && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        saveWindowFrame(_window, kAutosaveName);
    return QObject::eventFilter(watched, event);
}

void VRNLibraryController::setMainWindow(VRNWindowController *window) {
    loadWindow();
    // Without this, a revert in the former document would still reach the panel. The lambda below
    // calls this method again, so connections would also double with each revert: one, two, four.
    disconnect(_movieReplaced);
    _windowController = window;
    VRNDocument *document = window ? window->document() : nullptr;
    // A revert replaces the movie and with it the library.
    if (document)
        _movieReplaced = connect(document, &VRNDocument::movieReplaced, this, [this] {
            stopSound();
            setMainWindow(_windowController);
        });
    // Marked before setSymbols, which can return early for an equal library; the details still
    // need a refresh, since previews and the font name come from the window.
    setNeedsUpdate();
    setSymbols(document && document->mainMovie() ? &document->mainMovie()->library() : nullptr);
}

// Fills the table from the library, or empties it for null. An equal library leaves the table
// alone, so its selection and sort order survive.
void VRNLibraryController::setSymbols(const SWFMovie::Library *library) {
    loadWindow();
    if (library && _symbols && *_symbols == *library)
        return;
    // Kept as a copy, not a pointer, so a later call can notice that the movie's library has
    // changed in place.
    _symbols = library ? std::optional(*library) : std::nullopt;
    std::vector<std::shared_ptr<SWFTag>> items;
    if (_symbols)
        for (const auto &[key, item] : *_symbols)
            items.push_back(item);
    _model->setItems(std::move(items));
    // The new rows are in library order, so the arrow left by an earlier header click would be
    // wrong.
    _ui->libraryTableView->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// Only marks the details; the redraw comes when the follower updates. Before a follower exists the
// mark is dropped.
void VRNLibraryController::setNeedsUpdate() {
    if (_follower)
        _follower->setNeedsUpdate();
}

// Carries out a marked refresh through the follower instead of calling refreshDetails directly.
void VRNLibraryController::windowDidUpdate() {
    if (_follower)
        _follower->updateIfNeeded();
}

std::shared_ptr<SWFTag> VRNLibraryController::objectAtIndex(int row) const {
    return _model ? _model->objectAtIndex(row) : nullptr;
}

// Takes the first selected row, or null without one or before the form is loaded. The table uses
// the model directly with no proxy, so a view row is also the model's row, even after sorting.
std::shared_ptr<SWFTag> VRNLibraryController::selectedObject() const {
    if (!_ui)
        return nullptr;
    // selectedRows lists a row only when all its columns are selected, so this relies on the table
    // selecting whole rows.
    QModelIndexList rows = _ui->libraryTableView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : objectAtIndex(rows.front().row());
}

QString VRNLibraryController::selectedTab() const {
    return _ui ? _ui->tabView->currentWidget()->property("identifier").toString() : QString();
}

// Pages are matched by the "identifier" property they carry, not by position, so tabs can be
// reordered in the form. An unknown identifier leaves the current tab showing. The form must be
// loaded.
void VRNLibraryController::selectTab(const QString &identifier) {
    for (int i = 0; i < _ui->tabView->count(); i++)
        if (_ui->tabView->widget(i)->property("identifier").toString() == identifier)
            _ui->tabView->setCurrentIndex(i);
}

void VRNLibraryController::clearDetails() {
    // What a refresh does not set shows nothing rather than the last row's value.
    for (QLabel *field : {_ui->imageFormat,     _ui->imageWidth,   _ui->imageHeight,        _ui->soundFrequency,
                          _ui->soundProperties, _ui->soundFormat,  _ui->soundSize,          _ui->spriteFrameCount,
                          _ui->textFontSize,    _ui->textFontName, _ui->textIndentation,    _ui->textLeftMargin,
                          _ui->textLineSpacing, _ui->textLineType, _ui->textMaxChar,        _ui->textRightMargin,
                          _ui->textType,        _ui->textVar,      _ui->fontNumberOfGlyphs, _ui->fontName,
                          _ui->videoHeight,     _ui->videoWidth,   _ui->videoNumFrames,     _ui->videoCodec,
                          _ui->emptyMessage}) {
        field->clear();
        // showStaticText disables some of these labels, and the next row may need them enabled.
        field->setEnabled(true);
    }
    for (PreviewView *view : {_ui->imagePreview, _ui->soundPreview, _ui->shapePreview, _ui->buttonPreview,
                              _ui->spritePreview, _ui->fontPreview})
        view->setImage({});
    // Buttons start disabled, and a show method enables one only when the row supports it.
    for (QPushButton *button : {_ui->imageExportButton, _ui->soundExportButton, _ui->shapeExportButton,
                                _ui->videoExportButton, _ui->soundPlayButton})
        button->setEnabled(false);
    _ui->soundPlayButton->setToolTip(QString());
    for (QAbstractButton *flag :
         {static_cast<QAbstractButton *>(_ui->textAlignment), static_cast<QAbstractButton *>(_ui->textSelectable),
          static_cast<QAbstractButton *>(_ui->textShowBorder), static_cast<QAbstractButton *>(_ui->textRenderAsHTML)})
        flag->setChecked(false);
    _ui->textAlignment->setIcon({});
    setTextColor(std::nullopt);
    // The slider keeps its value, but with no glyphs setGlyphPreview draws a blank image for any
    // position.
    _glyphs.clear();
}

// Rebuilds the details from nothing for the selected row. The casts are tried in order and the
// first match wins, so a new type that derives from one listed here must be tested before its
// base.
void VRNLibraryController::refreshDetails() {
    if (!_ui)
        return;
    stopSound();
    clearDetails();
    // The shared pointer keeps the tag alive while the raw pointers below are in use.
    std::shared_ptr<SWFTag> item = selectedObject();
    SWFTag *x = item.get();
    if (!x) {
        showEmpty();
    } else if (auto *image = dynamic_cast<SWFImage *>(x)) {
        showImage(*image);
    } else if (auto *sound = dynamic_cast<DefineSound *>(x)) {
        showSound(sound->sound());
    } else if (auto *head = dynamic_cast<SoundStreamHead *>(x)) {
        showSound(head->sound());
    } else if (auto *edit = dynamic_cast<DefineEditText *>(x)) {
        showEditText(*edit);
    } else if (auto *text = dynamic_cast<DefineText *>(x)) {
        showStaticText(*text);
    } else if (auto *shape = dynamic_cast<DefineShape *>(x)) {
        selectTab(QStringLiteral("SHAPE"));
        showThumbnail(*shape, _ui->shapePreview);
        _ui->shapeExportButton->setEnabled(true);
    } else if (auto *morph = dynamic_cast<DefineMorphShape *>(x)) {
        selectTab(QStringLiteral("SHAPE"));
        showThumbnail(*morph, _ui->shapePreview);
        _ui->shapeExportButton->setEnabled(true);
    } else if (auto *sprite = dynamic_cast<DefineSprite *>(x)) {
        selectTab(QStringLiteral("SPRITE"));
        showThumbnail(*sprite, _ui->spritePreview);
        _ui->spriteFrameCount->setText(QString::number(sprite->frameCount()));
    } else if (auto *button = dynamic_cast<DefineButton *>(x)) {
        selectTab(QStringLiteral("BUTTON"));
        showThumbnail(*button, _ui->buttonPreview);
    } else if (auto *video = dynamic_cast<DefineVideoStream *>(x)) {
        showVideo(*video);
    } else if (auto *font = dynamic_cast<DefineFont *>(x)) {
        showFont(*font);
    } else {
        showEmpty();
    }
}

void VRNLibraryController::showEmpty() {
    selectTab(QStringLiteral("EMPTY"));
    _ui->emptyMessage->setText(tr("Not Applicable"));
}

// The window's stage view does the drawing; without a window the preview stays blank, as
// clearDetails left it.
void VRNLibraryController::showThumbnail(const SWFSymbol &symbol, PreviewView *view) {
    if (_windowController)
        view->setImage(_windowController->stageView()->imageForSymbol(symbol));
}

void VRNLibraryController::showImage(const SWFImage &image) {
    selectTab(QStringLiteral("IMAGE"));
    if (image.bitmapImageRep())
        _ui->imagePreview->setImage(QPainterCanvas::qImage(*image.bitmapImageRep()));
    _ui->imageWidth->setText(withUnit(image.bitmapWidth(), 0, "px"));
    _ui->imageHeight->setText(withUnit(image.bitmapHeight(), 0, "px"));
    int format = image.bitmapFormat();
    // Format 1 is labelled JPEG, and 3, 4 and 5 lossless. Any other value leaves the label blank
    // and the export button disabled, though size and picture still show.
    if (format == 1 || format == 3 || format == 4 || format == 5) {
        _ui->imageFormat->setText(format == 1 ? QStringLiteral("JPEG") : QStringLiteral("Lossless (PNG)"));
        _ui->imageExportButton->setEnabled(true);
    }
}

// A null sound still opens the tab, with its fields blank and its buttons disabled.
void VRNLibraryController::showSound(const ZezazSound *s) {
    selectTab(QStringLiteral("SOUND"));
    if (!s)
        return;
    QSize bounds = _ui->soundPreview->size();
    if (std::optional<BitmapImageRep> waveform =
            s->previewWithSize(Size(static_cast<float>(bounds.width()), static_cast<float>(bounds.height()))))
        // A copy: the image made over the waveform's bytes would outlive them.
        _ui->soundPreview->setImage(QPainterCanvas::qImage(*waveform).copy());
    _ui->soundFrequency->setText(withUnit(s->soundRate() / 1000.0, 3, "kHz"));
    _ui->soundProperties->setText(QLatin1String(s->soundType() == 1 ? "Stereo" : "Mono") +
                                  QLatin1String(s->soundSize() == 1 ? "   16 Bit" : "   8 Bit"));
    // Playing and exporting are decided separately: MP3 can be exported but not played here,
    // SPEECH neither. An unlisted format leaves the label blank and both flags false.
    bool playable = false, exportable = false;
    switch (s->soundFormat()) {
    case 1:
        _ui->soundFormat->setText(QStringLiteral("ADPCM %1 Bit").arg(s->adpcmCodeSize()));
        playable = exportable = true;
        break;
    case 2:
        _ui->soundFormat->setText(QStringLiteral("MP3"));
        exportable = true;
        break;
    case 0:
    case 3:
        _ui->soundFormat->setText(QStringLiteral("RAW"));
        playable = exportable = true;
        break;
    case 6:
        _ui->soundFormat->setText(QStringLiteral("SPEECH"));
        break;
    case 7:
    case 8:
        _ui->soundFormat->setText(QString::fromStdString(ZezazSound::formatName(s->soundFormat())));
        playable = exportable = true;
        break;
    default:
        break;
    }
    // A kB is 1000 bytes here, so 2500 bytes show as "2.500 kB".
    _ui->soundSize->setText(withUnit(static_cast<double>(s->soundData().size()) / 1000.0, 3, "kB"));
    if (playable) {
        // The sound data of these formats is an AIFF file.
        _sound = SoundPlayer::soundWithAIFFData(s->soundData());
        if (_sound)
            connect(_sound.get(), &SoundPlayer::didFinishPlaying, this,
                    &VRNLibraryController::resetPlayButtonForSoundStopState);
    }
    // Needs a playable format, data the player accepted and an output device. Only when the device
    // alone is lacking does the tooltip below explain the disabled button.
    _ui->soundPlayButton->setEnabled(playable && _sound && SoundPlayer::hasOutputDevice());
    if (playable && _sound && !SoundPlayer::hasOutputDevice())
        _ui->soundPlayButton->setToolTip(tr("No sound output device is available to play the sound."));
    // Export does not depend on the player, so it works without an output device.
    _ui->soundExportButton->setEnabled(exportable);
}

// Looks the ID up in the current movie. An imported asset shows its identifier with a star, such
// as "Title*". If the ID is unknown or the movie is absent, both casts give null and the label
// stays cleared.
void VRNLibraryController::setFontName(int fontID) {
    SWFMovie *movie = _windowController ? _windowController->document()->mainMovie() : nullptr;
    SWFTag *f = movie ? movie->definitionWithID(fontID) : nullptr;
    if (auto *font = dynamic_cast<DefineFont *>(f))
        _ui->textFontName->setText(text(font->fontName()));
    else if (auto *import = dynamic_cast<ImportAssets *>(f))
        _ui->textFontName->setText(text(import->identifier()) + QLatin1Char('*'));
}

void VRNLibraryController::setTextColor(std::optional<QColor> color) {
    _textColor = color;
    QPixmap swatch(_ui->textColor->minimumSize());
    swatch.fill(color.value_or(Qt::transparent));
    // No color gives an empty pixmap, so a row without text shows no swatch at all, not a black
    // one.
    _ui->textColor->setPixmap(color ? swatch : QPixmap());
}

void VRNLibraryController::showEditText(const DefineEditText &e) {
    selectTab(QStringLiteral("TEXT"));
    // Float division keeps the fraction, unlike the margins below: 240 twips show as 12 and 250 as
    // 12.5.
    _ui->textFontSize->setText(QString::number(static_cast<float>(e.fontHeight()) / 20.0f));
    setFontName(e.fontID());
    _ui->textMaxChar->setText(QString::number(e.maxLength()));
    _ui->textAlignment->setChecked(true);
    if (const char *image = alignmentImage(e.align()))
        _ui->textAlignment->setIcon(viewerImage(QLatin1String(image)));
    // Twips to whole points, toward zero.
    _ui->textLeftMargin->setText(QString::number(e.leftMargin() / 20));
    _ui->textRightMargin->setText(QString::number(e.rightMargin() / 20));
    _ui->textIndentation->setText(QString::number(e.indent() / 20));
    _ui->textLineSpacing->setText(QString::number(e.leading() / 20));
    _ui->textVar->setText(text(e.variableName()));
    _ui->textSelectable->setChecked(!e.noSelect());
    _ui->textShowBorder->setChecked(e.border());
    _ui->textRenderAsHTML->setChecked(e.html());
    // Password is tested first, so it hides whether the field is read-only.
    if (e.password())
        _ui->textType->setText(QStringLiteral("Password"));
    else
        _ui->textType->setText(e.readOnly() ? QStringLiteral("Dynamic Text") : QStringLiteral("Input Text"));
    // Word wrap is reported only for multiline fields; a single-line field reads the same with or
    // without it.
    if (e.multiline())
        _ui->textLineType->setText(e.wordWrap() ? QStringLiteral("Multiline") : QStringLiteral("Multiline no wrap"));
    else
        _ui->textLineType->setText(QStringLiteral("Single Line"));
    // A field without a color of its own gets a black swatch; passing no color would leave the
    // swatch empty.
    setTextColor(e.hasTextColor() ? qColor(e.textColor()) : QColor(Qt::black));
}

void VRNLibraryController::showStaticText(const DefineText &t) {
    selectTab(QStringLiteral("TEXT"));
    _ui->textType->setText(QStringLiteral("Static Text"));
    _ui->textLineType->setText(QStringLiteral("--"));
    // Size, color and font come from the first record only, so text in several styles shows just
    // its first. With no records these fields stay blank.
    if (!t.textRecords().empty()) {
        const TextRecord &r = t.textRecords().front();
        _ui->textFontSize->setText(QString::number(static_cast<float>(r.textHeight()) / 20.0f));
        // Both the flag and the value are checked before the color is read; otherwise black is
        // shown.
        setTextColor(r.styleFlagsHasColor() && r.textColor() ? qColor(*r.textColor()) : QColor(Qt::black));
        setFontName(r.fontID());
    }
    for (QLabel *field : {_ui->textLeftMargin, _ui->textRightMargin, _ui->textIndentation, _ui->textLineSpacing,
                          _ui->textVar, _ui->textMaxChar}) {
        field->setText(QStringLiteral("--"));
        // Greyed out because these settings do not apply to static text; clearDetails enables them
        // again for the next row.
        field->setEnabled(false);
    }
}

void VRNLibraryController::showFont(const DefineFont &font) {
    selectTab(QStringLiteral("FONT"));
    // Must be set before setGlyphPreview runs, which indexes into this table.
    _glyphs = font.glyphShapeTable();
    int n = static_cast<int>(_glyphs.size());
    _ui->fontNumberOfGlyphs->setText(QString::number(n));
    // Lowering the maximum can move the slider and emit valueChanged. Blocking that leaves one
    // redraw, the explicit call below, which is needed anyway since the value may not change. From
    // position 80, a font of 50 glyphs sets the maximum to 49 and the slider to 49.
    QSignalBlocker quiet(_ui->fontSlider);
    // Setting the maximum brings the value into the new font's range.
    _ui->fontSlider->setMaximum(std::max(n - 1, 0));
    _ui->fontSlider->setEnabled(n >= 1);
    _ui->fontName->setText(text(font.fontName()));
    setGlyphPreview();
}

// Runs for slider moves and from showFont. An index outside the table, or an empty entry in it,
// gives a blank preview.
void VRNLibraryController::setGlyphPreview() {
    int index = _ui->fontSlider->value();
    const ZezazShape *glyph =
        index >= 0 && index < static_cast<int>(_glyphs.size()) ? _glyphs[static_cast<size_t>(index)].get() : nullptr;
    _ui->fontPreview->setImage(glyph ? VRNStageView::imageForGlyph(*glyph) : QImage());
}

void VRNLibraryController::showVideo(const DefineVideoStream &video) {
    selectTab(QStringLiteral("VIDEO"));
    _ui->videoExportButton->setEnabled(true);
    _ui->videoNumFrames->setText(QString::number(video.numFrames()));
    _ui->videoWidth->setText(withUnit(video.width(), 0, "px"));
    _ui->videoHeight->setText(withUnit(video.height(), 0, "px"));
    _ui->videoCodec->setText(QLatin1String(codecName(video.codecID())));
}

void VRNLibraryController::openTimeline() {
    std::shared_ptr<SWFTag> item = selectedObject();
    // A tag that is not a timeline gives null here, and the casts below pass null through, so such
    // rows are ignored. Of the timelines, only sprites and buttons are opened.
    auto *timeline = dynamic_cast<SWFTimeline *>(item.get());
    if (!_windowController || !(dynamic_cast<DefineSprite *>(timeline) || dynamic_cast<DefineButton *>(timeline)))
        return;
    _windowController->stageInstanceView()->setPlaceObject(timeline);
}

// The row's type is tested again at the click, so the method does nothing if the selection is no
// longer an image.
void VRNLibraryController::exportImage() {
    if (auto image = std::dynamic_pointer_cast<SWFImage>(selectedObject()); image && _windowController)
        _windowController->document()->saveImage(image);
}

// Accepts the same two tag types that refreshDetails shows on the SOUND tab; the document receives
// the tag, not the sound inside it.
void VRNLibraryController::exportSound() {
    std::shared_ptr<SWFTag> item = selectedObject();
    if (_windowController &&
        (std::dynamic_pointer_cast<DefineSound>(item) || std::dynamic_pointer_cast<SoundStreamHead>(item)))
        _windowController->document()->saveSound(item);
}

void VRNLibraryController::exportShape() {
    std::shared_ptr<SWFTag> item = selectedObject();
    // The static cast is sound because it follows the type tests: shapes and morph shapes are both
    // SWFSymbols.
    if (_windowController &&
        (std::dynamic_pointer_cast<DefineShape>(item) || std::dynamic_pointer_cast<DefineMorphShape>(item)))
        _windowController->document()->saveShape(std::static_pointer_cast<SWFSymbol>(item));
}

void VRNLibraryController::exportVideo() {
    if (auto video = std::dynamic_pointer_cast<DefineVideoStream>(selectedObject()); video && _windowController)
        _windowController->document()->writeToFileDefineTag(video);
}

void VRNLibraryController::playSound() {
    if (!_sound)
        return;
    // Stopping first makes playback start over. It also sets the label back to ">", so it has to
    // come before the label changes below.
    if (_sound->isPlaying())
        stopSound();
    // The label switches to "||" only if playback really started, so a failed start still offers
    // to play.
    if (_sound->play())
        _ui->soundPlayButton->setText(QStringLiteral("||"));
}

// Resets the button even when there is no sound, so callers need not check first.
void VRNLibraryController::stopSound() {
    if (_sound)
        _sound->stop();
    resetPlayButtonForSoundStopState();
}

// Also connected to didFinishPlaying, so a sound that reaches its end restores the button without
// a stop. Does nothing until the form is loaded.
void VRNLibraryController::resetPlayButtonForSoundStopState() {
    if (_ui)
        _ui->soundPlayButton->setText(QStringLiteral(">"));
}

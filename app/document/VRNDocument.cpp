/*
 * Loads a movie from a file or URL, owns it, applies its undoable edits and makes the bytes for
 * saves and exports. loadMovie builds a new movie and replaceMovie installs it, clearing the undo
 * entries that point into the old one. A save first sets _saveOperation, and an item export sets
 * _export too; prepareSavePanel, dataRepresentationOfType and saveFailureReason then decide by
 * them, so they must be set before the panel runs. Edits record their inverse through
 * recordInverse before they change the movie and then signal the views.
 */
#include "app/document/VRNDocument.h"

#include "app/document/DocumentController.h"
#include "app/document/VRNWindowController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"
#include "app/shell/URLLoader.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNPreferencesController.h"
#include "app/shell/VRNProgressPanelController.h"
#include "app/stage/FrameImage.h"
#include "app/stage/QPainterCanvas.h"
#include "app/stage/VRNStageView.h"
#include "fla/FLA.h"
#include "model/SWFMovie.h"
#include "model/SWFSymbol.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/ZezazSound.h"
#include "model/text/FontMapping.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/ZezazFrame.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/FLVFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The document-type names the save panel shows, read once.
struct LocalizedTypes {
    QString swf, fla, video, zezaz6, zezaz7, zezaz8;
};

const LocalizedTypes &localizedTypes() {
    static const LocalizedTypes types{
        localizedString(QStringLiteral("SWFDocumentType")), localizedString(QStringLiteral("FLADocumentType")),
        localizedString(QStringLiteral("ZezazVideo")),      localizedString(QStringLiteral("Zezaz6Document")),
        localizedString(QStringLiteral("Zezaz7Document")),  localizedString(QStringLiteral("Zezaz8Document"))};
    return types;
}

// Passes on the array's own pointer, so the array must stay alive and unchanged while the result
// is in use.
ByteView bytesOf(const QByteArray &data) {
    return {reinterpret_cast<const uint8_t *>(data.constData()), static_cast<size_t>(data.size())};
}

// Copies the bytes, so the result may outlive its source.
QByteArray toQByteArray(const Bytes &bytes) {
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Offered types, the preselected one and the types each save-to operation removes, by the operation.
struct PanelRule {
    QString operation;
    QStringList removed;
};

const std::vector<PanelRule> &panelRules() {
    using D = DocumentController;
    // What remains of the writable types is TIFF and PDF for the preview, SWF for the movie, TIFF,
    // JPEG and PNG for an image, AIFF and MP3 for a sound, the video type for a video, SWF and PDF
    // for a shape, and the three Zezaz types for the document. The lists name what to remove, so a
    // type added to the controller's table shows up in all these panels until it is listed here.
    static const std::vector<PanelRule> rules{
        {VRNDocument::SaveToPreviewOperation,
         {D::JPGFileName, D::PNGFileName, D::AIFFFileName, D::MP3FileName, D::VideoType, D::Zezaz6Type, D::Zezaz7Type,
          D::Zezaz8Type, D::SWFType}},
        {VRNDocument::SaveToMovieOperation,
         {D::TIFFFileName, D::JPGFileName, D::PNGFileName, D::AIFFFileName, D::MP3FileName, D::VideoType, D::Zezaz6Type,
          D::Zezaz7Type, D::Zezaz8Type, D::PDFFileName}},
        {VRNDocument::SaveImageOperation,
         {D::AIFFFileName, D::MP3FileName, D::PDFFileName, D::SWFType, D::VideoType, D::Zezaz6Type, D::Zezaz7Type,
          D::Zezaz8Type}},
        {VRNDocument::SaveSoundOperation,
         {D::TIFFFileName, D::JPGFileName, D::PNGFileName, D::PDFFileName, D::SWFType, D::VideoType, D::Zezaz6Type,
          D::Zezaz7Type, D::Zezaz8Type}},
        {VRNDocument::SaveVideoOperation,
         {D::TIFFFileName, D::JPGFileName, D::PNGFileName, D::PDFFileName, D::SWFType, D::AIFFFileName, D::MP3FileName,
          D::Zezaz6Type, D::Zezaz7Type, D::Zezaz8Type}},
        {VRNDocument::SaveShapeOperation,
         {D::TIFFFileName, D::JPGFileName, D::PNGFileName, D::AIFFFileName, D::MP3FileName, D::VideoType, D::Zezaz6Type,
          D::Zezaz7Type, D::Zezaz8Type}},
        {VRNDocument::SaveToDocumentOperation,
         {D::TIFFFileName, D::JPGFileName, D::PNGFileName, D::AIFFFileName, D::MP3FileName, D::PDFFileName, D::SWFType,
          D::VideoType}},
    };
    return rules;
}

int preferredDocumentVersion(int movieVersion) {
    auto value = VRNPreferencesController::valueForKey("ZezazDocumentVersion");
    const int *setting = value ? std::get_if<int>(&*value) : nullptr;
    // Settings 1, 2 and 3 give versions 6, 7 and 8; zero, a missing value or one that is no int
    // leaves the movie's own version.
    return setting && *setting != 0 ? *setting + 5 : movieVersion;
}

// Image bytes in one of the bitmap formats; JPEG at quality 90.
QByteArray encodeImage(const QImage &image, const QString &type) {
    if (image.isNull())
        return {};
    QByteArray format = type == DocumentController::TIFFFileName  ? QByteArrayLiteral("tiff")
                        : type == DocumentController::JPGFileName ? QByteArrayLiteral("jpeg")
                        : type == DocumentController::PNGFileName ? QByteArrayLiteral("png")
                                                                  : QByteArray();
    // Another type gives no bytes, which writeToFile reports as a failed save.
    if (format.isEmpty())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg")
        writer.setQuality(90);
    if (!writer.write(image))
        return {};
    return data;
}

// One PDF page the size of the rectangle in points, no margins, the rectangle's origin at the page's corner.
QByteArray pdfPage(const Rect &page, const std::function<void(QPainter &)> &draw) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so stage coordinates need no scaling.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.size.width, page.size.height), QPageSize::Point),
                                     QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the rectangle's origin to the page corner: with an origin of (190, 200), a point at
    // (200, 210) lands at (10, 10).
    painter.translate(-page.origin.x, -page.origin.y);
    draw(painter);
    // The PDF is completed when painting ends, so this must come before the bytes are returned.
    painter.end();
    return data;
}

// Draws the rectangle of the stage at zoom 1, whatever zoom the window shows.
void drawAtZoomOne(StageRenderer &renderer, QPainter &painter, const Rect &rect) {
    // The renderer may belong to the window's view, so its transform is kept and put back after
    // drawing.
    AffineTransform shown = renderer.scale();
    AffineTransform one;
    // The stage's origin is drawn at (kMargin, kMargin), which is why the callers' frame
    // rectangles start there and not at zero.
    one.translateBy(StageRenderer::kMargin, StageRenderer::kMargin);
    renderer.setScale(one);
    QPainterCanvas canvas(painter);
    renderer.drawRect(canvas, rect, Color{1, 1, 1, 1});
    renderer.setScale(shown);
}

} // namespace

VRNDocument::VRNDocument() {
    localizedTypes();
}

VRNDocument::~VRNDocument() {
    // removeMovie takes the movie by reference, so it has to run while _movie still exists.
    if (_movie)
        FontMapping::shared().removeMovie(*_movie);
}

// Returns the new movie without installing it, so a failed load leaves the present movie and its
// undo steps alone. A null result comes with a reason for the alert.
std::unique_ptr<SWFMovie> VRNDocument::loadMovie(const QByteArray &data, const QString &type) {
    VRNAppDelegate::closeSplash();
    setReadFailureReason(QString());
    if (type == DocumentController::FLAType) {
        setReadFailureReason(localizedString(QStringLiteral("FLARefusedMessage")));
        return nullptr;
    }
    auto &progress = VRNProgressPanelController::sharedProgressController();
    bool shown = false;
    SWFMovie::LoadFailure failure = SWFMovie::LoadFailure::None;
    auto movie = FrameImage::loadMovie(bytesOf(data), type == DocumentController::SWFType, [&](int value) {
        // The panel opens at the first progress report; a load that reports nothing shows no
        // panel, and then there is none to close below.
        if (!shown) {
            shown = true;
            progress.showWindow(this);
            progress.setStatus(localizedString(QStringLiteral("OpenMessage")), value);
        } else {
            progress.setValue(value);
        }
    }, &failure);
    if (shown)
        progress.close();
    if (!movie)
        setReadFailureReason(loadFailureReason(failure, type == DocumentController::SWFType));
    return movie;
}

QString VRNDocument::loadFailureReason(SWFMovie::LoadFailure failure, bool isSWF) {
    switch (failure) {
    case SWFMovie::LoadFailure::LZMA:
        return tr("It is an LZMA-compressed movie (signature “ZWS”), which this viewer does not read.");
    case SWFMovie::LoadFailure::CutShort:
        return tr("It was cut short: the file ends inside the movie's header or its compressed body.");
    // No movie and no stated failure gets the same general text as data that is not a movie.
    case SWFMovie::LoadFailure::None:
    case SWFMovie::LoadFailure::NotAMovie:
        break;
    }
    return isSWF ? tr("It is no SWF movie: it does not start with a movie's signature.")
                 : tr("It is no SWF movie, and no movie was found inside it.");
}

void VRNDocument::tellIfCutShort() {
    // Does nothing without a movie or for a complete one, so the open paths call it
    // unconditionally after showing the window.
    if (!_movie || !_movie->loadExtent().cutShort())
        return;
    const SWFMovie::LoadExtent &extent = _movie->loadExtent();
    QLocale locale;
    Interaction::shared().alert(
        window(), tr("The movie “%1” is cut short.").arg(displayName()),
        tr("Only %1 of the %2 bytes its header declares are there (%3%), and its End record is missing. The "
           "window shows what was read.")
            .arg(locale.toString(qulonglong(extent.read)), locale.toString(qulonglong(extent.declared)),
                 locale.toString(100.0 * double(extent.read) / double(extent.declared), 'f', 1)),
        QString());
}

// The new movie must not be null; the callers return before this when loading failed.
void VRNDocument::replaceMovie(std::unique_ptr<SWFMovie> movie) {
    // Undo entries point into the old movie.
    undoManager().removeAllActions();
    resetChangeCount();
    // The old movie is held until the function returns, so FontMapping can still be given it and
    // those who hear movieReplaced can let go of it before it is destroyed.
    std::unique_ptr<SWFMovie> old = std::move(_movie);
    _movie = std::move(movie);
    _loadedVersion = _movie->version();
    // The undo manager belongs to the document and stays the same from movie to movie.
    _movie->setUndoManager(&undoManager());
    if (old)
        FontMapping::shared().removeMovie(*old);
    emit movieReplaced();
    emit undoStateChanged();
}

bool VRNDocument::loadDataRepresentation(const QByteArray &data, const QString &type) {
    auto movie = loadMovie(data, type);
    if (!movie)
        return false;
    replaceMovie(std::move(movie));
    return true;
}

bool VRNDocument::readFromURL(const QUrl &url, const QString &type, QString *reason) {
    // A failed download and a failed load both return false before a window is made; each hands
    // its own reason to the caller if it asked for one.
    URLLoader::Result result = URLLoader::load(url, nullptr);
    if (!result.ok()) {
        if (reason)
            *reason = result.error;
        return false;
    }
    if (!loadDataRepresentation(result.data, type)) {
        if (reason)
            *reason = readFailureReason();
        return false;
    }
    // Named by its URL, which is no place to save to.
    setFileName(url.toString());
    // Unlike the opening of a file, this makes and shows the window itself, so the controller just
    // has to list the document.
    makeWindowControllers();
    showWindows();
    tellIfCutShort();
    return true;
}

VRNWindowController *VRNDocument::windowController() const {
    // Null while there is no window, or when it is of another class; the callers test for that.
    return qobject_cast<VRNWindowController *>(window());
}

void VRNDocument::saveDocument() {
    // Replaces whatever operation an earlier export left behind before the save starts.
    _saveOperation = SaveOperation;
    save();
}

void VRNDocument::saveDocumentAs() {
    _saveOperation = SaveAsOperation;
    saveAs();
}

void VRNDocument::saveDocumentTo(int tag) {
    VRNWindowController *controller = windowController();
    bool button = controller && dynamic_cast<DefineButton *>(controller->currentTimeline());
    // A shown button is not saved as a movie: kSaveMovieTag then falls through to the preview
    // operation, as does any other tag, and the panel offers TIFF and PDF.
    _saveOperation = tag == kSaveDocumentTag           ? SaveToDocumentOperation
                     : tag == kSaveMovieTag && !button ? SaveToMovieOperation
                                                       : SaveToPreviewOperation;
    // Cleared here because an export of another type does not touch the warnings, and old ones
    // would be shown after it.
    _flaWarnings.clear();
    QPointer<VRNDocument> self(this);
    runModalSavePanelForSaveOperation(SaveOperationType::SaveTo, [self](bool saved) {
        // What the FLA export left out or changed, once the file is written.
        if (self && saved && !self->_flaWarnings.isEmpty())
            Interaction::shared().alert(self->window(), tr("The FLA document was written with changes."),
                                        self->_flaWarnings, QString());
    });
}

// Shared course of the item exports. The operation and the item are set before the panel runs
// because its types depend on both. The callback also comes after a cancel or a failure, so the
// floating panels return and the item is released in those cases too.
void VRNDocument::runExport(const QString &operation, std::shared_ptr<SWFTag> item) {
    _saveOperation = operation;
    _export = std::move(item);
    if (VRNWindowController *controller = windowController())
        controller->hideFloatingPanels();
    QPointer<VRNDocument> self(this);
    runModalSavePanelForSaveOperation(SaveOperationType::SaveTo, [self](bool) {
        if (self && self->windowController())
            self->windowController()->showFloatingPanels();
        // The save is over: the item is the library's again alone.
        if (self)
            self->_export.reset();
    });
}

void VRNDocument::saveImage(std::shared_ptr<SWFImage> image) {
    runExport(SaveImageOperation, std::move(image));
}

void VRNDocument::saveSound(std::shared_ptr<SWFTag> definition) {
    runExport(SaveSoundOperation, std::move(definition));
}

void VRNDocument::saveShape(std::shared_ptr<SWFSymbol> shape) {
    runExport(SaveShapeOperation, std::move(shape));
}

void VRNDocument::writeToFileDefineTag(std::shared_ptr<SWFTag> definition) {
    // A tag that is no video stream is ignored without a message.
    if (std::dynamic_pointer_cast<DefineVideoStream>(definition))
        runExport(SaveVideoOperation, std::move(definition));
}

// Finds the sound in either kind of tag that carries one. A dynamic_cast of a null pointer gives
// null, so having no export item is covered as well.
ZezazSound *VRNDocument::exportedSound() const {
    if (auto *sound = dynamic_cast<DefineSound *>(_export.get()))
        return sound->sound();
    if (auto *head = dynamic_cast<SoundStreamHead *>(_export.get()))
        return head->sound();
    return nullptr;
}

bool VRNDocument::prepareSavePanel(QStringList &types, QString &selected) const {
    using D = DocumentController;
    // Save and save as keep the movie a movie.
    if (saveOperationType() != SaveOperationType::SaveTo) {
        types = {D::SWFType};
        selected = D::SWFType;
        return true;
    }
    auto rule = std::find_if(panelRules().begin(), panelRules().end(),
                             [this](const PanelRule &r) { return r.operation == _saveOperation; });
    // An operation without a rule keeps all the types, and the first of them is preselected.
    if (rule == panelRules().end())
        return true;
    for (const QString &type : rule->removed)
        types.removeAll(type);
    if (_saveOperation == SaveToPreviewOperation) {
        // Must be tested before the general shape case below, which would preselect SWF for a
        // morph shape too.
        selected = D::PDFFileName;
    } else if (_saveOperation == SaveShapeOperation && dynamic_cast<DefineMorphShape *>(_export.get())) {
        // The one-shape movie takes a plain shape: a morph shape is offered as a page of its start shape.
        types.removeAll(D::SWFType);
        selected = D::PDFFileName;
    } else if (_saveOperation == SaveToMovieOperation || _saveOperation == SaveShapeOperation) {
        selected = D::SWFType;
    } else if (_saveOperation == SaveImageOperation) {
        auto *image = dynamic_cast<SWFImage *>(_export.get());
        // Format 1 preselects JPEG and the others PNG; the remaining image types can still be
        // chosen.
        selected = image && image->bitmapFormat() == 1 ? D::JPGFileName : D::PNGFileName;
    } else if (_saveOperation == SaveSoundOperation) {
        // A filter cannot be disabled: the type the sound is not stored as is left out.
        ZezazSound *sound = exportedSound();
        // Format 2 goes out as MP3 and any other as AIFF. dataRepresentationOfType returns the
        // same soundData() for both types, so offering the wrong one would put the bytes under a
        // false extension.
        selected = sound && sound->soundFormat() == 2 ? D::MP3FileName : D::AIFFFileName;
        types.removeAll(selected == D::MP3FileName ? D::AIFFFileName : D::MP3FileName);
    } else if (_saveOperation == SaveToDocumentOperation) {
        int version = preferredDocumentVersion(_movie ? _movie->version() : 0);
        // Version 5 gives the Zezaz6 type, 7 the Zezaz7 type and 9 the Zezaz8 type; without a
        // preference or a movie the version is 0, which gives Zezaz6.
        selected = version <= 6 ? D::Zezaz6Type : version == 7 ? D::Zezaz7Type : D::Zezaz8Type;
    }
    return true;
}

// Chooses the bytes by operation first and by type second. An empty result means failure:
// writeToFile then opens no file and asks saveFailureReason for the text.
QByteArray VRNDocument::dataRepresentationOfType(const QString &type) {
    using D = DocumentController;
    // Cleared so that a later failure without a reason of its own does not repeat this one's.
    _failureReason.clear();
    if (!_movie)
        return {};
    // Save and save as write the whole movie, whatever timeline is shown.
    QString operation = saveOperationType() == SaveOperationType::SaveTo ? _saveOperation : SaveOperation;
    if (operation == SaveImageOperation) {
        auto *image = dynamic_cast<SWFImage *>(_export.get());
        if (!image || !image->bitmapImageRep())
            return {};
        return encodeImage(QPainterCanvas::qImage(*image->bitmapImageRep()).copy(), type);
    }
    if (operation == SaveSoundOperation) {
        ZezazSound *sound = exportedSound();
        if (!sound || (type != D::MP3FileName && type != D::AIFFFileName))
            return {};
        // The sound itself may decline the export; its text is kept and shown in place of the
        // general sentence.
        if (std::string refusal = sound->exportRefusal(); !refusal.empty()) {
            _failureReason = QString::fromStdString(refusal);
            return {};
        }
        return toQByteArray(sound->soundData());
    }
    if (operation == SaveVideoOperation) {
        auto *video = dynamic_cast<DefineVideoStream *>(_export.get());
        return video ? toQByteArray(FLVFile(*video, _movie->frameRate()).dataRepresentation()) : QByteArray();
    }
    if (operation == SaveShapeOperation) {
        auto *shape = dynamic_cast<SWFSymbol *>(_export.get());
        // Symbols other than plain and morph shapes give nothing.
        if (!shape || !(dynamic_cast<DefineShape *>(shape) || dynamic_cast<DefineMorphShape *>(shape)))
            return {};
        if (type == D::PDFFileName)
            return PDFRepresentationForShape(*shape);
        // A morph shape asked for as SWF falls through to the empty result, in step with
        // prepareSavePanel, which does not offer it.
        if (auto *plain = dynamic_cast<DefineShape *>(shape); plain && type == D::SWFType)
            return toQByteArray(_movie->dataRepresentationForShape(*plain));
        return {};
    }
    if (operation == SaveToDocumentOperation)
        return flaDataRepresentation(type == D::Zezaz6Type ? 6 : type == D::Zezaz7Type ? 7 : 8);
    if (type == D::SWFType) {
        VRNWindowController *controller = windowController();
        // The shown timeline's ID is used for the movie export alone; a plain save, a save as or a
        // missing window passes 0 for the whole movie.
        int id = operation == SaveToMovieOperation && controller ? controller->currentTimelineID() : 0;
        return toQByteArray(_movie->dataRepresentationForTimeline(id));
    }
    if (type == D::PDFFileName)
        return PDFRepresentationForGraphics();
    if (type == D::TIFFFileName)
        return encodeImage(imageRepresentation(), type);
    return {};
}

// Makes the FLA bytes for version 6, 7 or 8. A refusal arrives as an exception and is turned into
// an empty result with its text kept; other exceptions pass through to the caller.
QByteArray VRNDocument::flaDataRepresentation(int version) {
    _flaWarnings.clear();
    if (!_movie)
        return {};
    try {
        FLA writer(*_movie, version);
        QByteArray data = toQByteArray(writer.dataRepresentation());
        // Read once the bytes are built and copied out, because the writer ends with this block.
        // saveDocumentTo shows the text after the file is written.
        _flaWarnings = QString::fromStdString(writer.warnings().text());
        return data;
    } catch (const FLARefusal &refusal) {
        _failureReason = QString::fromUtf8(refusal.what());
        return {};
    }
}

QString VRNDocument::saveFailureReason(const QString &type) const {
    // A specific reason wins. Otherwise the sentence is put together from the operation and the
    // type, as in “The bitmap could not be exported as PNG.”
    if (!_failureReason.isEmpty())
        return _failureReason;
    QString what = _saveOperation == SaveImageOperation               ? tr("The bitmap")
                   : _saveOperation == SaveSoundOperation             ? tr("The sound")
                   : _saveOperation == SaveShapeOperation             ? tr("The shape")
                   : _saveOperation == SaveVideoOperation             ? tr("The video")
                   : saveOperationType() != SaveOperationType::SaveTo ? tr("The movie")
                   : _saveOperation == SaveToMovieOperation           ? tr("The shown timeline")
                   : _saveOperation == SaveToDocumentOperation        ? tr("The FLA document")
                                                                      : tr("The shown frame");
    return tr("%1 could not be exported as %2.").arg(what, DocumentController::displayNameForType(type));
}

QImage VRNDocument::imageRepresentation() {
    VRNWindowController *controller = windowController();
    // Needs the window, because its stage view does the drawing, and a frame with an area. The
    // empty image returned otherwise becomes empty bytes in encodeImage.
    if (!_movie || !controller || _movie->width() <= 0 || _movie->height() <= 0)
        return {};
    // A side of exactly kMaxFrameImageSide still passes. The check comes before the image is
    // allocated.
    if (_movie->width() > kMaxFrameImageSide || _movie->height() > kMaxFrameImageSide) {
        _failureReason =
            tr("The frame is larger than %1 pixels on a side; export it as PDF instead.").arg(kMaxFrameImageSide);
        return {};
    }
    QImage image(_movie->width(), _movie->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed out.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        Rect rect(StageRenderer::kMargin, StageRenderer::kMargin, float(_movie->width()), float(_movie->height()));
        // The frame begins at the margin, so it is shifted back: a movie of 550 by 400 fills
        // pixels 0 to 549 and 0 to 399.
        painter.translate(-rect.origin.x, -rect.origin.y);
        drawAtZoomOne(controller->stageView()->renderer(), painter, rect);
    }
    // The view lays its badges out again at its own zoom.
    controller->stageView()->update();
    return image;
}

QByteArray VRNDocument::PDFRepresentationForGraphics() {
    VRNWindowController *controller = windowController();
    if (!_movie || !controller || _movie->width() <= 0 || _movie->height() <= 0)
        return {};
    // The same rectangle as for the bitmap, but without its size limit, which is why the message
    // there points to PDF.
    Rect rect(StageRenderer::kMargin, StageRenderer::kMargin, float(_movie->width()), float(_movie->height()));
    QByteArray data =
        pdfPage(rect, [&](QPainter &painter) { drawAtZoomOne(controller->stageView()->renderer(), painter, rect); });
    controller->stageView()->update();
    return data;
}

Rect VRNDocument::shapePageRect(const Rect &bounds) {
    // Bounds at (10, 20) of 100 by 50 give a page at (190, 200) of 140 by 90. The page is in
    // drawing coordinates, which include the stage's margin, while the bounds are not.
    return Rect(bounds.origin.x + 180, bounds.origin.y + 180, bounds.size.width + 40, bounds.size.height + 40);
}

QByteArray VRNDocument::PDFRepresentationForShape(const SWFSymbol &shape) {
    if (!_movie)
        return {};
    // A stage of its own, so that nothing else of the movie is drawn.
    VRNStageView view;
    StageRenderer &stage = view.renderer();
    stage.setDrawBackground(false);
    stage.setDrawSubviews(false);
    stage.setMovie(_movie.get());
    auto place = std::make_shared<PlaceObject>(26, 6);
    // The placement names the shape by its ID, so the shape must belong to _movie. The ID and its
    // presence flag are separate fields and both are set.
    place->setCharacterID(shape.ID());
    place->setPlaceFlagHasCharacter(true);
    stage.timelines().front().push_back(std::make_shared<ZezazFrame>(0, place));
    Rect frame(StageRenderer::kMargin, StageRenderer::kMargin, float(_movie->width()), float(_movie->height()));
    {
        // Drawing the entry stores its bounds, which the page is cut around.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        drawAtZoomOne(stage, painter, frame);
    }
    // Reads the bounds left by the scratch drawing; taken before it, the page would not be cut
    // around the shape.
    Rect page = shapePageRect(place->bounds());
    return pdfPage(page, [&](QPainter &painter) { drawAtZoomOne(stage, painter, page); });
}

void VRNDocument::makeWindowControllers() {
    // A document has one window, so a second call changes nothing.
    if (window())
        return;
    auto *controller = new VRNWindowController(this);
    // The window is set before windowDidLoad, so windowController() already finds it during that
    // call. ~Document deletes it.
    setWindow(controller);
    controller->windowDidLoad();
}

bool VRNDocument::revertToSaved() {
    QString path = filePath();
    std::optional<QByteArray> data = path.isEmpty() ? std::nullopt : readBytes(path);
    // The new movie is loaded completely before the old one is given up, so a failed revert keeps
    // the present movie with its edits and undo steps.
    auto movie = data ? loadMovie(*data, fileType()) : nullptr;
    if (!movie) {
        QString reason = readFailureReason();
        Interaction::shared().alert(
            window(), localizedString(QStringLiteral("RevertFailureMessage")).arg(displayName()),
            reason.isEmpty() ? tr("The file is no longer a movie that can be read.") : reason, QString());
        return false;
    }
    replaceMovie(std::move(movie));
    // The window stays and is set up again for the new movie.
    if (auto *controller = qobject_cast<VRNWindowController *>(window()))
        controller->windowDidLoad();
    return true;
}

// Setters call this before they change anything, while the old value can still be captured. The
// inverse calls the same setter, which records again: changing 12 to 24 records “set 12”, and
// undoing that records “set 24” for the redo. noteEdit ignores calls made during undo and redo, so
// no extra step is opened.
void VRNDocument::recordInverse(const QString &actionName, std::function<void()> inverse) {
    undoManager().registerUndo(std::move(inverse));
    undoManager().setActionName(actionName.toStdString());
    noteEdit();
}

void VRNDocument::setMovieSize(Size size) {
    // The old size is captured by value when the lambda is made, so the change on the next line
    // does not reach it. This and the other movie setters need a loaded movie.
    recordInverse(tr("Change Movie Size"), [this, old = _movie->size()] { setMovieSize(old); });
    _movie->setSize(size);
    emit stageNeedsLayout();
}

void VRNDocument::setMovieBackgroundColor(const Color &color) {
    // A movie without a background tag has no colour to change.
    auto old = _movie->backgroundColor();
    // Returns before anything is recorded, so no empty undo step appears.
    if (!old)
        return;
    recordInverse(tr("Change Background Color"), [this, old = *old] { setMovieBackgroundColor(old); });
    _movie->setBackgroundColor(color);
    emit stageNeedsDisplay();
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieVersion(int version) {
    recordInverse(tr("Change Version"), [this, old = _movie->version()] { setMovieVersion(old); });
    _movie->setVersion(version);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieFrameRate(float rate) {
    recordInverse(tr("Change Frame Rate"), [this, old = _movie->frameRate()] { setMovieFrameRate(old); });
    _movie->setFrameRate(rate);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldProtect(bool flag) {
    // The inverse is the opposite flag, not the value read from the movie, so callers should call
    // this when the flag really changes. The two setters below work the same way.
    recordInverse(tr("Change Protect from Import"), [this, flag] { setMovieShouldProtect(!flag); });
    _movie->setShouldProtect(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldEnableDebug(bool flag) {
    recordInverse(tr("Change Allow Debugging"), [this, flag] { setMovieShouldEnableDebug(!flag); });
    _movie->setShouldEnableDebugger(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldCompress(bool flag) {
    recordInverse(tr("Change Compress Movie"), [this, flag] { setMovieShouldCompress(!flag); });
    _movie->setShouldCompress(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setIdentifier(const std::optional<std::string> &identifier, SWFSymbol *symbol) {
    // The symbol is held by plain pointer. That holds because replaceMovie clears the undo entries
    // before the old movie and its symbols are destroyed.
    recordInverse(tr("Change Identifier"), [this, old = symbol->identifier(), symbol] { setIdentifier(old, symbol); });
    symbol->setIdentifier(identifier);
}

void VRNDocument::setUrl(const std::optional<std::string> &url, SWFSymbol *symbol) {
    recordInverse(tr("Change URL"), [this, old = symbol->url(), symbol] { setUrl(old, symbol); });
    symbol->setUrl(url);
}

namespace {

// How the two placement edits reach their field and its presence flag.
struct MatrixField {
    using Value = AffineTransform;
    static const std::optional<Value> &get(const PlaceObject &p) { return p.transform(); }
    static void set(PlaceObject &p, const std::optional<Value> &v) { p.setTransform(v); }
    static bool flag(const PlaceObject &p) { return p.placeFlagHasMatrix(); }
    static void setFlag(PlaceObject &p, bool f) { p.setPlaceFlagHasMatrix(f); }
    static bool equal(const Value &a, const Value &b) { return a.isEqualToTransform(b); }
};

// The same access for the colour transform; both structs must offer the same functions for the
// template to compile.
struct ColorTransformField {
    using Value = SWFColorTransform;
    static const std::optional<Value> &get(const PlaceObject &p) { return p.colorTransform(); }
    static void set(PlaceObject &p, const std::optional<Value> &v) { p.setColorTransform(v); }
    static bool flag(const PlaceObject &p) { return p.placeFlagHasColorTransform(); }
    static void setFlag(PlaceObject &p, bool f) { p.setPlaceFlagHasColorTransform(f); }
    static bool equal(const Value &a, const Value &b) { return a.isEqualToColorTransform(b); }
};

// A move that carries no value shows the one before it: once the placement changes, the move must carry the old
// value itself. A next placement that would only repeat the new value becomes a move without one.
template <class Field>
void applyToPlacement(PlaceObject &place, const std::optional<typename Field::Value> &value, bool flag,
                      SWFTimeline *timeline) {
    using Value = typename Field::Value;
    // Without a timeline, or when the next object is no PlaceObject, just this placement changes.
    auto next = timeline ? std::dynamic_pointer_cast<PlaceObject>(timeline->nextObject(&place)) : nullptr;
    if (next && next->isKindOfType(TagCode::PlaceObject2)) {
        // Say this placement has x = 10 and the next is a move without a matrix, so it shows 10
        // too. Changing this one to 30 writes 10 into the next, which stays where it was. Undoing
        // sets 10 here again; the next one's 10 now equals the new value, so its flag is cleared
        // and it is a move without a matrix as before.
        if (next->placeFlagMove() && !Field::flag(*next)) {
            Field::setFlag(*next, true);
            Field::set(*next, Field::get(place).value_or(Value()));
        } else if (Field::equal(Field::get(*next).value_or(Value()), value.value_or(Value()))) {
            next->setPlaceFlagMove(true);
            Field::setFlag(*next, false);
        }
    }
    // Must follow the block above, which reads the old value from this placement.
    Field::set(place, value);
    Field::setFlag(place, flag);
}

} // namespace

void VRNDocument::setObject(const std::shared_ptr<PlaceObject> &place, const std::optional<AffineTransform> &transform,
                            bool hasMatrix, SWFTimeline *timeline) {
    // Both the value and its flag are recorded, since either can be set without the other. The
    // shared pointer keeps the placement alive for the undo entry, while the timeline is a plain
    // pointer and relies on the entries being cleared with the movie.
    recordInverse(tr("Change Bounds"), [this, place, old = place->transform(), oldFlag = place->placeFlagHasMatrix(),
                                        timeline] { setObject(place, old, oldFlag, timeline); });
    // The change to the next placement has no undo entry of its own; running this again with the
    // old value brings it back.
    applyToPlacement<MatrixField>(*place, transform, hasMatrix, timeline);
    emit stageNeedsDisplay();
}

void VRNDocument::setObject(const std::shared_ptr<PlaceObject> &place,
                            const std::optional<SWFColorTransform> &colorTransform, bool hasColorTransform,
                            SWFTimeline *timeline) {
    // The colour counterpart of the overload above, chosen by the type of the second argument; the
    // lambda finds its way back here because old has the colour transform's type.
    recordInverse(tr("Change Color"),
                  [this, place, old = place->colorTransform(), oldFlag = place->placeFlagHasColorTransform(),
                   timeline] { setObject(place, old, oldFlag, timeline); });
    applyToPlacement<ColorTransformField>(*place, colorTransform, hasColorTransform, timeline);
    emit stageNeedsDisplay();
}

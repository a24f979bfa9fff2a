#include "app/document/VRNDocument.h"

#include "app/document/DocumentController.h"
#include "app/document/VRNWindowController.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"
#include "app/shell/URLLoader.h"
#include "app/shell/VRNAppDelegate.h"
#include "app/shell/VRNProgressPanelController.h"
#include "model/SWFMovie.h"
#include "model/SWFSymbol.h"
#include "model/text/FontMapping.h"

#include <QFile>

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

ByteView bytesOf(const QByteArray &data) {
    return {reinterpret_cast<const uint8_t *>(data.constData()), static_cast<size_t>(data.size())};
}

} // namespace

VRNDocument::VRNDocument() {
    localizedTypes();
}

VRNDocument::~VRNDocument() {
    if (_movie)
        FontMapping::shared().removeMovie(*_movie);
}

std::unique_ptr<SWFMovie> VRNDocument::loadMovie(const QByteArray &data, const QString &type) {
    VRNAppDelegate::closeSplash();
    if (type == DocumentController::FLAType)
        return nullptr;
    auto movie = std::make_unique<SWFMovie>(-1, -1);
    // The tag parser reports the fonts this movie only imports while it parses.
    FontMapping::shared().setMissingFontsForMovie(*movie);
    auto &progress = VRNProgressPanelController::sharedProgressController();
    bool shown = false;
    bool loaded = movie->loadData(bytesOf(data), type == DocumentController::SWFType, [&](int value) {
        if (!shown) {
            shown = true;
            progress.showWindow(this);
            progress.setStatus(localizedString(QStringLiteral("OpenMessage")), value);
        } else {
            progress.setValue(value);
        }
    });
    if (shown)
        progress.close();
    if (!loaded) {
        FontMapping::shared().removeMovie(*movie);
        return nullptr;
    }
    return movie;
}

void VRNDocument::replaceMovie(std::unique_ptr<SWFMovie> movie) {
    // Undo entries point into the old movie.
    undoManager().removeAllActions();
    resetChangeCount();
    std::unique_ptr<SWFMovie> old = std::move(_movie);
    _movie = std::move(movie);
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
    URLLoader::Result result = URLLoader::load(url, nullptr);
    if (!result.ok()) {
        if (reason)
            *reason = result.error;
        return false;
    }
    if (!loadDataRepresentation(result.data, type)) {
        if (reason)
            *reason = tr("The resource is no SWF movie.");
        return false;
    }
    // Named by its URL, which is no place to save to.
    setFileName(url.toString());
    makeWindowControllers();
    showWindows();
    return true;
}

QByteArray VRNDocument::dataRepresentationOfType(const QString &type) const {
    if (!_movie || type != DocumentController::SWFType)
        return {};
    Bytes bytes = _movie->dataRepresentationForTimeline(0);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

void VRNDocument::makeWindowControllers() {
    if (window())
        return;
    auto *controller = new VRNWindowController(this);
    setWindow(controller);
    controller->windowDidLoad();
}

bool VRNDocument::revertToSaved() {
    QString path = filePath();
    QByteArray data;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    auto movie = data.isEmpty() ? nullptr : loadMovie(data, fileType());
    if (!movie) {
        Interaction::shared().alert(window(),
                                    localizedString(QStringLiteral("RevertFailureMessage")).arg(displayName()),
                                    tr("The file is no longer a movie that can be read."), QString());
        return false;
    }
    replaceMovie(std::move(movie));
    if (auto *controller = qobject_cast<VRNWindowController *>(window()))
        controller->windowDidLoad();
    return true;
}

void VRNDocument::recordInverse(std::function<void()> inverse) {
    undoManager().registerUndo(std::move(inverse));
    noteEdit();
}

void VRNDocument::setMovieSize(Size size) {
    recordInverse([this, old = _movie->size()] { setMovieSize(old); });
    _movie->setSize(size);
    emit stageNeedsLayout();
}

void VRNDocument::setMovieBackgroundColor(const Color &color) {
    // A movie without a background tag has no colour to change.
    auto old = _movie->backgroundColor();
    if (!old)
        return;
    recordInverse([this, old = *old] { setMovieBackgroundColor(old); });
    _movie->setBackgroundColor(color);
    emit stageNeedsDisplay();
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieVersion(int version) {
    recordInverse([this, old = _movie->version()] { setMovieVersion(old); });
    _movie->setVersion(version);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieFrameRate(float rate) {
    recordInverse([this, old = _movie->frameRate()] { setMovieFrameRate(old); });
    _movie->setFrameRate(rate);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldProtect(bool flag) {
    recordInverse([this, flag] { setMovieShouldProtect(!flag); });
    _movie->setShouldProtect(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldEnableDebug(bool flag) {
    recordInverse([this, flag] { setMovieShouldEnableDebug(!flag); });
    _movie->setShouldEnableDebugger(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setMovieShouldCompress(bool flag) {
    recordInverse([this, flag] { setMovieShouldCompress(!flag); });
    _movie->setShouldCompress(flag);
    emit movieInfoNeedsUpdate();
}

void VRNDocument::setIdentifier(const std::optional<std::string> &identifier, SWFSymbol *symbol) {
    recordInverse([this, old = symbol->identifier(), symbol] { setIdentifier(old, symbol); });
    symbol->setIdentifier(identifier);
}

void VRNDocument::setUrl(const std::optional<std::string> &url, SWFSymbol *symbol) {
    recordInverse([this, old = symbol->url(), symbol] { setUrl(old, symbol); });
    symbol->setUrl(url);
}

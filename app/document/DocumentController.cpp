/*
 * Keeps the list of open documents, maps document types to extensions and panel filters, and
 * stores the recent files in QSettings. Opening a file first looks for a document that already has
 * it, then reads it, sets its path, lists it, makes its window and notes it as recent. Adding to
 * or removing from the list retitles the windows and sends documentsChanged. The list holds plain
 * pointers, so a document must be removed from it before it is deleted.
 */
#include "app/document/DocumentController.h"

#include "app/document/VRNDocument.h"
#include "app/shell/InfoPlist.h"
#include "app/shell/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

#include <algorithm>

namespace {
const QString recentKey = QStringLiteral("RecentDocuments");
} // namespace

DocumentController &DocumentController::sharedDocumentController() {
    // Created on first use and never deleted, so it can still be reached while other static
    // objects are destroyed at exit.
    static auto *shared = new DocumentController;
    return *shared;
}

QString DocumentController::typeFromFileExtension(const QString &extension) {
    // “SWF” and “swf” count alike; a missing or unknown extension ends as ProjectorType.
    QString ext = extension.toLower();
    if (ext == QLatin1String("swf"))
        return SWFType;
    if (ext == QLatin1String("fla"))
        return FLAType;
    return ProjectorType;
}

namespace {

struct WritableType {
    QString type;
    QStringList extensions;
};

// The order here is the order of the panel's filters. Three types share the extension “fla”, so it
// is the chosen filter, not the file name, that decides which of them is written.
const std::vector<WritableType> &typeTable() {
    static const std::vector<WritableType> table{
        {DocumentController::SWFType, {QStringLiteral("swf")}},
        {DocumentController::Zezaz6Type, {QStringLiteral("fla")}},
        {DocumentController::Zezaz7Type, {QStringLiteral("fla")}},
        {DocumentController::Zezaz8Type, {QStringLiteral("fla")}},
        {DocumentController::VideoType, {QStringLiteral("flv")}},
        {DocumentController::TIFFFileName, {QStringLiteral("tiff"), QStringLiteral("tif")}},
        {DocumentController::PDFFileName, {QStringLiteral("pdf")}},
        {DocumentController::JPGFileName, {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {DocumentController::PNGFileName, {QStringLiteral("png")}},
        {DocumentController::AIFFFileName, {QStringLiteral("aiff"), QStringLiteral("aif")}},
        {DocumentController::MP3FileName, {QStringLiteral("mp3")}},
    };
    return table;
}

} // namespace

const QStringList &DocumentController::writableTypes() {
    static const QStringList types = [] {
        QStringList list;
        for (const auto &entry : typeTable())
            list.push_back(entry.type);
        return list;
    }();
    return types;
}

QStringList DocumentController::fileExtensionsFromType(const QString &type) {
    for (const auto &entry : typeTable())
        if (entry.type == type)
            return entry.extensions;
    // Types that are opened but not written, such as FLAType and ProjectorType, are not in the
    // table and give an empty list.
    return {};
}

QString DocumentController::displayNameForType(const QString &type) {
    QString title = localizedString(type);
    return title.isEmpty() ? type : title;
}

QString DocumentController::nameFilterForType(const QString &type) {
    QStringList patterns;
    for (const QString &extension : fileExtensionsFromType(type))
        patterns.push_back(QStringLiteral("*.") + extension);
    return displayNameForType(type) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

Document *DocumentController::documentForFile(const QString &path) const {
    // Canonical paths resolve links and “..”, so a file reached through a link is recognised as
    // the open one. Documents read from a URL have no path and are passed over.
    QString canonical = QFileInfo(path).canonicalFilePath();
    for (Document *document : _documents) {
        if (!document->filePath().isEmpty() && QFileInfo(document->filePath()).canonicalFilePath() == canonical)
            return document;
    }
    return nullptr;
}

void DocumentController::openDocument(QWidget *parent) {
    for (const QString &path : Interaction::shared().openPaths(parent))
        openDocumentWithContentsOfFile(path);
}

Document *DocumentController::openDocumentWithContentsOfFile(const QString &path, bool display) {
    if (Document *open = documentForFile(path)) {
        if (display)
            open->showWindows();
        return open;
    }
    QFileInfo info(path);
    QString type = typeFromFileExtension(info.suffix());
    auto *document = new VRNDocument;
    document->setFileType(type);
    if (!document->readFromFile(path, type)) {
        QString reason = document->readFailureReason();
        // The document is in no list and has no window yet, so a plain delete is enough; its
        // reason was copied out first.
        delete document;
        // No document window exists: the alert goes on the window the file was asked for from.
        Interaction &interaction = Interaction::shared();
        interaction.alert(Interaction::frontWindow(),
                          localizedString(QStringLiteral("OpenFailureMessage")).arg(info.fileName()), reason,
                          QString());
        return nullptr;
    }
    // The path must be set before addDocument, which works out the window names from the paths.
    // The name is stored in the document and shown once makeWindowControllers gives it a window.
    document->setFilePath(info.absoluteFilePath());
    addDocument(document);
    document->makeWindowControllers();
    if (display) {
        document->showWindows();
        document->tellIfCutShort();
    }
    noteRecentDocument(info.absoluteFilePath());
    return document;
}

Document *DocumentController::makeDocumentWithContentsOfURL(const QUrl &url, const QString &type, QString *reason) {
    auto *document = new VRNDocument;
    document->setFileType(type);
    QString why;
    // On success the window has already been made and shown in there. The document has no file
    // path, so it is not noted among the recent files.
    if (!document->readFromURL(url, type, &why)) {
        delete document;
        if (reason)
            *reason = why;
        return nullptr;
    }
    addDocument(document);
    return document;
}

void DocumentController::addDocument(Document *document) {
    // Adding a listed document again changes nothing and sends no signal.
    if (std::find(_documents.begin(), _documents.end(), document) != _documents.end())
        return;
    _documents.push_back(document);
    updateWindowTitles();
    emit documentsChanged();
}

// Takes the document out of the list without deleting it; close() sees to that.
void DocumentController::removeDocument(Document *document) {
    auto it = std::find(_documents.begin(), _documents.end(), document);
    if (it == _documents.end())
        return;
    _documents.erase(it);
    updateWindowTitles();
    emit documentsChanged();
}

QStringList DocumentController::distinctNames(const QStringList &paths) {
    QStringList names;
    for (const QString &path : paths)
        names.push_back(QFileInfo(path).fileName());
    QStringList out;
    const QString home = QDir::homePath();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // For “/a/x.swf”, “/b/x.swf” and “/c/y.swf” the name “x.swf” counts twice, so the result
        // is “x.swf — /a”, “x.swf — /b” and “y.swf”. The result has one entry per path, in the
        // same order.
        if (names.count(names[i]) < 2) {
            out.push_back(names[i]);
            continue;
        }
        QString folder = QFileInfo(paths[i]).absolutePath();
        // The slash in the test keeps “/home/me2” from passing as part of “/home/me”;
        // “/home/me/films” becomes “~/films”.
        if (folder == home || folder.startsWith(home + QLatin1Char('/')))
            folder = QLatin1Char('~') + folder.mid(home.size());
        out.push_back(names[i] + QStringLiteral(" — ") + QDir::toNativeSeparators(folder));
    }
    return out;
}

void DocumentController::updateWindowTitles() {
    QStringList paths;
    for (Document *document : _documents)
        paths.push_back(document->filePath());
    QStringList names = distinctNames(paths);
    // Names and documents share their index. A document without a path gets an empty name,
    // whatever distinctNames made of it, and its title falls back to displayName.
    for (size_t i = 0; i < _documents.size(); ++i)
        _documents[i]->setWindowTitleName(paths[qsizetype(i)].isEmpty() ? QString() : names[qsizetype(i)]);
}

bool DocumentController::reviewUnsavedDocuments() {
    // Works on a copy because saving can wait in an event loop, during which the list may change.
    std::vector<Document *> open = _documents;
    for (Document *document : open) {
        if (document->isDocumentEdited()) {
            document->showWindows();
            // Stops at the first cancel or failed save; documents saved before it stay saved, and
            // none is closed here.
            if (!document->canClose())
                return false;
        }
    }
    return true;
}

void DocumentController::closeAllDocuments() {
    // close() removes the document from _documents, which would invalidate an iteration over the
    // list itself.
    std::vector<Document *> open = _documents;
    for (Document *document : open)
        document->close();
}

QStringList DocumentController::recentDocuments() const {
    return QSettings().value(recentKey).toStringList();
}

void DocumentController::noteRecentDocument(const QString &path) {
    QStringList list = recentDocuments();
    // Removing the path first moves a known file to the front instead of listing it twice. With
    // ten others stored, the new one makes eleven and the oldest is dropped.
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > MaximumRecentDocuments)
        list.removeLast();
    QSettings().setValue(recentKey, list);
    emit recentDocumentsChanged();
}

void DocumentController::removeRecentDocument(const QString &path) {
    QStringList list = recentDocuments();
    list.removeAll(path);
    QSettings().setValue(recentKey, list);
    emit recentDocumentsChanged();
}

void DocumentController::clearRecentDocuments() {
    QSettings().remove(recentKey);
    emit recentDocumentsChanged();
}

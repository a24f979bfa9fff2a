#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

class Document;
class QWidget;

// The open documents, the document types and the recent files.
class DocumentController : public QObject {
    Q_OBJECT
public:
    static inline const QString SWFType = QStringLiteral("SWFDocumentType");
    static inline const QString FLAType = QStringLiteral("FLADocumentType");
    // Any other file: searched for a movie inside it (a projector, for instance).
    static inline const QString ProjectorType = QStringLiteral("ProjectorDocumentType");
    static constexpr int MaximumRecentDocuments = 10;

    static DocumentController &sharedDocumentController();

    // The plain file types of saves and exports.
    static inline const QString TIFFFileName = QStringLiteral("TIFF");
    static inline const QString PDFFileName = QStringLiteral("PDF");
    static inline const QString MP3FileName = QStringLiteral("MP3");
    static inline const QString AIFFFileName = QStringLiteral("AIFF");
    static inline const QString PNGFileName = QStringLiteral("PNG");
    static inline const QString JPGFileName = QStringLiteral("JPEG");
    static inline const QString VideoType = QStringLiteral("ZezazVideo");
    static inline const QString Zezaz6Type = QStringLiteral("Zezaz6Document");
    static inline const QString Zezaz7Type = QStringLiteral("Zezaz7Document");
    static inline const QString Zezaz8Type = QStringLiteral("Zezaz8Document");

    [[nodiscard]] static QString typeFromFileExtension(const QString &extension);
    // Every type a save panel can offer, in the panel's order.
    [[nodiscard]] static const QStringList &writableTypes();
    [[nodiscard]] static QStringList fileExtensionsFromType(const QString &type);
    // The panel's title of a type: the document types' localized names, the plain types' own names.
    [[nodiscard]] static QString displayNameForType(const QString &type);
    // "TIFF (*.tiff *.tif)".
    [[nodiscard]] static QString nameFilterForType(const QString &type);
    [[nodiscard]] const std::vector<Document *> &documents() const { return _documents; }
    [[nodiscard]] Document *documentForFile(const QString &path) const;

    // Asks for files and opens each.
    void openDocument(QWidget *parent);
    // Opens a file, or brings its window forward when it is open already; a failure is told to the user.
    Document *openDocumentWithContentsOfFile(const QString &path, bool display = true);
    // Reads a URL into a new document that shows its window; none, with the reason, when nothing was read.
    Document *makeDocumentWithContentsOfURL(const QUrl &url, const QString &type, QString *reason = nullptr);
    void addDocument(Document *document);
    void removeDocument(Document *document);
    // Asks about each changed document; false when the user cancels.
    bool reviewUnsavedDocuments();
    void closeAllDocuments();

    // How a menu or title names each file: its name, followed by its folder when another of the files has the
    // same name.
    [[nodiscard]] static QStringList distinctNames(const QStringList &paths);
    // Retitles the document windows: two documents of one name show their folders.
    void updateWindowTitles();

    [[nodiscard]] QStringList recentDocuments() const;
    void noteRecentDocument(const QString &path);
    void removeRecentDocument(const QString &path);
    void clearRecentDocuments();

signals:
    void documentsChanged();
    void recentDocumentsChanged();

private:
    DocumentController() = default;

    std::vector<Document *> _documents;
};

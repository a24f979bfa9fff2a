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

    [[nodiscard]] static QString typeFromFileExtension(const QString &extension);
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

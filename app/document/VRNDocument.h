#pragma once

#include "app/document/Document.h"
#include "model/SWFMovie.h"
#include "model/io/SWFColorTransform.h"
#include "platform/AffineTransform.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DefineShape;
class PlaceObject;
class SWFTimeline;
class SWFImage;
class SWFMovie;
class SWFSymbol;
class SWFTag;
class VRNWindowController;
class ZezazSound;

// One opened movie: its load with progress, its window, and the few edits of the movie that the user can make,
// each undoable.
class VRNDocument : public Document {
    Q_OBJECT
public:
    VRNDocument();
    ~VRNDocument() override;

    [[nodiscard]] SWFMovie *mainMovie() const { return _movie.get(); }
    // The version the movie had when it was read; header edits offer no version below it.
    [[nodiscard]] int loadedVersion() const { return _loadedVersion; }

    bool loadDataRepresentation(const QByteArray &data, const QString &type) override;
    // Once the window shows: an alert when the movie was cut short, saying how much of it was there.
    void tellIfCutShort();
    // Fetches the URL and loads it; the document is then named by the URL but has no save path.
    bool readFromURL(const QUrl &url, const QString &type, QString *reason = nullptr);
    // The save operations, by the names the save panel and the bytes go by.
    static inline const QString SaveOperation = QStringLiteral("NSSaveOperation");
    static inline const QString SaveAsOperation = QStringLiteral("NSSaveAsOperation");
    static inline const QString SaveToDocumentOperation = QStringLiteral("SaveToZezazDocumentOperation");
    static inline const QString SaveToMovieOperation = QStringLiteral("SaveToZezazMovieOperation");
    static inline const QString SaveToPreviewOperation = QStringLiteral("SaveToPreviewOperation");
    static inline const QString SaveImageOperation = QStringLiteral("SaveImageDataOperation");
    static inline const QString SaveSoundOperation = QStringLiteral("SaveSoundDataOperation");
    static inline const QString SaveShapeOperation = QStringLiteral("SaveShapeDataOperation");
    static inline const QString SaveVideoOperation = QStringLiteral("SaveVideoDataOperation");
    // Menu tags of Save To: the shown timeline as a movie, the FLA document, the shown frame.
    static constexpr int kSaveMovieTag = 7, kSaveDocumentTag = 8, kSaveFrameTag = 9;
    // Frame pictures are made up to this many pixels on a side; a PDF of the frame has no such limit.
    static constexpr int kMaxFrameImageSide = 8192;

    void saveDocument();
    void saveDocumentAs();
    void saveDocumentTo(int tag);
    // The library's exports of one item. The sound comes with its definition (a DefineSound or a
    // SoundStreamHead), which the save holds; anything but a video stream makes writeToFileDefineTag do nothing.
    void saveImage(std::shared_ptr<SWFImage> image);
    void saveSound(std::shared_ptr<SWFTag> definition);
    // A shape, or a morph shape drawn at its start.
    void saveShape(std::shared_ptr<SWFSymbol> shape);
    void writeToFileDefineTag(std::shared_ptr<SWFTag> definition);
    [[nodiscard]] const QString &saveOperation() const { return _saveOperation; }
    // The FLA document of that version (6, 7 or 8), whatever the last save was; empty when the writer refuses
    // the movie, with its sentence as the failure reason. The writer's warnings are kept for the save to show.
    [[nodiscard]] QByteArray flaDataRepresentation(int version);
    [[nodiscard]] const QString &flaWarnings() const { return _flaWarnings; }

    bool prepareSavePanel(QStringList &types, QString &selected) const override;
    [[nodiscard]] QByteArray dataRepresentationOfType(const QString &type) override;
    [[nodiscard]] QString saveFailureReason(const QString &type) const override;
    // The shown frame at zoom 1 without badges; null when the stage is empty or too large for a picture.
    [[nodiscard]] QImage imageRepresentation();
    [[nodiscard]] QByteArray PDFRepresentationForGraphics();
    // One shape (or a morph shape at ratio 0) alone on a page around its drawn bounds.
    [[nodiscard]] QByteArray PDFRepresentationForShape(const SWFSymbol &shape);
    // The page around a shape's bounds in movie pixels, in the stage view's coordinates at zoom 1.
    [[nodiscard]] static Rect shapePageRect(const Rect &bounds);
    void makeWindowControllers() override;
    // Reads the file again into a new movie, which replaces the shown one only when it loads.
    bool revertToSaved() override;

    void setMovieSize(Size size);
    void setMovieBackgroundColor(const Color &color);
    void setMovieVersion(int version);
    void setMovieFrameRate(float rate);
    void setMovieShouldProtect(bool flag);
    void setMovieShouldEnableDebug(bool flag);
    void setMovieShouldCompress(bool flag);
    void setIdentifier(const std::optional<std::string> &identifier, SWFSymbol *symbol);
    void setUrl(const std::optional<std::string> &url, SWFSymbol *symbol);
    // Gives a placement of the timeline a matrix or colour transform with its presence flag, undoably. The next
    // key frame of the placement's layer is adjusted so that the frames after it show what they showed before.
    void setObject(const std::shared_ptr<PlaceObject> &place, const std::optional<AffineTransform> &transform,
                   bool hasMatrix, SWFTimeline *timeline);
    void setObject(const std::shared_ptr<PlaceObject> &place, const std::optional<SWFColorTransform> &colorTransform,
                   bool hasColorTransform, SWFTimeline *timeline);

signals:
    // Hooks for the views that show the movie: the stage's frame, the stage's drawing, the movie inspector.
    void stageNeedsLayout();
    void stageNeedsDisplay();
    void movieInfoNeedsUpdate();
    // A load replaced the movie.
    void movieReplaced();

private:
    // Loads into a new movie; the movie when it loaded, none otherwise.
    std::unique_ptr<SWFMovie> loadMovie(const QByteArray &data, const QString &type);
    [[nodiscard]] static QString loadFailureReason(SWFMovie::LoadFailure failure, bool isSWF);
    void replaceMovie(std::unique_ptr<SWFMovie> movie);
    // Records the inverse as the current step, named for the Undo and Redo items.
    void recordInverse(const QString &actionName, std::function<void()> inverse);
    [[nodiscard]] VRNWindowController *windowController() const;
    // Hides the floating panels, runs the save-to panel, shows them again.
    void runExport(const QString &operation, std::shared_ptr<SWFTag> item);
    [[nodiscard]] ZezazSound *exportedSound() const;

    std::unique_ptr<SWFMovie> _movie;
    int _loadedVersion = 0;
    QString _saveOperation;
    // The item an export writes, held while its save runs.
    std::shared_ptr<SWFTag> _export;
    QString _failureReason;
    QString _flaWarnings;
};

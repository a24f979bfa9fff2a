#pragma once

#include "app/document/Document.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SWFMovie;
class SWFSymbol;

// One opened movie: its load with progress, its window, and the few edits of the movie that the user can make,
// each undoable.
class VRNDocument : public Document {
    Q_OBJECT
public:
    VRNDocument();
    ~VRNDocument() override;

    [[nodiscard]] SWFMovie *mainMovie() const { return _movie.get(); }

    bool loadDataRepresentation(const QByteArray &data, const QString &type) override;
    // Fetches the URL and loads it; the document is then named by the URL but has no save path.
    bool readFromURL(const QUrl &url, const QString &type, QString *reason = nullptr);
    [[nodiscard]] QByteArray dataRepresentationOfType(const QString &type) const override;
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
    void replaceMovie(std::unique_ptr<SWFMovie> movie);
    void recordInverse(std::function<void()> inverse);

    std::unique_ptr<SWFMovie> _movie;
};

// The viewer as it starts from the command line: it opens the sample and every whole corpus movie, shows each in
// its window with the header the reference decoder reads, and quits cleanly.

#include "AppTestSupport.h"

#include "app/document/VRNWindowController.h"
#include "app/shell/StartWindow.h"
#include "app/shell/VRNAppDelegate.h"

#include <nlohmann/json.hpp>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTimer>

namespace {

// The fields the viewer and the reference decoder are compared on. Width and height are whole
// pixels and the rate is frames a second, so both sources must be brought to these units before
// they meet.
struct Header {
    int version, width, height, frameCount;
    float frameRate;
};

Header headerOf(const SWFMovie &movie) {
    return {movie.version(), movie.width(), movie.height(), movie.frameCount(), movie.frameRate()};
}

// The header as ast.json gives it: twips and 8.8 frames a second.
Header referenceHeader(const QString &movieFolder) {
    // A missing file, bad JSON or an absent key makes the parser or at() throw, which fails the
    // test instead of comparing against made-up zeros.
    auto ast = nlohmann::json::parse(readFileText((movieFolder + "/ast.json").toStdString()));
    const auto &h = ast.at("header");
    const auto &size = h.at("frame_size");
    // Twenty twips make a pixel: an x_max of 11000 with an x_min of 0 gives 550. The rate is
    // stored times 256, so 3072 / 256.0f gives 12.
    return {h.at("swf_version").get<int>(), (size.at("x_max").get<int>() - size.at("x_min").get<int>()) / 20,
            (size.at("y_max").get<int>() - size.at("y_min").get<int>()) / 20, h.at("frame_count").get<int>(),
            h.at("frame_rate").get<int>() / 256.0f};
}

// Each field has its own EXPECT, so one run reports every field that differs. The exact comparison
// of the rates holds because dividing a small integer by 256 loses nothing in a float.
void expectHeader(const Header &actual, const Header &expected) {
    EXPECT_EQ(actual.version, expected.version);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.frameCount, expected.frameCount);
    EXPECT_EQ(actual.frameRate, expected.frameRate);
}

} // namespace

TEST_F(AppTest, TheViewerOpensTheSampleAndTheCorpusMoviesThenQuits) {
    // The sample takes index 0 here but has no entry in folders, so the corpus movie at files[i]
    // belongs to folders[i - 1]. Both lists must grow together in the loop below.
    QStringList files{QStringLiteral(SAMPLE_MOVIE)};
    QStringList folders;
    for (const QFileInfo &folder :
         QDir(QStringLiteral(CORPUS_DIR "/movies")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        folders.push_back(folder.filePath());
        files.push_back(folder.filePath() + "/main.swf");
    }
    ASSERT_FALSE(folders.isEmpty());

    VRNAppDelegate delegate;
    delegate.applicationDidFinishLaunching(files);
    auto &documents = DocumentController::sharedDocumentController();
    // One document per file: a movie that failed to open, or one opened twice, would show in this
    // count.
    ASSERT_EQ(documents.documents().size(), static_cast<size_t>(files.size()));
    EXPECT_TRUE(interaction.alerts.empty());
    EXPECT_FALSE(delegate.startWindow()->isVisible());
    for (qsizetype i = 0; i < files.size(); i++) {
        SCOPED_TRACE(files[i].toStdString());
        auto *document = static_cast<VRNDocument *>(documents.documentForFile(files[i]));
        ASSERT_NE(document, nullptr);
        auto *window = qobject_cast<VRNWindowController *>(document->window());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowFilePath(), QFileInfo(files[i]).absoluteFilePath());
        EXPECT_EQ(window->movie(), document->mainMovie());
        if (i == 0) {
            // The sample: two shapes, a sprite and a button over two frames.
            expectHeader(headerOf(*document->mainMovie()), Header{6, 550, 400, 2, 12});
            EXPECT_EQ(document->mainMovie()->library().size(), 4u);
        } else {
            expectHeader(headerOf(*document->mainMovie()), referenceHeader(folders[i - 1]));
        }
    }

    // The quit action is queued first and runs once exec() has started the event loop. Triggered
    // before exec(), it would have no running loop to end.
    QTimer::singleShot(0, delegate.actions().quit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
    flushDeletes();
    EXPECT_TRUE(documents.documents().empty());
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

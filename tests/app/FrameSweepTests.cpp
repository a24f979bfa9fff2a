/*
 * Draws the first frame of corpus movies without opening a window, spreading the large sets over a
 * parallel sweep. One test only asks that each player movie that loads gives a picture; another
 * compares two chosen movies with the expected pictures stored beside them. The comparison gives
 * the share of pixels that are close enough, so small differences at edges do not fail it. Each
 * movie is loaded, drawn and then taken out of the font mapping, which all movies share, before it
 * is destroyed.
 */
#include "app/stage/FrameImage.h"
#include "model/SWFMovie.h"
#include "model/text/FontMapping.h"
#include "support/ParallelSweep.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// An empty name takes every .swf file, otherwise only files of exactly that name. A folder that
// does not exist gives an empty list, which the caller has to check. The result is sorted because
// directory iteration has no fixed order.
std::vector<fs::path> moviesUnder(const fs::path &folder, const std::string &name = {}) {
    std::vector<fs::path> out;
    if (!fs::exists(folder))
        return out;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".swf" &&
            (name.empty() || entry.path().filename() == name))
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The share of pixels whose channels all lie within a tolerance of the expected picture's: antialiasing and
// gradient rounding move edges by a little, a wrong fill moves whole areas.
double matchingShare(const QImage &drawn, const QImage &expected) {
    // Pictures of different sizes cannot be compared pixel by pixel and count as no match. A
    // missing expected file gives a null image of size zero, so it ends here too for a frame that
    // was drawn.
    if (drawn.size() != expected.size())
        return 0;
    // In this format each pixel is one 32-bit QRgb, which is what lets the scan lines be read
    // through the casts below.
    QImage a = drawn.convertToFormat(QImage::Format_RGB32), b = expected.convertToFormat(QImage::Format_RGB32);
    long matching = 0;
    for (int y = 0; y < a.height(); ++y) {
        auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The worst channel decides: differences of 10, 24 and 3 give 24 and match, while 10,
            // 25 and 3 do not. Alpha is left out.
            int d = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                              std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            matching += d <= 24;
        }
    }
    return double(matching) / (double(a.width()) * a.height());
}

// Returns a share from 0 to 1, or -1 for a movie that does not load, which keeps it apart from a
// picture that matches nowhere and still fails any lower bound.
double compareWithExpected(const fs::path &movieFile) {
    auto movie = FrameImage::loadMovieFile(QString::fromStdString(movieFile.string()));
    if (!movie)
        return -1;
    QImage drawn = FrameImage::drawFrame(*movie, 0);
    // The movie is destroyed when this function returns while the shared mapping lives on, so its
    // entry is dropped while the reference is still valid.
    FontMapping::shared().removeMovie(*movie);
    return matchingShare(drawn,
                         QImage(QString::fromStdString((movieFile.parent_path() / "output.expected.png").string())));
}

// Every player movie's first frame draws, in parallel, at a quarter of its size to keep the sweep cheap.
TEST(FrameSweepTest, FirstFrameOfEveryPlayerMovieDraws) {
    auto movies = moviesUnder(fs::path(CORPUS_DIR) / "players");
    ASSERT_FALSE(movies.empty());
    // The text returned for a movie is its failure, empty for none. A movie that does not load
    // also returns empty: this test judges the drawing and not the loading.
    sweepInParallel(movies, [](const fs::path &path) -> std::string {
        auto movie = FrameImage::loadMovieFile(QString::fromStdString(path.string()));
        if (!movie)
            return {};
        QImage image = FrameImage::drawFrame(*movie, 0, 0.25f);
        FontMapping::shared().removeMovie(*movie);
        return image.isNull() ? "no picture" : "";
    });
}

TEST(FrameSweepTest, PicturesComeCloseToThePlayers) {
    // The bound leaves up to 3 pixels in 100 for antialiasing and gradient rounding. A movie that
    // does not load gives -1 and fails as well.
    for (const char *name : {"simple_shapes/masks", "simple_shapes/gradients/radial"}) {
        fs::path file = fs::path(CORPUS_DIR) / "players/visual" / name / "test.swf";
        EXPECT_GT(compareWithExpected(file), 0.97) << name;
    }
}

// Not a check: prints how close every visual movie's first frame comes to the players' picture.
TEST(FrameSweepTest, DISABLED_SurveyOfVisualMovies) {
    // The DISABLED_ prefix keeps this out of a normal run; GoogleTest runs it with
    // --gtest_also_run_disabled_tests.
    auto movies = moviesUnder(fs::path(CORPUS_DIR) / "players/visual", "test.swf");
    std::mutex lock;
    std::vector<std::pair<double, std::string>> rows;
    sweepInParallel(movies, [&](const fs::path &path) -> std::string {
        if (!fs::exists(path.parent_path() / "output.expected.png"))
            return {};
        double share = compareWithExpected(path);
        // Taken only after the comparison, so the movies are drawn in parallel and just the shared
        // list is guarded.
        std::lock_guard guard(lock);
        rows.emplace_back(share, fs::relative(path.parent_path(), fs::path(CORPUS_DIR) / "players/visual").string());
        return {};
    });
    // Pairs sort by share first and then by name, so the poorest matches are printed at the top,
    // led by movies that did not load at -1.
    std::sort(rows.begin(), rows.end());
    for (const auto &[share, name] : rows)
        std::printf("%6.3f %s\n", share, name.c_str());
}

} // namespace

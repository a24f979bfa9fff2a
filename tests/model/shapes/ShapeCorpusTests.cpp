#include "ShapeInvariant.h"
#include "ShapeTestSupport.h"
#include "support/TagVectors.h"

#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "platform/PlatformException.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace shapetest;

namespace {

// A generated shape: separate polygons, each split into runs drawn in shuffled order, some backwards with the
// fill on the other side, with lines on some runs and a new style group now and then.
std::unique_ptr<ZezazShape> generatedShape(std::mt19937 &random) {
    auto shape = shapeWithStyles(3, 2);
    ShapeRecordList records;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int groupFills = 3;
    int groupLines = 2;
    int contours = 1 + pick(5);
    for (int c = 0; c < contours; c++) {
        if (c > 0 && pick(4) == 0) {
            groupFills = 1 + pick(3);
            groupLines = 1 + pick(2);
            records.push_back(change({.newFills = groupFills, .newLines = groupLines}));
        }
        // A polygon around its own cell, so that contours share no point.
        int cellX = c * 4000;
        int sides = 3 + pick(10);
        std::vector<Point> corners;
        for (int i = 0; i < sides; i++) {
            double angle = 6.283185307179586 * i / sides;
            corners.push_back({static_cast<float>(cellX + static_cast<int>(1000 * std::cos(angle)) + pick(50)),
                               static_cast<float>(static_cast<int>(1000 * std::sin(angle)) + pick(50))});
        }
        // Cut the loop into runs of consecutive sides.
        std::vector<std::pair<int, int>> runs;
        for (int i = 0; i < sides;) {
            int length = std::min(1 + pick(2), sides - i);
            runs.emplace_back(i, i + length);
            i += length;
        }
        std::shuffle(runs.begin(), runs.end(), random);
        int fill = 1 + pick(groupFills);
        for (auto [from, to] : runs) {
            bool backwards = pick(2) == 0;
            std::optional<int> line;
            if (pick(3) == 0)
                line = pick(groupLines + 1);
            Point start = corners[static_cast<size_t>((backwards ? to : from) % sides)];
            records.push_back(
                change({.move = start, .fill0 = backwards ? 0 : fill, .fill1 = backwards ? fill : 0, .line = line}));
            for (int k = 0; k < to - from; k++) {
                int i = backwards ? to - k : from + k;
                int j = backwards ? i - 1 : i + 1;
                Point a = corners[static_cast<size_t>(i % sides)];
                Point b = corners[static_cast<size_t>(j % sides)];
                int dx = static_cast<int>(b.x - a.x);
                int dy = static_cast<int>(b.y - a.y);
                if (pick(3) == 0 && dx % 2 == 0 && dy % 2 == 0)
                    records.push_back(curve(dx / 2 + dy / 4, dy / 2 - dx / 4, dx / 2 - dy / 4, dy / 2 + dx / 4));
                else
                    records.push_back(edge(dx, dy));
            }
        }
    }
    shape->setShapeRecords(records);
    return shape;
}

} // namespace

TEST(ShapeCorpus, GeneratedShapesKeepTheirEdgesAndCloseTheirContours) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; i++) {
        auto shape = generatedShape(random);
        shape->initBezierPaths();
        EXPECT_EQ(checkBuiltShape(*shape), "") << "generated shape " << i;
    }
}

TEST(ShapeCorpus, CutAndDamagedDefinitionsFailCleanly) {
    // Each reference body cut short at every length raises, since the records run to its last byte; with a byte
    // flipped at every place it reads or raises, and what reads writes back the damaged body it was read from.
    for (const char *kind : {"define-shape", "define-morph-shape"}) {
        for (const auto &dir : tagvectors::vectorCases(kind)) {
            SCOPED_TRACE(dir.filename().string());
            SWFRecord record = tagvectors::vectorRecord(dir);
            int code = record.code;
            Bytes body = record.body.copyBytes();
            auto written = [&](const Bytes &bytes) {
                SWFData data{ByteView(bytes)};
                if (code == 46 || code == 84)
                    return DefineMorphShape(code, 10, data).dataRepresentation();
                return DefineShape(code, 10, data).dataRepresentation();
            };
            for (size_t n = 0; n < body.size(); n++)
                EXPECT_THROW(written(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n))),
                             RangeException)
                    << "cut to " << n << " bytes";
            for (size_t i = 0; i < body.size(); i++) {
                Bytes damaged = body;
                damaged[i] ^= 0xA5;
                try {
                    EXPECT_EQ(written(damaged), damaged) << "byte " << i << " flipped";
                } catch (const PlatformException &) {
                }
            }
        }
    }
}

/*
 * Reads stored tag records and compares the shapes with JSON values from a reference reader. The
 * tests take apart the tag and hand styles and records to helpers that walk the JSON alongside the
 * objects. For morph shapes one JSON tree describes both halves, and a flag passed down through
 * the helpers picks the keys of the start or the end. Each tag is finally written back and must
 * give the bytes it was read from.
 */
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "support/TagVectors.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Rounding takes out the float error of the pixel conversion, so that coordinates can be compared
// as whole numbers: 0.05 gives 1.
long twips(float pixels) {
    return std::lround(pixels * 20.0f);
}

void expectRect(const Rect &r, const json &j, const std::string &what) {
    // The trace tells which of several rectangles failed, as they all share these checks.
    SCOPED_TRACE(what);
    EXPECT_EQ(twips(r.minX()), j["x_min"].get<long>());
    EXPECT_EQ(twips(r.maxX()), j["x_max"].get<long>());
    EXPECT_EQ(twips(r.minY()), j["y_min"].get<long>());
    EXPECT_EQ(twips(r.maxY()), j["y_max"].get<long>());
}

void expectColor(const std::optional<Color> &c, const json &j) {
    // A fatal failure leaves only this helper, before the empty optional is used; the caller
    // carries on with its other checks.
    ASSERT_TRUE(c.has_value());
    // Channels run from 0 to 1 here and from 0 to 255 in the reference, so 4 / 255 must come back
    // as 4.
    EXPECT_EQ(std::lround(c->red * 255), j["r"].get<long>());
    EXPECT_EQ(std::lround(c->green * 255), j["g"].get<long>());
    EXPECT_EQ(std::lround(c->blue * 255), j["b"].get<long>());
    EXPECT_EQ(std::lround(c->alpha * 255), j["a"].get<long>());
}

void expectMatrix(const std::optional<AffineTransform> &t, const json &j) {
    ASSERT_TRUE(t.has_value());
    const auto &s = t->transformStruct();
    // The reference gives scale and skew as 16.16 fixed point, where 65536 is 1 and 32768 is 0.5.
    // The translation is in twentieths of a pixel and is compared as whole numbers instead.
    EXPECT_FLOAT_EQ(s.m11, j["scale_x"].get<float>() / 65536.0f);
    EXPECT_FLOAT_EQ(s.m22, j["scale_y"].get<float>() / 65536.0f);
    EXPECT_FLOAT_EQ(s.m12, j["rotate_skew0"].get<float>() / 65536.0f);
    EXPECT_FLOAT_EQ(s.m21, j["rotate_skew1"].get<float>() / 65536.0f);
    EXPECT_EQ(twips(s.tX), j["translate_x"].get<long>());
    EXPECT_EQ(twips(s.tY), j["translate_y"].get<long>());
}

// The reference names the half of a morph style by a "morph_" prefix.
std::string key(const char *name, bool end) {
    // For example, "color" stays as it is for the start half and becomes "morph_color" for the end
    // half.
    return end ? std::string("morph_") + name : name;
}

void expectFill(const FillStyle &fill, const json &j, bool end) {
    static const std::map<std::string, int> kTypes = {
        {"Solid", 0x00}, {"LinearGradient", 0x10}, {"RadialGradient", 0x12}, {"FocalGradient", 0x13}};
    std::string type = j["type"];
    // An unknown type name stops here with its text, before at() would throw on it.
    ASSERT_TRUE(kTypes.count(type)) << type;
    EXPECT_EQ(fill.type(), kTypes.at(type));
    if (type == "Solid") {
        expectColor(fill.color(), j[key("color", end)]);
        return;
    }
    expectMatrix(fill.transform(), j[key("matrix", end)]);
    ASSERT_NE(fill.gradient(), nullptr);
    // The list of stops has no key of its own for the end half: both halves walk the same stops,
    // and each stop carries its ratio and colour twice, under the plain and the prefixed key.
    const auto &stops = j["gradient"]["colors"];
    // The sizes must agree before the loop indexes our records with the reference's count. The
    // gradient's separately held count has to match as well.
    ASSERT_EQ(fill.gradient()->gradientRecords().size(), stops.size());
    EXPECT_EQ(fill.gradient()->numGradients(), static_cast<int>(stops.size()));
    for (size_t i = 0; i < stops.size(); i++) {
        EXPECT_EQ(fill.gradient()->gradientRecords()[i].ratio(), stops[i][key("ratio", end)].get<int>());
        expectColor(fill.gradient()->gradientRecords()[i].color(), stops[i][key("color", end)]);
    }
    if (type == "FocalGradient") {
        // The focal point belongs to the derived gradient class, so a focal fill read as a plain
        // gradient fails here.
        auto *focal = dynamic_cast<const FocalGradient *>(fill.gradient());
        ASSERT_NE(focal, nullptr);
        // The reference shows the 8.8 value in 1/256 units.
        EXPECT_FLOAT_EQ(focal->focalPoint() * 256, j[key("focal_point", end)].get<float>());
    }
}

void expectLine(const LineStyle &line, const json &j, bool end, bool extended) {
    EXPECT_EQ(line.width(), j[key("width", end)].get<int>());
    // The reference shows every line colour as a solid fill.
    const json &fill = j["fill"];
    // A line may hold a fill or just a colour. Without a fill the reference must show a solid one,
    // because a gradient cannot be compared with a single colour.
    if (line.fillType())
        expectFill(*line.fillType(), fill, end);
    else if (fill["type"] == "Solid")
        expectColor(line.color(), fill[key("color", end)]);
    else
        ADD_FAILURE() << "line fill " << fill["type"] << " read as a colour";
    // The caller says whether caps, joins and the scaling flags are to be compared; for other
    // lines the checks end with width and colour.
    if (!extended)
        return;
    static const std::map<std::string, int> kCaps = {{"Round", 0}, {"None", 1}, {"Square", 2}};
    static const std::map<std::string, int> kJoins = {{"Round", 0}, {"Bevel", 1}, {"Miter", 2}};
    // A name that is not in these tables makes at() throw, which fails the test instead of passing
    // unnoticed.
    EXPECT_EQ(line.startCapStyle(), kCaps.at(j["start_cap"]));
    EXPECT_EQ(line.endCapStyle(), kCaps.at(j["end_cap"]));
    EXPECT_EQ(line.joinStyle(), kJoins.at(j["join"]["type"]));
    EXPECT_EQ(line.noHScaleFlag(), j["no_h_scale"].get<bool>());
    EXPECT_EQ(line.noVScaleFlag(), j["no_v_scale"].get<bool>());
    EXPECT_EQ(line.noClose(), j["no_close"].get<bool>());
    EXPECT_EQ(line.pixelHintingFlag(), j["pixel_hinting"].get<bool>());
}

void expectPoint(int x, int y, const json &j) {
    EXPECT_EQ(x, j["x"].get<int>());
    EXPECT_EQ(y, j["y"].get<int>());
}

// The records of one half against the reference's list, which carries both halves of a morph shape.
void expectRecords(const ZezazShape &shape, const json &records, bool end) {
    // Counts our own records only. A reference entry skipped below does not advance it, so the two
    // lists may run at different positions.
    size_t i = 0;
    for (const auto &r : records) {
        bool isChange = r["type"] == "StyleChange";
        // The end half of a morph shape holds only the style changes that move.
        if (end && isChange && !r.contains("morph_move_to"))
            continue;
        SCOPED_TRACE("record " + std::to_string(i));
        // Guards the access on the next line when the reference has more records than we do.
        ASSERT_LT(i, shape.shapeRecords().size());
        const ShapeRecord *ours = shape.shapeRecords()[i++].get();
        if (isChange) {
            auto *c = dynamic_cast<const StyleChangeRecord *>(ours);
            ASSERT_NE(c, nullptr) << ours->description();
            EXPECT_EQ(c->stateMoveTo(), r.contains(key("move_to", end)));
            if (c->stateMoveTo())
                expectPoint(c->moveDeltaX(), c->moveDeltaY(), r[key("move_to", end)]);
            // Selections are compared for the start half only.
            if (end)
                continue;
            // Left is fill 0 and right is fill 1. A record without a selection must have the flag
            // off and the index at 0, the default used for a missing key.
            EXPECT_EQ(c->stateFillStyle0(), r.contains("left_fill"));
            EXPECT_EQ(c->fillStyle0(), r.value("left_fill", 0));
            EXPECT_EQ(c->stateFillStyle1(), r.contains("right_fill"));
            EXPECT_EQ(c->fillStyle1(), r.value("right_fill", 0));
            EXPECT_EQ(c->stateLineStyle(), r.contains("line_style"));
            EXPECT_EQ(c->lineStyle(), r.value("line_style", 0));
            // The reference records compared here are expected to bring no new styles, so one
            // appearing on our side means a misread flag.
            EXPECT_FALSE(c->stateNewStyles());
        } else if (r.contains(key("control_delta", end))) {
            // Whether an edge is curved is decided by the keys of the half being checked, so one
            // entry may be a curve in one half and a line in the other.
            auto *c = dynamic_cast<const CurvedEdgeRecord *>(ours);
            ASSERT_NE(c, nullptr) << ours->description();
            expectPoint(c->controlDeltaX(), c->controlDeltaY(), r[key("control_delta", end)]);
            // Our anchor is relative to the control point, the reference's delta to the start of
            // the edge. A control of 1, -1 with an anchor of 2, -2 must therefore match a delta of
            // 3, -3.
            expectPoint(c->controlDeltaX() + c->anchorDeltaX(), c->controlDeltaY() + c->anchorDeltaY(),
                        r[key("delta", end)]);
        } else {
            auto *e = dynamic_cast<const StraightEdgeRecord *>(ours);
            ASSERT_NE(e, nullptr) << ours->description();
            expectPoint(e->deltaX(), e->deltaY(), r[key("delta", end)]);
        }
    }
    // Catches records left over on our side, which the loop over the reference would never visit.
    EXPECT_EQ(i, shape.shapeRecords().size());
}

void expectStyles(const ZezazShape &shape, const json &styles, bool end, bool extendedLines) {
    const auto &fills = styles["fill"];
    const auto &lines = styles["line"];
    // Styles are matched by position, so the sizes are settled first to keep the loops within both
    // lists.
    ASSERT_EQ(shape.fillStyles()->size(), fills.size());
    ASSERT_EQ(shape.lineStyles()->size(), lines.size());
    for (size_t i = 0; i < fills.size(); i++)
        expectFill(*(*shape.fillStyles())[i], fills[i], end);
    for (size_t i = 0; i < lines.size(); i++)
        expectLine(*(*shape.lineStyles())[i], lines[i], end, extendedLines);
}

// A case's input record, and the reference writer's output where it has one: that writer re-encodes the records
// more tightly, and its bytes must read as the same shape.
std::vector<std::filesystem::path> referenceRecords(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> files = {dir / "input.bytes"};
    if (std::filesystem::exists(dir / "output.bytes"))
        files.push_back(dir / "output.bytes");
    return files;
}

} // namespace

TEST(ShapeVectors, DefineShapeAgreesWithTheReference) {
    for (const auto &dir : tagvectors::vectorCases("define-shape")) {
        SCOPED_TRACE(dir.filename().string());
        json value = tagvectors::vectorValue(dir);
        for (const auto &input : referenceRecords(dir)) {
            SCOPED_TRACE(input.filename().string());
            SWFRecord record = readTagRecord(input);
            // The tag reads through its own data object, and the record's body is kept for the
            // comparison with the written bytes.
            SWFData body = record.body;
            DefineShape tag(record.code, 10, body);
            EXPECT_EQ(tag.ID(), value["id"].get<int>());
            expectRect(tag.bounds(), value["bounds"], "bounds");
            // Only tag 83 carries edge bounds and the stroke flags. It is also the one whose lines
            // are checked as extended, further down.
            if (record.code == 83) {
                expectRect(tag.edgeBounds(), value["edge_bounds"], "edge bounds");
                EXPECT_EQ(tag.usesScalingStrokes(), value["has_scaling_strokes"].get<bool>());
                EXPECT_EQ(tag.usesNonScalingStrokes(), value["has_non_scaling_strokes"].get<bool>());
            }
            expectStyles(*tag.shape(), value["shape"]["initial_styles"], false, record.code == 83);
            expectRecords(*tag.shape(), value["shape"]["records"], false);
            // Shape definitions are written back from the body they were read from.
            EXPECT_EQ(tag.dataRepresentation(), record.body.copyBytes());
        }
    }
}

TEST(ShapeVectors, DefineMorphShapeAgreesWithTheReference) {
    for (const auto &dir : tagvectors::vectorCases("define-morph-shape")) {
        SCOPED_TRACE(dir.filename().string());
        json value = tagvectors::vectorValue(dir);
        for (const auto &input : referenceRecords(dir)) {
            SCOPED_TRACE(input.filename().string());
            SWFRecord record = readTagRecord(input);
            SWFData body = record.body;
            DefineMorphShape tag(record.code, 10, body);
            EXPECT_EQ(tag.ID(), value["id"].get<int>());
            expectRect(tag.startShape().bounds(), value["bounds"], "start bounds");
            expectRect(tag.endShape().bounds(), value["morph_bounds"], "end bounds");
            // Edge bounds are compared for tag 84 only, one rectangle for each half.
            if (record.code == 84) {
                expectRect(tag.startShape().edgeBounds(), value["edge_bounds"], "start edge bounds");
                expectRect(tag.endShape().edgeBounds(), value["morph_edge_bounds"], "end edge bounds");
            }
            // The same flag picks our half and the reference's keys, so the two cannot drift
            // apart.
            for (bool end : {false, true}) {
                SCOPED_TRACE(end ? "end half" : "start half");
                const ZezazShape &half = end ? tag.endShape() : tag.startShape();
                // Lines of morph shapes are compared by width and colour or fill only, for both
                // tags.
                expectStyles(half, value["shape"]["initial_styles"], end, false);
                expectRecords(half, value["shape"]["records"], end);
            }
            // Both halves come from one body, so the tag as a whole is written back and compared
            // once.
            EXPECT_EQ(tag.dataRepresentation(), record.body.copyBytes());
        }
    }
}

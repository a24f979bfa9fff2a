// Times the FLA export of generated movies that grow along one axis each: one shape placed at many depths, many
// shapes each placed at its own depth, and a chain of nested sprites. Each axis is exported at a base size and at
// 8 times it; the ratio of the two times says how the export cost grows (about 8 when it grows as the movie does).
// The movie is loaded afresh before every round and only the export is timed; each time is the best of the rounds.
// The last line is JSON that compares between commits. Options: --version 6|7|8, --rounds N, --scale F (of the base
// sizes), --axis layers|shapes|sprites.
#include "fla/FLA.h"
#include "model/SWFMovie.h"
#include "model/SWFTag.h"
#include "model/TagCode.h"
#include "model/io/SWFMutableData.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// A square of 20 pixels filled red, under the ID.
Bytes shapeBody(int id) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeRect(Rect(0, 0, 20, 20));
    out.writeUI8(1);    // one fill style
    out.writeUI8(0x00); // solid
    out.writeColor(Color::colorWithDeviceRed(1, 0, 0, 1), false);
    out.writeUI8(0);      // no line styles
    out.writeUBits(4, 1); // fill bits
    out.writeUBits(4, 0); // line bits
    out.writeUBits(1, 0); // style change: fill 1, move to (0, 0)
    out.writeUBits(5, 0x05);
    out.writeUBits(5, 1);
    out.writeSBits(1, 0);
    out.writeSBits(1, 0);
    out.writeUBits(1, 1);
    for (auto [dx, dy] : {std::pair{400, 0}, {0, 400}, {-400, 0}, {0, -400}}) {
        out.writeUBits(1, 1); // straight edge
        out.writeUBits(1, 1);
        out.writeUBits(4, 10 - 2);
        out.writeUBits(1, 0);
        out.writeUBits(1, dx == 0 ? 1 : 0);
        out.writeSBits(10, dx == 0 ? dy : dx);
    }
    out.writeUBits(6, 0); // end of shape
    out.flushBits();
    return out.takeData();
}

// A PlaceObject2 of the character at the depth, moved by the translation in pixels.
Bytes placeBody(int depth, int character, float x, float y) {
    SWFMutableData out;
    out.writeUI8(0x02 | 0x04);
    out.writeUI16(depth);
    out.writeUI16(character);
    out.writeTransform(AffineTransform(1, 0, 0, 1, x, y));
    return out.takeData();
}

Bytes movieFile(const SWFMutableData &records) {
    SWFMutableData header;
    header.writeRect(Rect(0, 0, 550, 400));
    header.writeUI16(24 << 8);
    header.writeUI16(1);
    SWFMutableData out;
    for (int b : {int{'F'}, int{'W'}, int{'S'}, 8})
        out.writeUI8(b);
    out.writeUI32(static_cast<uint32_t>(8 + header.length() + records.length()));
    out.appendBytes(header.data());
    out.appendBytes(records.data());
    return out.takeData();
}

// One shape placed at depths 1 to n.
Bytes layersMovie(int n) {
    SWFMutableData out;
    appendTagRecord(out, TagCode::DefineShape, shapeBody(1));
    for (int depth = 1; depth <= n; depth++)
        appendTagRecord(out, TagCode::PlaceObject2, placeBody(depth, 1, static_cast<float>(depth % 500), 10));
    appendTagRecord(out, TagCode::ShowFrame, {});
    appendTagRecord(out, TagCode::End, {});
    return movieFile(out);
}

// Shapes 1 to n, the k-th placed at depth k.
Bytes shapesMovie(int n) {
    SWFMutableData out;
    for (int id = 1; id <= n; id++)
        appendTagRecord(out, TagCode::DefineShape, shapeBody(id));
    for (int id = 1; id <= n; id++)
        appendTagRecord(out, TagCode::PlaceObject2, placeBody(id, id, static_cast<float>(id % 500), 10));
    appendTagRecord(out, TagCode::ShowFrame, {});
    appendTagRecord(out, TagCode::End, {});
    return movieFile(out);
}

// A shape inside n sprites, each placing the one before it; the main timeline places the outermost.
Bytes spritesMovie(int n) {
    SWFMutableData out;
    appendTagRecord(out, TagCode::DefineShape, shapeBody(1));
    for (int id = 2; id <= n + 1; id++) {
        SWFMutableData body;
        body.writeUI16(id);
        body.writeUI16(1);
        appendTagRecord(body, TagCode::PlaceObject2, placeBody(1, id - 1, 1, 1));
        appendTagRecord(body, TagCode::ShowFrame, {});
        appendTagRecord(body, TagCode::End, {});
        appendTagRecord(out, TagCode::DefineSprite, body.data());
    }
    appendTagRecord(out, TagCode::PlaceObject2, placeBody(1, n + 1, 10, 10));
    appendTagRecord(out, TagCode::ShowFrame, {});
    appendTagRecord(out, TagCode::End, {});
    return movieFile(out);
}

struct Axis {
    const char *name;
    Bytes (*movie)(int);
    int base;
};

// The best time of the rounds, in seconds, and the document's size.
std::pair<double, size_t> timeExport(const Bytes &file, int version, int rounds) {
    double best = 1e300;
    size_t size = 0;
    for (int i = 0; i < rounds; i++) {
        SWFMovie movie(-1, -1);
        if (!movie.loadData(file, true))
            throw std::runtime_error("a generated movie did not load");
        FLA fla(movie, version);
        fla.setClock([] { return int64_t{1234567890}; });
        const auto start = std::chrono::steady_clock::now();
        const Bytes document = fla.dataRepresentation();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        size = document.size();
    }
    return {best, size};
}

} // namespace

int main(int argc, char **argv) {
    int version = 8;
    int rounds = 3;
    double scale = 1;
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--version"))
            version = std::stoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::stoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--scale"))
            scale = std::stod(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--axis"))
            only = argv[i + 1];
    }
    // The sizes of the larger movies stay within the 16-bit depths and character IDs.
    const Axis axes[] = {
        {"layers", layersMovie, 8192},
        {"shapes", shapesMovie, 2500},
        {"sprites", spritesMovie, 7500},
    };
    nlohmann::json result = {{"version", version}};
    for (const Axis &axis : axes) {
        if (!only.empty() && only != axis.name)
            continue;
        const int small = std::max(1, static_cast<int>(axis.base * scale));
        const int large = std::min(65535, small * 8);
        const auto [smallTime, smallSize] = timeExport(axis.movie(small), version, rounds);
        const auto [largeTime, largeSize] = timeExport(axis.movie(large), version, rounds);
        const double ratio = smallTime > 0 ? largeTime / smallTime : 0;
        std::cout << axis.name << ": " << small << " in " << smallTime << " s (" << smallSize << " bytes), " << large
                  << " in " << largeTime << " s (" << largeSize << " bytes), ratio " << ratio << "\n";
        result[axis.name] = {
            {"small", small}, {"small_s", smallTime}, {"large", large}, {"large_s", largeTime}, {"ratio", ratio}};
    }
    std::cout << result.dump() << std::endl;
    return 0;
}

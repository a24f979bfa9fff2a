#pragma once

// Small movies built from records for the movie, tag parser and sprite tests.

#include "TestBytes.h"
#include "model/SWFMovie.h"
#include "model/SWFTag.h"
#include "model/io/SWFMutableData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TestRecord {
    int code;
    Bytes body;
};

// PlaceObject2 of character 1 at depth 1, the end of a frame and the end of the records.
inline const TestRecord kPlace = {26, fromHex("02 01 00 01 00")};
inline const TestRecord kShowFrame = {1, {}};
inline const TestRecord kEnd = {0, {}};

inline Bytes recordBytes(const std::vector<TestRecord> &records) {
    SWFMutableData out;
    for (const auto &r : records)
        appendTagRecord(out, r.code, r.body);
    return out.data();
}

// ImportAssets of one font: the URL, a count of 1, the ID and the name.
inline TestRecord importFont(const std::string &url, int ID, const std::string &name) {
    SWFMutableData out;
    out.writeString(url, StringEncoding::UTF8);
    out.writeUI16(1);
    out.writeUI16(ID);
    out.writeString(name, StringEncoding::UTF8);
    return {57, out.data()};
}

// A static text with one empty record in each font given.
inline TestRecord textUsing(int textID, std::initializer_list<int> fontIDs) {
    SWFMutableData out;
    out.writeUI16(textID);
    out.appendBytes(fromHex("00 00 00 00"));
    for (int ID : fontIDs) {
        out.writeUI8(0x88);
        out.writeUI16(ID);
        out.writeUI16(12);
        out.writeUI8(0);
    }
    out.writeUI8(0);
    return {11, out.data()};
}

// The stage rectangle (550 x 400 pixels unless given), 24 frames a second, then the frame count.
inline Bytes stageFields(int frameCount = 1, Rect stage = Rect(0, 0, 550, 400)) {
    SWFMutableData out;
    out.writeRect(stage);
    out.writeUI16(24 << 8);
    out.writeUI16(frameCount);
    return out.data();
}

// An uncompressed movie whose length field is right.
inline Bytes fwsMovie(const std::vector<TestRecord> &records, int version = 6, Rect stageRect = Rect(0, 0, 550, 400)) {
    Bytes stage = stageFields(1, stageRect);
    Bytes body = recordBytes(records);
    SWFMutableData out;
    out.appendBytes(fromHex("46 57 53"));
    out.writeUI8(version);
    out.writeUI32(static_cast<uint32_t>(8 + stage.size() + body.size()));
    out.appendBytes(stage);
    out.appendBytes(body);
    return out.data();
}

inline Bytes spriteBody(int id, int frameCount, const std::vector<TestRecord> &records) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUI16(frameCount);
    out.appendBytes(recordBytes(records));
    return out.data();
}

// A sprite with no frames of its own, for definitions the tests only need to find in the library.
inline TestRecord emptySprite(int id) {
    return {39, spriteBody(id, 1, {{0, {}}})};
}

// The codes of a timeline's tags in file order.
inline std::vector<int> codes(const SWFTimeline &timeline) {
    std::vector<int> out;
    for (const auto &tag : timeline.tags())
        out.push_back(tag->type());
    return out;
}

// A movie loaded from a file that must load.
inline std::unique_ptr<SWFMovie> loadMovie(const Bytes &file) {
    auto movie = std::make_unique<SWFMovie>(-1, -1);
    EXPECT_TRUE(movie->loadData(file, true));
    return movie;
}

inline std::unique_ptr<SWFMovie> loadMovie(const std::vector<TestRecord> &records, int version = 6) {
    return loadMovie(fwsMovie(records, version));
}

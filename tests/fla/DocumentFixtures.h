#pragma once

// Small movies for the document tests and the export of one with a fixed clock.

#include "fla/DocumentCheck.h"
#include "model/MovieTestSupport.h"
#include "model/bitmaps/BitmapTestImages.h"

#include <gtest/gtest.h>

inline constexpr int64_t kFixedTime = 1234567890;

inline Bytes withCharacterID(Bytes body, int id) {
    body[0] = static_cast<uint8_t>(id);
    body[1] = static_cast<uint8_t>(id >> 8);
    return body;
}

// A 32-bit lossless bitmap of w x h pixels under the ID.
inline TestRecord losslessRecord(int id, int w = 2, int h = 2) {
    Bytes pixels;
    for (int i = 0; i < w * h; i++)
        pixels.insert(pixels.end(), {0xFF, static_cast<uint8_t>(i), 0x20, 0x40});
    return {20, withCharacterID(bitmaptest::losslessBody(5, w, h, 0, pixels), id)};
}

// A DefineBitsJPEG2 of the test picture under the ID.
inline TestRecord jpegRecord(int id) {
    const bitmaptest::JPEGParts parts = bitmaptest::encodeJPEG(7, 5, 3);
    Bytes body{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    body.insert(body.end(), parts.full.begin(), parts.full.end());
    return {21, body};
}

// A DefineSound with the format fields and its data.
inline TestRecord soundRecord(int id, int format, int rate, bool sixteenBit, bool stereo, uint32_t samples,
                              const Bytes &data) {
    SWFMutableData out;
    out.writeUI16(id);
    out.writeUBits(4, static_cast<uint32_t>(format));
    out.writeUBits(2, static_cast<uint32_t>(rate));
    out.writeUBits(1, sixteenBit ? 1 : 0);
    out.writeUBits(1, stereo ? 1 : 0);
    out.flushBits();
    out.writeUI32(samples);
    out.appendBytes(data);
    return {14, out.takeData()};
}

// A sprite with a linkage name, exported under it.
inline std::vector<TestRecord> exportedSprite(int id, const std::string &name) {
    SWFMutableData exports;
    exports.writeUI16(1);
    exports.writeUI16(id);
    exports.writeString(name, StringEncoding::ASCII);
    return {emptySprite(id), {56, exports.takeData()}};
}

struct ExportedDocument {
    std::unique_ptr<SWFMovie> movie;
    std::unique_ptr<FLA> fla;
    Bytes file;
    DocumentReading reading;
};

inline ExportedDocument exportDocument(std::vector<TestRecord> records, int version, int movieVersion = 6) {
    records.push_back(kShowFrame);
    records.push_back(kEnd);
    ExportedDocument document;
    document.movie = loadMovie(fwsMovie(records, movieVersion));
    document.fla = std::make_unique<FLA>(*document.movie, version);
    document.fla->setClock([] { return kFixedTime; });
    document.file = document.fla->dataRepresentation();
    document.reading = readDocument(document.file, *document.fla);
    return document;
}

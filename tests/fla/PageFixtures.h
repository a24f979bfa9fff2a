#pragma once

// Small movies for the page tests, built from records, and their pages read back.

#include "fla/PageCheck.h"
#include "model/MovieTestSupport.h"
#include "model/timeline/PlaceObject.h"

#include <gtest/gtest.h>

// An empty shape under the ID; tests give it styles and records.
inline TestRecord shapeRecord(int id) {
    return {2, fromHex(toHex(Bytes{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)}) + " 00 00 00 00 00")};
}

// A PlaceObject2 of a character at a depth, with a clip depth when given; a move when the character is 0.
inline TestRecord placeRecord(int depth, int character, int clipDepth = 0) {
    Bytes body{static_cast<uint8_t>((character ? 0x02 : 0x01) | (clipDepth ? 0x40 : 0)), static_cast<uint8_t>(depth),
               static_cast<uint8_t>(depth >> 8)};
    if (character)
        body.insert(body.end(), {static_cast<uint8_t>(character), static_cast<uint8_t>(character >> 8)});
    if (clipDepth)
        body.insert(body.end(), {static_cast<uint8_t>(clipDepth), static_cast<uint8_t>(clipDepth >> 8)});
    return {26, body};
}

// The placements of a timeline in file order.
inline std::vector<PlaceObject *> placements(const SWFTimeline &timeline) {
    std::vector<PlaceObject *> list;
    for (const auto &tag : timeline.tags())
        if (auto *place = dynamic_cast<PlaceObject *>(tag.get()))
            list.push_back(place);
    return list;
}

struct WrittenPage {
    Bytes bytes;
    Page page;
};

// The movie's main timeline as a page, read back; fails the test when it does not read.
inline WrittenPage moviePage(SWFMovie &movie, int version, FLA *writer = nullptr) {
    FLA own(version);
    FLA &fla = writer ? *writer : own;
    fillLibraries(fla, movie);
    WrittenPage written;
    written.bytes = writePage(fla, movie);
    try {
        written.page = PageReader(written.bytes, version).read();
    } catch (const std::exception &e) {
        ADD_FAILURE() << e.what() << "\n" << toHex(written.bytes);
    }
    return written;
}

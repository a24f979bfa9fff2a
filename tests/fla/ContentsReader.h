/*
 * Parses the stream in one pass from front to back, with the base class's position as the only
 * cursor. read() drives the order: page, symbols, media, stage, properties, swatches, folders,
 * fonts, publish settings. Helpers for single records consume exactly their own bytes, so a wrong
 * length in one shifts everything after it. Fixed values are checked on the way and mismatches go
 * to fail(), while values of interest to callers are collected in Contents.
 */
#pragma once

// Reads the "Contents" stream of an FLA document to its end, and checks the media payloads, from the record
// layouts of the format rather than from the writer.

#include "fla/ArchiveReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct ContentsLinkage {
    int x = 0;
    int y = 0;
    // Must agree with the two strings: 2 with both an identifier and a URL, 1 with an identifier
    // alone, 0 without an identifier.
    int k = 0;
    std::string id;
    std::string url;
};

// One type for symbols, bitmaps and sounds. Fields that don't apply to a record keep their
// defaults, so use className to tell which ones have meaning.
struct ContentsItem {
    std::string className;
    // Counted from 1 and checked against the stream name, so number 4 goes with "Symbol 4" or
    // "Media 4".
    int number = 0;
    std::string streamName;
    std::string name;
    int kind = 0;      // symbols: 0 graphic, 1 button, 2 sprite or import
    int component = 0; // symbols: 2 push button, 1 component base
    ContentsLinkage linkage;
    bool jpeg = false; // bitmaps
    int jpegLength = 0;
    int formatCode = 0; // sounds
    int sampleCount = 0;
    // Read only for format codes from 0x20 up; otherwise it stays 0.
    int mp3Length = 0;
    // Length in bytes of the movie inside a push button symbol. The movie itself is skipped, not
    // kept.
    size_t embeddedMovie = 0;
};

struct Contents {
    std::vector<ContentsItem> symbols; // as written: S down to 1
    std::vector<ContentsItem> media;
    // Read from version 7 on; it stays 0 for version 6.
    int spriteCount = 0;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> background;
    int frameRate = 0;
    std::string vectorVersion;
    int colorDefReference = 0;
    std::vector<std::string> fonts; // as written: last font first
    // The first value of every linkage record that counts, in stream order.
    std::vector<int> linkageCounts;
};

class ContentsReader : public ArchiveReader {
public:
    ContentsReader(ByteView bytes, int version) : ArchiveReader(bytes, version, "Contents: ") {}

    Contents read() {
        Contents contents;
        expectByte(_version == 6 ? 0x29 : _version == 7 ? 0x38 : 0x3F);
        skipZeros(_version == 6 ? 14 : _version == 7 ? 18 : 22);
        if (classTag() != "CDocumentPage")
            fail("no document page");
        pageFields(contents);
        expectBytes({2, 0, 1, 0, 2, 0});
        // -1 means that no symbol has been read. The first record may have any number and each
        // later one must be one lower: 3, 2, 1 leaves 0 here, and a list that stops at 2 leaves 1
        // and fails below.
        int expectedSymbol = -1;
        // Symbols use the same class as the page, so each begins with a reference to class index
        // 1. Peeking leaves the tag for symbolRecord to consume, and any other value ends the
        // list.
        while (peek16() == 0x8001) {
            ContentsItem item = symbolRecord();
            if (expectedSymbol >= 0 && item.number != expectedSymbol)
                fail("symbol " + std::to_string(item.number) + " out of order");
            expectedSymbol = item.number - 1;
            contents.linkageCounts.push_back(item.linkage.x);
            contents.symbols.push_back(std::move(item));
        }
        if (expectedSymbol > 0)
            fail("symbols do not end with 1");
        skipZeros(2);
        // The stored count is one higher than the number of symbols, so 3 symbols are written as
        // 4. The media count below follows the same rule.
        if (u16() != static_cast<int>(contents.symbols.size()) + 1)
            fail("symbol count");
        while (peek16() != 0) {
            const std::string name = classTag();
            // The comma expression calls fail() for an unknown class; the empty item after it only
            // gives the expression its type.
            ContentsItem item = name == "CMediaBits"    ? bitmapRecord()
                                : name == "CMediaSound" ? soundRecord()
                                                        : (fail("media class " + name), ContentsItem());
            item.className = name;
            // Media numbers rise from 1, while symbol numbers fall to 1.
            if (item.number != static_cast<int>(contents.media.size()) + 1)
                fail("media number");
            // Take the linkage value before the item is moved away.
            contents.linkageCounts.push_back(item.linkage.x);
            contents.media.push_back(std::move(item));
        }
        skipZeros(2);
        if (u16() != static_cast<int>(contents.media.size()) + 1)
            fail("media count");
        expectBytes({5, 0, 0, 0, 0, 0, 0});
        contents.width = static_cast<uint32_t>(s32());
        if (s32() != 0)
            fail("stage origin");
        contents.height = static_cast<uint32_t>(s32());
        skip(25 + 12);
        contents.background.assign(_bytes.begin() + static_cast<std::ptrdiff_t>(_pos),
                                   _bytes.begin() + static_cast<std::ptrdiff_t>(_pos + 4));
        skip(4);

        // Properties.
        expectBytes({0xC0, 0xC0, 0xC0, 0xFF});
        contents.frameRate = s32();
        expectBytes({0, 0, 3, 0xB4, 0, 0, 0});
        if (_version >= 7) {
            if (u16() != 2)
                fail("property pairs");
            for (int i = 0; i < 4; i++)
                string();
            expectBytes({1, 0, 0, 0});
        }
        // The count must be read before the string, and || guarantees that order. Many checks in
        // this class combine reads this way, so swapping operands would misread the stream.
        if (u16() != 1 || string() != "Vector::Version")
            fail("vector version");
        contents.vectorVersion = string();
        expectBytes({0xFF, 0xFF, 0xFF, 0xFF});

        // Swatches: their class takes the next index, and both references name it.
        string(), string();
        skip(6);
        if (u16() != 2)
            fail("swatch count");
        // A new class written out in full: the 0xFFFF mark, a zero word, then the name length 9.
        expectBytes({0xFF, 0xFF, 0, 0, 9, 0});
        need(9);
        if (std::string(reinterpret_cast<const char *>(&_bytes[_pos]), 9) != "CColorDef")
            fail("no swatch class");
        _pos += 9;
        // This class tag is read by hand instead of through classTag(), so the index counter has
        // to be advanced here. If it becomes 4, both references must be 0x8004.
        const int colorDef = ++_count;
        skip(13);
        contents.colorDefReference = u16();
        if (contents.colorDefReference != (0x8000 | colorDef))
            fail("swatch reference");
        skip(14);
        if (u16() != 1 || u16() != contents.colorDefReference)
            fail("third swatch");
        skip(31);
        if (u16() != 2)
            fail("swatch tail");
        skip(_version == 8 ? 8 + 16 : 16);

        // Folders.
        skip(48 + (_version >= 7 ? 2 : 0));
        if (s32() != 0)
            fail("folders");
        skip(15);

        // Fonts, last first.
        const int fonts = s32();
        // Limits the loop when the count is damaged, and rejects a negative one.
        if (fonts < 0 || fonts > 65535)
            fail("font count");
        for (int n = fonts; n >= 1; n--) {
            expectByte(_version == 6 ? 1 : 2);
            if (string() != "Font " + std::to_string(n))
                fail("font number");
            skip(2 + 4);
            expectByte(_version == 6 ? 7 : _version == 7 ? 10 : 12);
            if (u16() != 480)
                fail("font size");
            contents.fonts.push_back(_version == 6 ? string() : shortString());
            // Comes to 51 bytes in version 6, 52 in version 7 and 63 in version 8.
            skip(27 + (_version >= 7 ? 1 : 0) + (_version == 8 ? 11 : 0) + 20 + 4);
            contents.linkageCounts.push_back(linkage().x);
        }

        // Publish settings.
        string();
        skip(14);
        string(), string();
        skipZeros(20);
        if (_version >= 7) {
            skip(34);
            string();
            skip(4);
            string();
            skipZeros(8);
        }
        if (_version == 8) {
            string();
            if (string().find("<mobileSettings>") == std::string::npos)
                fail("mobile settings");
            skipZeros(8);
            expectBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
        }
        // The final guard for the skipped fields: a wrong length that slipped past the earlier
        // checks is likely to leave the position off the end.
        if (_pos != _bytes.size())
            fail("bytes left over after the publish settings");
        return contents;
    }

private:
    std::string streamName() { return _version == 6 ? string() : shortString(); }

    // Reads one linkage record, whose length depends on the version and on the identifier. Callers
    // decide whether its first value goes into linkageCounts.
    ContentsLinkage linkage() {
        ContentsLinkage record;
        record.x = s32();
        record.y = s32();
        expectByte(_version == 6 ? 3 : _version == 7 ? 5 : 7);
        record.k = u8();
        skipZeros(3);
        record.id = string();
        record.url = string();
        // The extra string exists from version 7 on. The version test must come first, since
        // calling string() moves the position even when the result is dropped.
        if (_version >= 7 && !string().empty())
            fail("linkage string");
        const int expectedK = !record.id.empty() && !record.url.empty() ? 2 : !record.id.empty() ? 1 : 0;
        if (record.k != expectedK)
            fail("linkage kind " + std::to_string(record.k) + " for identifier '" + record.id + "'");
        expectByte(!record.id.empty() && record.url.empty() ? 5 : 0);
        expectBytes({static_cast<uint8_t>(_version == 6 ? 1 : 2), 0, 0, 0});
        // These two identifiers have a shorter tail: no -1 end mark and no closing bytes for
        // versions 7 and 8, hence the early return.
        if (record.id == "FPushButtonSymbol" || record.id == "FUIComponentSymbol") {
            string(), string();
            skip(20);
            return record;
        }
        string(), string();
        skip(16);
        if (s32() != -1)
            fail("linkage end");
        if (_version == 8) {
            expectByte(0);
            string();
        }
        // The closing byte depends on the first value of the record: 5 in version 7 or 6 in
        // version 8 when that value is 1, otherwise 0.
        if (_version >= 7)
            expectByte(record.x == 1 ? (_version == 7 ? 5 : 6) : 0);
        return record;
    }

    // Reads the page record after its class tag. Both of its linkage records are checked but left
    // out of linkageCounts, and the sprite count is the one value kept.
    void pageFields(Contents &contents) {
        expectByte(_version == 6 ? 0x11 : _version == 7 ? 0x16 : 0x17);
        if (streamName() != "Page 1" || string() != "Scene 1")
            fail("page name");
        skipZeros(5);
        string();
        skip(2 + 8 + 10 + 8);
        linkage();
        skip(4);
        string(), string();
        skip(5);
        linkage();
        skip(4);
        string();
        skip(4 + 8);
        string();
        skip(1);
        string();
        skip(8 + 1);
        string();
        skip(6);
        if (_version >= 7) {
            skip(3);
            string();
            skip(8);
            string();
            skip(9);
            string();
            skip(8);
        }
        if (_version == 8)
            skip(4);
        if (_version >= 7) {
            string(), string();
            contents.spriteCount = s32();
            string();
            skip(2);
        }
        if (_version == 8)
            skip(20);
    }

    void parameter() {
        expectByte(1);
        string();
        skip(15);
        string(), string();
        skip(17);
    }

    // Reads one symbol from its class tag to its end. The component value selects the layout: 2
    // brings two parameters and an embedded movie, 1 brings one parameter, and other values bring
    // none.
    ContentsItem symbolRecord() {
        ContentsItem item;
        if (classTag() != "CDocumentPage")
            fail("symbol not a page");
        item.className = "CDocumentPage";
        expectByte(_version == 6 ? 0x11 : _version == 7 ? 0x16 : 0x17);
        item.streamName = streamName();
        item.name = string();
        item.number = u16();
        if (item.streamName != "Symbol " + std::to_string(item.number))
            fail("symbol stream name");
        skipZeros(2);
        item.kind = u8();
        string();
        skip(12 + 8 + 8);
        item.linkage = linkage();
        skip(4);
        string(), string();
        expectByte(2);
        item.component = s32();
        if (item.component == 2) {
            parameter();
            parameter();
        } else if (item.component == 1) {
            parameter();
        }
        // Each symbol holds a second linkage with fixed values. It is not stored in the item, so
        // it doesn't reach linkageCounts.
        const ContentsLinkage second = linkage();
        if (second.x != 1 || second.y != 1)
            fail("second linkage");
        skip(4);
        string();
        skip(7);
        if (item.component == 2) {
            if (string() != "button_live.swf")
                fail("embedded movie name");
            const int length = s32();
            // Checked before the cast, because a negative length would turn into a huge size_t.
            if (length < 0)
                fail("embedded movie length");
            item.embeddedMovie = static_cast<size_t>(length);
            skip(item.embeddedMovie + 12);
            string();
            skip(4);
            // A push button record ends here in each version, without the version-dependent fields
            // that follow for other symbols.
            return item;
        }
        skip(5);
        string();
        skip(1);
        string();
        skip(9);
        string();
        skip(4);
        if (_version == 6)
            return item;
        skip(5);
        string();
        skip(8);
        string();
        skip(9);
        string();
        skip(8 + (_version == 8 ? 4 : 0));
        string(), string();
        skip(4);
        string();
        if (_version == 8)
            skip(20);
        return item;
    }

    // The common start of bitmap and sound records. It runs after read() has consumed the class
    // tag and stops at the first byte that differs between the two.
    void mediaHead(ContentsItem &item) {
        expectByte(_version == 6 ? 5 : 6);
        item.streamName = streamName();
        item.name = string();
        item.number = u16();
        if (item.streamName != "Media " + std::to_string(item.number))
            fail("media stream name");
        string();
        skip(4 + 4 + 16 + 4);
        item.linkage = linkage();
        skipZeros(4);
    }

    ContentsItem bitmapRecord() {
        ContentsItem item;
        mediaHead(item);
        expectByte(3);
        const int j = u8();
        if (j > 1)
            fail("bitmap kind");
        // The stored flag is inverted: 0 marks a JPEG, 1 a lossless bitmap, whose JPEG length must
        // then be 0.
        item.jpeg = j == 0;
        expectBytes({0x32, static_cast<uint8_t>(_version == 6 ? 1 : 0)});
        item.jpegLength = s32();
        if (!item.jpeg && item.jpegLength != 0)
            fail("length of a lossless bitmap");
        return item;
    }

    ContentsItem soundRecord() {
        ContentsItem item;
        mediaHead(item);
        expectByte(_version == 6 ? 8 : _version == 7 ? 9 : 10);
        item.formatCode = u8();
        expectByte(0);
        item.sampleCount = s32();
        // Both branches consume 11 bytes, so the fields after them line up. From 0x20 up the low
        // bit must match the channel byte: 0x21 needs 1, 0x20 needs 0.
        if (item.formatCode >= 0x20) {
            expectBytes({1, 0, 7, 0});
            item.mp3Length = s32();
            expectByte(1);
            if (u8() != (item.formatCode & 1))
                fail("channels");
            expectByte(0);
        } else {
            expectBytes({0xFF, 0xFF, 0xFF, 0xFF});
            skipZeros(7);
        }
        skipZeros(4);
        if (_version >= 7)
            string();
        if (_version == 8)
            skipZeros(4);
        return item;
    }
};

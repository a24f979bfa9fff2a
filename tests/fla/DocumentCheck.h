/*
 * Reads an exported document back and reports the first thing that disagrees with the writer's
 * libraries. readDocument opens the container, compares the stream names, parses Contents and the
 * pages, and then passes each media payload with its record and library item to checkMediaPayload.
 * Failures travel as text: the parsers throw, the checks return a message, and both end up in
 * DocumentReading::problem, which stays empty on success. The command helpers produce a stream
 * listing from an outside reader in the same format as streamListing, so that the two can be
 * compared as plain text.
 */
#pragma once

// A whole FLA document read back: the container by our strict reading, "Contents" to its end, every page, and
// every media payload against the record that describes it and the item it came from.

#include "fla/CompoundFileCheck.h"
#include "fla/ContentsReader.h"
#include "fla/PageCheck.h"
#include "fla/PageReader.h"

#include "fla/FLA.h"
#include "model/bitmaps/ImageDecoding.h"
#include "model/bitmaps/SWFImage.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamHead.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// What a command prints on its standard output and error.
inline std::string commandOutput(const std::string &command) {
    // Error output is folded into the text and the exit status is dropped, so a caller has to
    // judge by the text. A pipe that cannot be opened gives an empty result.
    std::string out;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// One line per document: its file name, then each stream as name=length in name order.
inline std::string streamListing(const std::string &fileName, const std::map<std::string, Bytes> &streams) {
    std::string line = fileName;
    // The map iterates in name order, which matches the sorted() call in the script below.
    for (const auto &[name, bytes] : streams)
        line += " " + name + "=" + std::to_string(bytes.size());
    return line + "\n";
}

// The same listing of every N.fla in the folder, in the order of N, by olefile in its strict mode, in one run.
inline std::string olefileListing(const std::filesystem::path &dir) {
    const std::filesystem::path script = dir / "list.py";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the interpreter opens it. Files are sorted by number, which puts 10.fla after 9.fla,
    // and each name must therefore begin with an integer.
    std::ofstream(script) << "import olefile, sys, os\n"
                             "d = sys.argv[1]\n"
                             "names = [n for n in os.listdir(d) if n.endswith('.fla')]\n"
                             "for f in sorted(names, key=lambda n: int(n.split('.')[0])):\n"
                             "    o = olefile.OleFileIO(os.path.join(d, f), raise_defects=olefile.DEFECT_INCORRECT)\n"
                             "    s = sorted(('/'.join(e), len(o.openstream(e).read())) for e in o.listdir())\n"
                             "    print(f + ''.join(' %s=%d' % x for x in s))\n";
    // The system's interpreter, which has the distribution's olefile.
    std::string out = commandOutput("/usr/bin/python3 " + script.string() + " " + dir.string());
    std::filesystem::remove(script);
    return out;
}

// Raw inflate of the bytes; none when they are no complete deflate stream.
inline std::optional<Bytes> rawInflate(ByteView data) {
    z_stream stream{};
    // Negative window bits select raw deflate, without zlib header or checksum.
    if (inflateInit2(&stream, -15) != Z_OK)
        return std::nullopt;
    Bytes out;
    stream.next_in = const_cast<Bytef *>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    uint8_t buffer[16384];
    int result = Z_OK;
    // Input that ends too early makes inflate return Z_BUF_ERROR, which ends the loop and gives
    // none. The output is collected before the result is tested, so the last part of a finished
    // stream is kept. Bytes behind the end of the stream are ignored.
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Low byte first. The caller must make sure that at + 1 lies within the bytes.
inline int le16(const Bytes &b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Empty when the payload is what its record and item say; else what is wrong.
inline std::string checkMediaPayload(const Bytes &payload, const ContentsItem &record, const SWFTag &item) {
    if (const auto *image = dynamic_cast<const SWFImage *>(&item)) {
        const int width = image->bitmapWidth(), height = image->bitmapHeight();
        if (record.jpeg) {
            // The record counts the JPEG data alone; 16 more bytes follow it in the payload and
            // are cut off before decoding.
            if (payload.size() != static_cast<size_t>(record.jpegLength) + 16)
                return "JPEG length differs from its record";
            const auto decoded = decodeJPEGData(ByteView(payload.data(), payload.size() - 16));
            if (!decoded || decoded->pixelsWide() != width || decoded->pixelsHigh() != height)
                return "JPEG does not decode to the bitmap's size";
            return {};
        }
        // The second byte is 3 for colour-mapped and 5 for direct pixels. The minimum of 28 bytes
        // covers the fixed offsets read below.
        if (payload.size() < 28 || payload[0] != 3 || (payload[1] != 3 && payload[1] != 5))
            return "lossless header";
        const int rowBytes = le16(payload, 2);
        if (le16(payload, 4) != width || le16(payload, 6) != height)
            return "lossless size";
        // Colour-mapped payloads have a two-byte colour count here, one more byte and four bytes a
        // colour: two colours put the chunks at 25 + 3 + 8 = 36. Direct pixels have a single byte,
        // so their chunks start at 26.
        size_t at = 25;
        if (payload[1] == 3) {
            const int colors = le16(payload, at);
            at += 3 + static_cast<size_t>(colors) * 4;
        } else {
            if (rowBytes != width * 4)
                return "row bytes of direct pixels";
            at += 1;
        }
        if (payload.size() < at + 4 ||
            Bytes(payload.begin() + static_cast<std::ptrdiff_t>(at),
                  payload.begin() + static_cast<std::ptrdiff_t>(at + 4)) != Bytes{0x02, 0x00, 0x78, 0x01})
            return "zlib header chunk";
        // The zlib header has a chunk of its own, so what the later chunks hold is raw deflate
        // data.
        at += 4;
        Bytes compressed;
        // Each read is preceded by a size check. The chunks are joined before inflating because a
        // boundary may fall anywhere in the deflate stream.
        for (;;) {
            if (payload.size() < at + 2)
                return "chunks run past the end";
            const size_t length = static_cast<size_t>(le16(payload, at));
            at += 2;
            if (length == 0)
                break;
            if (length > 2048 || payload.size() < at + length)
                return "chunk length";
            compressed.insert(compressed.end(), payload.begin() + static_cast<std::ptrdiff_t>(at),
                              payload.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
        // The zero length must be the very end of the payload.
        if (at != payload.size())
            return "bytes after the last chunk";
        const auto pixels = rawInflate(compressed);
        if (!pixels || pixels->size() != static_cast<size_t>(rowBytes) * static_cast<size_t>(height))
            return "pixels inflate to other than row bytes x height";
        return {};
    }
    const ZezazSound *sound = nullptr;
    if (const auto *event = dynamic_cast<const DefineSound *>(&item))
        sound = event->sound();
    else if (const auto *head = dynamic_cast<const SoundStreamHead *>(&item))
        sound = head->sound();
    if (!sound)
        return "media item without a payload";
    // Apart from MP3, the sound data is expected to start with a 54-byte AIFF header, which the
    // payload leaves out. The size tests come before the subtractions because these are unsigned
    // and would wrap.
    const Bytes &data = sound->soundData();
    switch (sound->soundFormat()) {
    case 2:
        // The MP3 data is followed by one byte 01, which the recorded length does not count.
        if (payload.size() != data.size() + 1 || payload.back() != 1 ||
            record.mp3Length != static_cast<int>(data.size()))
            return "MP3 payload";
        return {};
    case 1:
        if (data.size() < 54 || payload.size() != data.size() - 54 + 4)
            return "ADPCM payload";
        return {};
    default: {
        if (data.size() < 54)
            return payload.empty() ? "" : "samples without an AIFF";
        const size_t stored = data.size() - 54;
        // Bytes 26 and 27 are the AIFF sample size, high byte first. 8-bit samples are widened, so
        // 8 stored bytes become 16; of 16-bit samples an odd last byte is dropped, so 7 become 6.
        const bool eightBit = (data[26] << 8 | data[27]) == 8;
        if (payload.size() != (eightBit ? stored * 2 : stored / 2 * 2))
            return "samples of " + std::to_string(payload.size()) + " bytes for " + std::to_string(stored);
        // This holds for 8-bit sources too, since they are 16-bit once widened.
        if ((record.formatCode & 2) == 0)
            return "uncompressed samples not marked 16-bit";
        return {};
    }
    }
}

struct DocumentReading {
    // Empty on success. Otherwise the other fields hold what was read before the failure.
    std::string problem;
    Contents contents;
    std::map<std::string, Bytes> streams;
    // "Page 1" and every "Symbol N", read.
    std::map<std::string, Page> pages;
};

// Reads the whole document written by fla, whose libraries it compares with the records.
inline DocumentReading readDocument(const Bytes &file, FLA &fla) {
    // The libraries of fla are the measure here, so it must be the writer that has already
    // produced the file.
    DocumentReading reading;
    const int version = fla.version();
    const CompoundFile compound = CompoundFile::read(file, version == 6 ? 0x00 : 0x50);
    if (!compound.problems.empty()) {
        reading.problem = "container: " + compound.problems.front();
        return reading;
    }
    reading.streams = compound.streams;
    const size_t S = fla.symLib().size(), M = fla.medLib().size();
    std::set<std::string> expected = {"Contents", "Page 1"};
    for (size_t n = 1; n <= S; n++)
        expected.insert("Symbol " + std::to_string(n));
    for (size_t n = 1; n <= M; n++)
        expected.insert("Media " + std::to_string(n));
    std::set<std::string> names;
    for (const auto &[name, bytes] : compound.streams)
        names.insert(name);
    // Comparing whole sets finds missing streams as well as unexpected ones, and makes the lookups
    // by name and number below valid.
    if (names != expected) {
        reading.problem = "streams differ from the libraries";
        return reading;
    }
    try {
        reading.contents = ContentsReader(compound.streams.at("Contents"), version).read();
        for (const auto &[name, bytes] : compound.streams) {
            if (name != "Page 1" && name.rfind("Symbol ", 0) != 0)
                continue;
            if (bytes.empty() || bytes[0] != 0x01)
                throw std::runtime_error(name + " does not begin with 01");
            // The container writes a "Page 1" of 7169 to 7679 bytes with 512 zero bytes more.
            size_t length = bytes.size();
            if (name == "Page 1" && length > 7168 + 512 && length < 7680 + 512 &&
                std::all_of(bytes.end() - 512, bytes.end(), [](uint8_t b) { return b == 0; }))
                length -= 512;
            Page page;
            try {
                page = PageReader(ByteView(bytes.data() + 1, length - 1), version).read();
            } catch (const std::exception &e) {
                throw std::runtime_error(name + ": " + e.what());
            }
            reading.pages[name] = page;
            // Every layer lasts as long as its timeline; a graphic symbol's or an import's page one frame.
            SWFTimeline *timeline = fla.movie();
            if (name != "Page 1") {
                // "Symbol 12" gives 12 and so index 11. The cast to a timeline is made just for
                // sprites and buttons; other symbols leave the pointer null and count as one
                // frame.
                SWFTag *symbol = fla.symLib()[std::stoul(name.substr(7)) - 1].get();
                timeline = dynamic_cast<DefineSprite *>(symbol) || dynamic_cast<DefineButton *>(symbol)
                               ? static_cast<SWFTimeline *>(symbol)
                               : nullptr;
            }
            const int frames = timeline ? pageFrameCount(*timeline) : 1;
            // Every library number a page record gives names an item of its record's kind.
            for (const PageLayer &layer : page.layers) {
                int span = 0;
                for (const PageFrame &frame : layer.frames)
                    span += frame.span;
                // Spans of 2 and 3 frames, for example, fit a timeline of 5.
                if (span != frames)
                    throw std::runtime_error(name + ": layer " + layer.name + " lasts " + std::to_string(span) +
                                             " of " + std::to_string(frames) + " frames");
            }
            for (const PageLayer &layer : page.layers)
                for (const PageFrame &frame : layer.frames)
                    for (const PageObject &object : frame.objects) {
                        // Children are checked one level deep. When a child fails, the message
                        // still gives the class and number of the object that holds it.
                        bool named = namesItemOfItsKind(object, fla.symLib(), fla.medLib());
                        for (const PageObject &child : object.children)
                            named = named && namesItemOfItsKind(child, fla.symLib(), fla.medLib());
                        if (!named)
                            throw std::runtime_error(name + ": " + object.className + " names library item " +
                                                     std::to_string(object.number));
                    }
        }
    } catch (const std::exception &e) {
        reading.problem = e.what();
        return reading;
    }
    const Contents &contents = reading.contents;
    // Must come before the media loop, which uses one index for the records and the library.
    if (contents.symbols.size() != S || contents.media.size() != M) {
        reading.problem = "library records differ from the libraries";
        return reading;
    }
    // The counts have to run 393, 458, 523 and so on without a gap.
    for (size_t i = 0; i < contents.linkageCounts.size(); i++)
        if (contents.linkageCounts[i] != 393 + 65 * static_cast<int>(i)) {
            reading.problem = "linkage count " + std::to_string(i);
            return reading;
        }
    for (size_t n = 1; n <= M; n++) {
        const std::string name = "Media " + std::to_string(n);
        const std::string problem =
            checkMediaPayload(compound.streams.at(name), contents.media[n - 1], *fla.medLib()[n - 1]);
        if (!problem.empty()) {
            reading.problem = name + ": " + problem;
            return reading;
        }
    }
    return reading;
}

/*
 * Checks the bytes the FLA writer produces for the Contents stream and for bitmap payloads. The
 * first tests call single append methods on a writer with a fixed clock and compare the result, or
 * just its length, with literals for a document version. The later ones export a small movie
 * through exportDocument, require that its reading reports no problem, and then look at the parsed
 * contents or the raw streams. Expected bytes are spaced hex text, so output is turned into that
 * form before it is compared.
 */
#include "fla/DocumentFixtures.h"
#include "fla/GraphicSymbol.h"
#include "fla/PageFixtures.h"

namespace {

// The end is clamped to the size, so a short stream gives a shorter text and a failed comparison;
// from itself must lie within the bytes.
std::string hexOf(const Bytes &bytes, size_t from, size_t count) {
    return toHex(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + count))));
}

std::unique_ptr<FLA> writerFor(SWFMovie &movie, int version) {
    auto fla = std::make_unique<FLA>(movie, version);
    fla->setClock([] { return kFixedTime; });
    return fla;
}

// The chunk lengths of a lossless payload whose chunks begin at the offset, the zlib header chunk left out.
std::vector<int> chunkLengths(const Bytes &payload, size_t at) {
    std::vector<int> lengths;
    at += 4;
    while (at + 2 <= payload.size()) {
        // A zero length closes the list and is not reported. A length that runs past the end is
        // still listed, and the loop then stops because at has passed the size.
        const int length = le16(payload, at);
        at += 2 + static_cast<size_t>(length);
        if (length == 0)
            break;
        lengths.push_back(length);
    }
    return lengths;
}

} // namespace

TEST(ContentsRecords, SymbolRecordsBeginWithStreamAndLibraryNames) {
    auto movie = loadMovie(fwsMovie({emptySprite(25), shapeRecord(12), kShowFrame, kEnd}));
    const SWFTag *sprite = movie->library().at(25).get();
    const auto graphic = GraphicSymbol::graphicSymbolWithSymbol(movie->library().at(12));
    struct Case {
        int version;
        const SWFTag *symbol;
        std::string head;
    } cases[] = {
        {6, sprite, "11 08 53 79 6d 62 6f 6c 20 31 09 53 79 6d 62 6f 6c 20 32 35 01 00 00 00 02"},
        {7, sprite,
         "16 08 53 00 79 00 6d 00 62 00 6f 00 6c 00 20 00 31 00 ff fe ff 09 53 00 79 00 6d 00 62 00 6f 00 6c 00 20 00 "
         "32 00 35 00 01 00 00 00 02"},
        // A graphic symbol is named after the shape it wraps and is of kind 0.
        {6, graphic.get(), "11 08 53 79 6d 62 6f 6c 20 31 09 53 79 6d 62 6f 6c 20 31 32 01 00 00 00 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        auto fla = writerFor(*movie, c.version);
        Bytes data;
        fla->appendCSymbol(c.symbol, 1, data);
        // Hex text of n bytes has 3n - 1 characters, so 74 characters stand for 75 / 3 = 25 bytes.
        // The record goes on after the head, and that part is not compared.
        EXPECT_EQ(hexOf(data, 0, (c.head.size() + 1) / 3), c.head);
        // One symbol moves the count from 393 to 458, which is why each case needs a new writer.
        EXPECT_EQ(fla->scount(), 393 + 65);
    }
}

TEST(ContentsRecords, LinkageRecordsByIdentifierAndURL) {
    SWFSymbol none(2, 6), linked(2, 6), imported(2, 6);
    linked.setIdentifier("ab");
    imported.setIdentifier("ab");
    imported.setUrl("u");
    SWFMovie movie(-1, -1);
    // x opens the record, low byte first: 393 is 0x189 and gives 89 01. In version 6 the byte
    // after 03 is 0 without an identifier, 1 with one, and 2 with an identifier and a URL.
    struct Case {
        int version;
        const SWFTag *item;
        int x;
        std::string bytes;
    } cases[] = {
        {6, &none, 393,
         "89 01 00 00 00 00 00 00 03 00 00 00 00 00 00 00 01 00 00 00 00 00 70 41 da 83 00 00 00 00 01 00 00 00 00 00 "
         "00 00 ff ff ff ff"},
        {6, &linked, 393,
         "89 01 00 00 00 00 00 00 03 01 00 00 00 02 61 62 00 05 01 00 00 00 00 00 70 41 da 83 00 00 00 00 01 00 00 00 "
         "00 00 00 00 ff ff ff ff"},
        {6, &imported, 393,
         "89 01 00 00 00 00 00 00 03 02 00 00 00 02 61 62 01 75 00 01 00 00 00 00 00 70 41 da 83 00 00 00 00 01 00 00 "
         "00 00 00 00 00 ff ff ff ff"},
        // In version 7 the page's first linkage record (x 30) ends with 0, its second (x 1) with 5; version 8 with 6.
        {7, nullptr, 30,
         "1e 00 00 00 00 00 00 00 05 00 00 00 00 ff fe ff 00 ff fe ff 00 ff fe ff 00 00 02 00 00 00 ff fe ff 00 ff fe "
         "ff 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 ff ff ff ff 00"},
        {7, nullptr, 1,
         "01 00 00 00 00 00 00 00 05 00 00 00 00 ff fe ff 00 ff fe ff 00 ff fe ff 00 00 02 00 00 00 ff fe ff 00 ff fe "
         "ff 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 ff ff ff ff 05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        auto fla = writerFor(movie, c.version);
        Bytes data;
        fla->append42(c.item, c.x, 0, std::nullopt, data);
        EXPECT_EQ(toHex(data), c.bytes);
    }
    auto fla = writerFor(movie, 8);
    Bytes data;
    fla->append42(nullptr, 1, 1, std::nullopt, data);
    EXPECT_EQ(data.back(), 6);
}

TEST(ContentsRecords, FixedRecordsBySizeAndVersion) {
    SWFMovie movie(-1, -1);
    struct Case {
        int version;
        size_t folders, publish;
    } cases[] = {{6, 67, 37}, {7, 69, 100}, {8, 69, 476}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        auto fla = writerFor(movie, c.version);
        Bytes folders, publish, fonts;
        fla->appendLibraryFolders({}, folders);
        fla->appendPublishQTProperties(publish);
        fla->appendLibraryFonts({}, fonts);
        EXPECT_EQ(folders.size(), c.folders);
        EXPECT_EQ(publish.size(), c.publish);
        EXPECT_EQ(toHex(fonts), "00 00 00 00");
    }
}

TEST(ContentsRecords, DocumentPageListsPropertiesAndSwatchReference) {
    // An empty movie: both lists close at once.
    ExportedDocument empty = exportDocument({}, 6, 4);
    // An assertion, because a failed reading leaves streams and contents filled just as far as it
    // got, and at() would throw for a missing stream.
    ASSERT_EQ(empty.reading.problem, "");
    const std::string contents = toHex(empty.reading.streams.at("Contents"));
    EXPECT_NE(contents.find("02 00 01 00 02 00 00 00 01 00 00 00 01 00 05 00"), std::string::npos);
    // The lower of the two versions is expected: movie 4 in a version 6 document gives 4, while
    // movie 9 in a version 7 document gives 7 below.
    EXPECT_EQ(empty.reading.contents.vectorVersion, "4");
    EXPECT_EQ(empty.reading.contents.frameRate, 24 << 16);
    EXPECT_EQ(toHex(empty.reading.contents.background), "00 00 00 ff");

    ExportedDocument later = exportDocument({{9, fromHex("ff ff ff")}}, 7, 9);
    ASSERT_EQ(later.reading.problem, "");
    EXPECT_EQ(later.reading.contents.vectorVersion, "7");
    EXPECT_EQ(toHex(later.reading.contents.background), "ff ff ff ff");

    // Four symbols and two bitmaps: the swatch class is 0x8000 + 4 + 2 + 3 + 1.
    ExportedDocument library = exportDocument(
        {emptySprite(1), emptySprite(2), emptySprite(3), emptySprite(4), losslessRecord(5), losslessRecord(6)}, 8);
    ASSERT_EQ(library.reading.problem, "");
    EXPECT_EQ(library.reading.contents.colorDefReference, 0x800A);
}

TEST(MediaPayloads, LosslessHeadersPalettesAndChunks) {
    // Colour-mapped, 10 pixels wide: rows of 12 bytes; a palette without alpha is opaque.
    Bytes indices(24, 1);
    Bytes colourMapped = {255, 0, 0, 0, 0, 255};
    colourMapped.insert(colourMapped.end(), indices.begin(), indices.end());
    // 15-bit pixels come out as opaque 32-bit ones.
    const Bytes fifteen = {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0xAA, 0xAA,
                           0xFC, 0x00, 0x0C, 0x63, 0x7F, 0xFF, 0xAA, 0xAA};
    // Noise that does not compress: many chunks.
    Bytes noise;
    for (uint32_t state = 1, i = 0; i < 64 * 64 * 4; i++) {
        // The top byte is used because the low bits of such a generator repeat after short
        // periods, which deflate would find and compress.
        state = state * 1664525u + 1013904223u;
        noise.push_back(static_cast<uint8_t>(state >> 24));
    }
    ExportedDocument document =
        exportDocument({{20, withCharacterID(bitmaptest::losslessBody(3, 10, 2, 2, colourMapped), 1)},
                        {20, withCharacterID(bitmaptest::losslessBody(4, 3, 2, 0, fifteen), 2)},
                        {36, withCharacterID(bitmaptest::losslessBody(5, 64, 64, 0, noise), 3)}},
                       6);
    ASSERT_EQ(document.reading.problem, "");
    const Bytes &mapped = document.reading.streams.at("Media 1");
    EXPECT_EQ(hexOf(mapped, 0, 8), "03 03 0c 00 0a 00 02 00");
    // From offset 25: the colour count 2, one byte ff, then red and blue with alpha last. Direct
    // pixels have their alpha first.
    EXPECT_EQ(hexOf(mapped, 24, 12), "00 02 00 ff ff 00 00 ff 00 00 ff ff");

    const Bytes &direct = document.reading.streams.at("Media 2");
    EXPECT_EQ(hexOf(direct, 0, 8), "03 05 0c 00 03 00 02 00");
    EXPECT_EQ(hexOf(direct, 24, 2), "00 01");
    // The 24 pixel bytes fit one chunk. Its data starts at 32, after the header chunk at 26 and
    // its own length at 30, and ends before the closing zero length. Among the pixels, 0xFC00
    // gives plain red because its top bit is ignored, and 0x0C63 holds 3 in each channel: 3 x 255
    // / 31 rounds to 25, which is 0x19. The AA AA row padding is dropped.
    const Bytes compressed(direct.begin() + 32, direct.end() - 2);
    EXPECT_EQ(toHex(rawInflate(compressed).value_or(Bytes())),
              "ff ff 00 00 ff 00 ff 00 ff 00 00 ff ff ff 00 00 ff 19 19 19 ff ff ff ff");

    const std::vector<int> chunks = chunkLengths(document.reading.streams.at("Media 3"), 26);
    ASSERT_GT(chunks.size(), 2u);
    for (size_t i = 0; i + 1 < chunks.size(); i++)
        EXPECT_EQ(chunks[i], 2048);
    EXPECT_GE(chunks.back(), 1);
    EXPECT_LE(chunks.back(), 2048);
}

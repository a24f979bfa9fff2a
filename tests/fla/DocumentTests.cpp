/*
 * Exports small movies as whole documents and checks what comes back. A shared table of fixtures
 * is written in versions 6, 7 and 8, once for the project's own reader and once for two outside
 * programs working on files on disk. The other tests build one movie each for a particular rule:
 * symbol kinds and linkage, media order, sound formats, and the handling of transparent JPEGs and
 * imports. Nearly all depend on readDocument having compared the file with the writer's libraries
 * first, so an empty problem is asserted before details are examined.
 */
#include "fla/DocumentFixtures.h"

#include "fla/GraphicSymbol.h"
#include "model/buttons/DefineButton.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::vector<std::string> names(const std::vector<ContentsItem> &items) {
    std::vector<std::string> out;
    for (const auto &item : items)
        out.push_back(item.name);
    return out;
}

// The fixtures of the whole-document tests, each written in every version.
struct DocumentCase {
    const char *name;
    std::vector<TestRecord> records;
    std::vector<std::string> symbols; // as written, S down to 1
    std::vector<std::string> media;
};

std::vector<DocumentCase> documentCases() {
    // A single sprite is an odd count, so it gets a filler symbol. The bitmaps take the IDs 2 to
    // 151, which makes the filler Symbol 152.
    std::vector<TestRecord> bitmaps = {emptySprite(1)};
    for (int id = 2; id < 152; id++)
        bitmaps.push_back(losslessRecord(id, 1, 1));
    std::vector<std::string> bitmapNames;
    for (int id = 2; id < 152; id++)
        bitmapNames.push_back("Bitmap " + std::to_string(id));
    // The linkage name decides the library name here: PushButton is expected instead of Symbol 3.
    // The filler is still numbered from the ID, hence Symbol 4.
    std::vector<TestRecord> button = exportedSprite(3, "FPushButtonSymbol");
    // The first two bytes are the seek field of an MP3 sound in a movie, leaving 6 bytes of MP3
    // data.
    const Bytes mp3 = fromHex("00 00 FF FB 90 00 11 22");
    return {
        {"empty movie", {}, {}, {}},
        // The odd count gets a filler one above the highest ID.
        {"three sprites",
         {emptySprite(5), emptySprite(9), emptySprite(2)},
         {"Symbol 2", "Symbol 5", "Symbol 9", "Symbol 10"},
         {}},
        {"150 bitmaps and a sprite", bitmaps, {"Symbol 1", "Symbol 152"}, bitmapNames},
        {"bitmaps 9 and 4 with sound 2",
         {losslessRecord(9), jpegRecord(4), soundRecord(2, 2, 2, true, true, 1152, mp3)},
         {},
         {"Bitmap 4", "Bitmap 9", "Sound 2"}},
        {"push button", button, {"PushButton", "Symbol 4"}, {}},
    };
}

} // namespace

TEST(FLADocument, EveryFixtureReadsBackWholeInEveryVersion) {
    for (const DocumentCase &c : documentCases())
        for (int version : {6, 7, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
            ExportedDocument document = exportDocument(c.records, version);
            // Fatal, because the comparisons below would otherwise report empty or partial
            // contents for each failed fixture.
            ASSERT_EQ(document.reading.problem, "");
            const Contents &contents = document.reading.contents;
            EXPECT_EQ(names(contents.symbols), c.symbols);
            EXPECT_EQ(names(contents.media), c.media);
            // In twips, at 20 to a pixel, this is 550 x 400 pixels.
            EXPECT_EQ(contents.width, 11000u);
            EXPECT_EQ(contents.height, 8000u);
            // The same clock writes the same file.
            ExportedDocument again = exportDocument(c.records, version);
            // Both exports start from a newly loaded movie, so a difference would come from
            // something other than the input and the clock.
            EXPECT_EQ(again.file, document.file);
        }
}

TEST(FLADocument, SymbolKindsComponentsAndTheEmbeddedMovie) {
    ExportedDocument document = exportDocument(exportedSprite(3, "FPushButtonSymbol"), 8);
    ASSERT_EQ(document.reading.problem, "");
    const auto &symbols = document.reading.contents.symbols;
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0].kind, 2);
    EXPECT_EQ(symbols[0].component, 2);
    // 1 marks a symbol with an identifier and no URL; the import in the last test has 2.
    EXPECT_EQ(symbols[0].linkage.k, 1);
    EXPECT_EQ(symbols[0].embeddedMovie, FLA::buttonLiveMovie().size());
    EXPECT_EQ(symbols[1].kind, 0); // the filler

    // The embedded movie is a movie of one button.
    SWFMovie button(-1, -1);
    ASSERT_TRUE(button.loadData(FLA::buttonLiveMovie(), true));
    int buttons = 0;
    for (const auto &[key, item] : button.library())
        buttons += dynamic_cast<DefineButton *>(item.get()) != nullptr;
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(button.frameCount(), 1);
}

TEST(FLADocument, MediaOrderAndSoundFormatCodes) {
    const Bytes mp3 = fromHex("00 00 FF FB 90 00 11 22");
    // Bitmaps by ID, then event sounds by ID.
    ExportedDocument document =
        exportDocument({soundRecord(7, 2, 2, true, true, 1152, mp3), losslessRecord(9),
                        soundRecord(3, 3, 2, true, true, 2, fromHex("01 02 03 04 05 06 07 08")), jpegRecord(4)},
                       7);
    ASSERT_EQ(document.reading.problem, "");
    const auto &media = document.reading.contents.media;
    // The records were given in the order 7, 9, 3, 4. The list also has to be right before its
    // items are used by index.
    ASSERT_EQ(names(media), (std::vector<std::string>{"Bitmap 4", "Bitmap 9", "Sound 3", "Sound 7"}));
    EXPECT_TRUE(media[0].jpeg);
    EXPECT_FALSE(media[1].jpeg);
    // Stereo at 22050 Hz: uncompressed 0x0B, MP3 0x2B.
    EXPECT_EQ(media[2].formatCode, 0x0B);
    // MP3 adds 0x20 to the code of the uncompressed sound at the same rate, width and channels.
    EXPECT_EQ(media[3].formatCode, 0x2B);
    EXPECT_EQ(media[3].mp3Length, 6);
}

TEST(FLADocument, SoundsOfEachFormatAndSize) {
    const Bytes samples = fromHex("01 02 03 04 05 06 07 08");
    struct Case {
        const char *name;
        int format;
        bool sixteenBit;
        Bytes payload; // empty: left out with a warning
    } cases[] = {
        {"native 16-bit", 0, true, fromHex("01 02 03 04 05 06 07 08")},
        {"little-endian 16-bit", 3, true, fromHex("01 02 03 04 05 06 07 08")},
        // 8-bit samples widened, each byte twice, from the signed samples of either format.
        {"native 8-bit", 0, false, fromHex("81 81 82 82 83 83 84 84 85 85 86 86 87 87 88 88")},
        {"little-endian 8-bit", 3, false, fromHex("81 81 82 82 83 83 84 84 85 85 86 86 87 87 88 88")},
        {"ADPCM", 1, true, {}},
        {"Nellymoser", 6, false, {}},
        {"G.711 A-law", 7, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The eight bytes are 4 mono samples of 16 bits or 8 of 8 bits. In the 8-bit case the
        // unsigned sample 01 becomes 1 - 128 = -127, which is 0x81, and is written as 81 81.
        ExportedDocument document =
            exportDocument({soundRecord(2, c.format, 3, c.sixteenBit, false, c.sixteenBit ? 4 : 8, samples)}, 6);
        ASSERT_EQ(document.reading.problem, "");
        // The format decides whether a sound is left out, not the empty payload: ADPCM has an
        // empty one too, yet it is kept and compared by its first four bytes below.
        if (c.format > 3) {
            EXPECT_TRUE(document.reading.contents.media.empty());
            // The warning names the format the movie has.
            EXPECT_EQ(document.fla->warnings().warnings(),
                      std::vector<std::string>{"Sounds in formats the document cannot hold (" + std::string(c.name) +
                                               ") were left out of the library."});
            continue;
        }
        ASSERT_EQ(document.reading.contents.media.size(), 1u);
        const Bytes &payload = document.reading.streams.at("Media 1");
        if (!c.payload.empty()) {
            EXPECT_EQ(toHex(payload), toHex(c.payload));
        }
        if (c.format == 1) {
            EXPECT_EQ(hexOf(payload, 0, 4), "fd fe 21 fe");
        }
        EXPECT_EQ(document.reading.contents.media[0].formatCode & 2, 2);
    }
}

// Every fixture written to disk and read by olefile in its strict mode, and listed by 7z, in one run each.
TEST(FLADocument, GeneralReadersListEveryStream) {
    // The process ID keeps runs that happen at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fla-documents-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string expected;
    std::vector<std::vector<std::string>> streamNames;
    int index = 0;
    for (const DocumentCase &c : documentCases())
        for (int version : {6, 7, 8}) {
            ExportedDocument document = exportDocument(c.records, version);
            // The files are numbered in the order in which the expected lines are added, and
            // olefileListing sorts by that number, so the two texts can be compared as a whole.
            const std::filesystem::path path = dir / (std::to_string(index++) + ".fla");
            // The temporary stream closes the file at the end of the statement, before the outside
            // programs read it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char *>(document.file.data()),
                       static_cast<std::streamsize>(document.file.size()));
            expected += streamListing(path.filename().string(), document.reading.streams);
            streamNames.emplace_back();
            for (const auto &[name, bytes] : document.reading.streams)
                streamNames.back().push_back(name);
        }
    EXPECT_EQ(olefileListing(dir), expected);
    for (int i = 0; i < index; i++) {
        const std::string list = commandOutput("7z l -slt " + (dir / (std::to_string(i) + ".fla")).string());
        // The line end belongs to the search text, since without it Media 1 would also be found in
        // Media 15.
        for (const std::string &name : streamNames[static_cast<size_t>(i)])
            EXPECT_NE(list.find("Path = " + name + "\n"), std::string::npos) << name << " not in\n" << list;
        EXPECT_EQ(list.find("ERROR"), std::string::npos) << list;
    }
    // The checks above do not end the test when they fail, so the folder is removed in that case
    // as well.
    std::filesystem::remove_all(dir);
}

TEST(FLADocument, JPEGWithAlphaIsLosslessAndAnImportIsASymbolPage) {
    const bitmaptest::JPEGParts parts = bitmaptest::encodeJPEG(7, 5, 3);
    SWFMutableData import;
    import.writeString("lib.swf", StringEncoding::ASCII);
    // Two names: the library holds the import under both, and it is collected once.
    import.writeUI16(2);
    import.writeUI16(20);
    import.writeString("thing", StringEncoding::ASCII);
    import.writeUI16(22);
    import.writeString("other", StringEncoding::ASCII);
    // The picture has 7 x 5 pixels, hence 35 alpha bytes of 0x80. A JPEG payload could not carry
    // them, so direct lossless pixels are expected.
    ExportedDocument document = exportDocument(
        {{35, withCharacterID(bitmaptest::jpeg3Body(parts.full, Bytes(35, 0x80)), 8)}, {57, import.takeData()}}, 7);
    ASSERT_EQ(document.reading.problem, "");
    const Contents &contents = document.reading.contents;
    ASSERT_EQ(contents.media.size(), 1u);
    EXPECT_FALSE(contents.media[0].jpeg);
    EXPECT_EQ(contents.media[0].jpegLength, 0);
    EXPECT_EQ(hexOf(document.reading.streams.at("Media 1"), 0, 2), "03 05");
    // The import appears once, under ID 22 and not 20. One symbol is an odd count, so the filler
    // takes the next number, 23.
    ASSERT_EQ(names(contents.symbols), (std::vector<std::string>{"Symbol 22", "Symbol 23"}));
    EXPECT_EQ(contents.symbols[0].kind, 2);
    EXPECT_EQ(contents.symbols[0].linkage.k, 2);
    EXPECT_EQ(contents.symbols[0].linkage.url, "lib.swf");
}

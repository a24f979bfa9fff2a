#include "support/SWFRecordWalker.h"
#include "support/TagVectors.h"

#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tagvectors;

TEST(BitmapCorpus, LosslessVectorsMatchTheirValues) {
    for (const auto &dir : vectorCases("define-bitmap")) {
        SCOPED_TRACE(dir.filename().string());
        nlohmann::json value = vectorValue(dir);
        SWFRecord record = vectorRecord(dir);
        ASSERT_EQ(value["media_type"], "image/x-swf-lossless2");
        EXPECT_EQ(record.code, 36);
        SWFImage image(record.code, 10, record.body);
        EXPECT_EQ(image.ID(), value["id"]);
        EXPECT_TRUE(image.hasAlpha());
        EXPECT_EQ(image.bitmapWidth(), value["width"]);
        EXPECT_EQ(image.bitmapHeight(), value["height"]);
        Bytes data = fromHex(value["data"].get<std::string>());
        EXPECT_EQ(image.bitmapFormat(), data[0]);
        EXPECT_EQ(Bytes(record.body.bytes() + 2, record.body.bytes() + record.body.length()), data);
        ASSERT_TRUE(image.bitmapImageRep());
        // Premultiplied: no colour sample above its alpha.
        const Bytes &pixels = image.bitmapImageRep()->bitmapData();
        for (size_t i = 0; i < pixels.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(pixels[i + c], pixels[i + 3]) << "pixel " << i / 4;
    }
}

TEST(BitmapCorpus, JPEGTablesVectorsKeepTheTablesWithoutTheEndMarker) {
    for (const auto &dir : vectorCases("define-jpeg-tables")) {
        SCOPED_TRACE(dir.filename().string());
        Bytes data = fromHex(vectorValue(dir)["data"].get<std::string>());
        SWFRecord record = vectorRecord(dir);
        JPEGTables tables(record.code, 10, record.body);
        ASSERT_TRUE(tables.encodingTable());
        EXPECT_EQ(*tables.encodingTable(), Bytes(data.begin(), data.end() - 2));
        EXPECT_EQ(tables.dataRepresentation(), data);
    }
}

// Every bitmap tag of the corpus movies through the decoders: no crash, no sanitizer report, and every bitmap
// made holds the samples its size declares.
TEST(BitmapCorpus, EveryBitmapTagOfTheMoviesDecodes) {
    int decoded = 0;
    for (const auto &path : corpusMovies(CORPUS_DIR "/players")) {
        SCOPED_TRACE(path.string());
        auto movie = readSWFRecords(path);
        if (!movie)
            continue;
        std::optional<Bytes> encodingTable;
        for (SWFRecord &record : movie->records) {
            try {
                if (record.code == 8) {
                    encodingTable = JPEGTables(8, movie->version, record.body).encodingTable();
                    continue;
                }
                if (record.code != 6 && record.code != 20 && record.code != 21 && record.code != 35 &&
                    record.code != 36)
                    continue;
                SWFImage image(record.code, movie->version, record.body);
                if (record.code == 6)
                    image.initBitmapImageRepWithEncodingTable(encodingTable);
                if (!image.bitmapImageRep())
                    continue;
                const BitmapImageRep &rep = *image.bitmapImageRep();
                ASSERT_EQ(rep.bitmapData().size(), size_t(rep.pixelsWide()) * rep.pixelsHigh() * rep.samplesPerPixel());
                EXPECT_EQ(rep.samplesPerPixel() == 4, rep.isPremultiplied());
                ++decoded;
            } catch (const PlatformException &) {
                // A damaged record fails alone, as in the movie's load loop.
            }
        }
    }
    EXPECT_GT(decoded, 0);
}

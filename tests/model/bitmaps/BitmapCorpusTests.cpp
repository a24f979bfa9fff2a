/*
 * Runs the bitmap tag classes over the corpus vectors and compares them with the reference
 * decoding stored beside each one. Every case is parsed from its record, checked field by field
 * and written back, so reading and writing are held to the same bytes. SCOPED_TRACE adds the
 * case's directory name to any failure.
 */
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
        SWFImage image(record.code, 10, record.body);
        EXPECT_EQ(image.ID(), value["id"]);
        EXPECT_EQ(image.hasAlpha(), value["media_type"] == "image/x-swf-lossless2");
        EXPECT_EQ(image.bitmapWidth(), value["width"]);
        EXPECT_EQ(image.bitmapHeight(), value["height"]);
        // The reference gives the body after the ID: format, size and the compressed pixels.
        Bytes data = fromHex(value["data"].get<std::string>());
        EXPECT_EQ(image.bitmapFormat(), data[0]);
        Bytes written = image.dataRepresentation();
        ASSERT_GE(written.size(), 2u);
        // The written body begins with the two-byte ID, which the reference data lacks, so the
        // comparison skips it.
        EXPECT_EQ(Bytes(written.begin() + 2, written.end()), data);
        ASSERT_TRUE(image.bitmapImageRep());
        // Premultiplied: no colour sample above its alpha.
        const Bytes &pixels = image.bitmapImageRep()->bitmapData();
        // Four bytes per pixel with alpha last. A half-transparent white is stored as 128, 128,
        // 128, 128, never as 255 with alpha 128.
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
        // The last two bytes are the end marker, left out of the stored table; writing the tag
        // must put them back.
        EXPECT_EQ(*tables.encodingTable(), Bytes(data.begin(), data.end() - 2));
        EXPECT_EQ(tables.dataRepresentation(), data);
    }
}

/*
 * Compares the bytes that FLA appends for page records with expected hex, for versions 6, 7 and 8.
 * The tests call the append methods directly, usually after pageHeader has opened a stream,
 * because class tags depend on what the same FLA has written before. Its counters are checked
 * beside the bytes, since a wrong count would spoil later references. The last test drives the
 * count up to the limit where the writer refuses.
 */
#include "TestBytes.h"
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"
#include "model/ImportAssets.h"
#include "model/sound/SoundStreamHead.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/ZezazFrame.h"

#include <gtest/gtest.h>

namespace {

// The hex text of bytes as toHex writes it.
std::string hex(std::string_view text) {
    // The round trip brings the upper-case expectations to the lower case that toHex produces.
    return toHex(fromHex(text));
}

// Opens a stream in the order page, layer, frame. Each of the three defines its class, so the
// count stands at 6 afterwards.
Bytes pageHeader(FLA &fla) {
    Bytes data;
    fla.appendCPicPage(data);
    fla.appendCPicLayer(data);
    fla.appendCPicFrame(data);
    return data;
}

// A first use takes two indexes, class and object; a later one takes just the object's. Shape
// therefore moves the count from 6 to 8 with class index 7, and the second shape moves it to 9.
TEST(PageRecords, ClassTagsDefineOncePerStreamAndCount) {
    FLA fla(7);
    EXPECT_EQ(toHex(pageHeader(fla)), hex("FF FF 01 00 08 00 43 50 69 63 50 61 67 65 02 00 "
                                          "FF FF 01 00 09 00 43 50 69 63 4C 61 79 65 72 02 00 "
                                          "FF FF 01 00 09 00 43 50 69 63 46 72 61 6D 65 02 00"));
    Bytes data;
    fla.appendCPicHeader(FLA::PictureClass::Shape, data);
    EXPECT_EQ(toHex(data), hex("FF FF 01 00 09 00 43 50 69 63 53 68 61 70 65"));
    EXPECT_EQ(fla.cpicCount(), 8);
    EXPECT_EQ(fla.maskCount(), 6) << "the first class of a stream";

    data.clear();
    fla.appendCPicHeader(FLA::PictureClass::Shape, data);
    // Class index 7 with the high bit set is 0x8007, low byte first.
    EXPECT_EQ(toHex(data), "07 80");
    EXPECT_EQ(fla.cpicCount(), 9);

    data.clear();
    fla.appendCPicHeader(FLA::PictureClass::Sprite, data);
    // Six bytes of mark, number and name length, then the ten letters of CPicSprite.
    EXPECT_EQ(data.size(), 6u + 10u);
    EXPECT_EQ(fla.cpicCount(), 11);
    EXPECT_EQ(fla.maskCount(), 7) << "a later first definition";
    EXPECT_EQ(fla.spriteCount(), 1);

    // Imports are sprite instances and count as sprites; wrappers are symbols; other tags have no class.
    auto import = std::make_shared<ImportAssets>(57, 6);
    data.clear();
    fla.appendCPicHeader(import.get(), data);
    // The sprite class took index 10 and its first object 11, so the import refers to class 0x0a
    // and defines nothing.
    EXPECT_EQ(toHex(data), "0a 80");
    EXPECT_EQ(fla.spriteCount(), 2);
    EXPECT_EQ(FLA::pictureClassOf(import.get()), FLA::PictureClass::Sprite);
    EXPECT_EQ(FLA::pictureClassOf(std::make_shared<GraphicSymbol>(import).get()), FLA::PictureClass::Symbol);
    EXPECT_EQ(FLA::pictureClassOf(std::make_shared<SWFTag>(48, 6).get()), std::nullopt);

    // A new page defines every class again.
    pageHeader(fla);
    data.clear();
    fla.appendCPicHeader(FLA::PictureClass::Shape, data);
    EXPECT_EQ(data[0], 0xFF);
}

TEST(PageRecords, FrameFieldsPerVersion) {
    const auto empty = std::make_shared<ZezazFrame>(0, RemoveObject::emptyRemoval());
    auto stream = std::make_shared<ZezazFrame>(0, RemoveObject::emptyRemoval());
    stream->setSoundStreamHead(std::make_shared<SoundStreamHead>(18, 6));
    struct Case {
        int version;
        std::shared_ptr<ZezazFrame> frame;
        // When false, the record also carries the tag and version bytes of a following frame.
        bool end;
        std::string hex;
    } cases[] = {
        {6, empty, true,
         "16 03 00 00 06 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF 3F FF FF 00 01 00 00 00 02 00 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00"},
        {7, empty, true,
         "17 03 00 00 06 00 00 00 00 00 00 01 00 00 00 00 00 00 FF FF FF 3F FF FF FF FE FF 00 04 00 00 00 01 00 "
         "00 00 00 00 00 00 00 00 00 00 FF FE FF 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 FF FE FF 00 01 00 00 00 00 00 00 00 00 00 00 00"},
        // A stream sound: one neutral envelope point and sync 3; the next frame follows.
        {8, stream, false,
         "18 03 00 00 06 00 00 00 00 01 00 00 00 00 00 00 80 00 80 01 00 03 00 00 00 00 FF FF FF 3F FF FF "
         "FF FE FF 00 04 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 FF FE FF 00 00 00 00 00 00 00 00 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 FF FE FF 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 "
         "00 00 00 00 05 80 04 00"},
    };
    for (const auto &c : cases) {
        FLA fla(c.version);
        pageHeader(fla);
        Bytes data;
        fla.appendFrame(*c.frame, 3, c.end, data);
        EXPECT_EQ(toHex(data), hex(c.hex)) << c.version;
        // One frame raises the count from 6 to 7, whether or not the tag of a next frame is
        // written.
        EXPECT_EQ(fla.cpicCount(), 7);
        EXPECT_EQ(fla.maskCount(), 7);
    }
}

// The name follows from depth and type. Depths 65024 and 66561 keep plain numbered names, while
// 65025, 65537 and 66560 get names of their own.
TEST(PageRecords, LayerNamesKindsAndTails) {
    struct Case {
        int version;
        int depth, type, reference;
        // For the masked layer with reference 9, lastMask goes with a second copy of the reference
        // after the version bytes.
        bool lastMask, end, maskLayers;
        std::string name;
        std::string kindAndTail;
    } cases[] = {
        {6, 3, FLA::OrdinaryLayer, 0, false, false, true, "Layer 3", "00 00 00 01 00 03 80 01 00 05 80 01 00"},
        {6, 3, FLA::OrdinaryLayer, 0, false, true, true, "Layer 3", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {7, 2, FLA::MaskLayer, 9, true, true, true, "Mask Layer 2",
         "04 00 00 01 00 01 00 09 00 00 00 00 00 00 80 00 00"},
        {7, 3, FLA::MaskedLayer, 0, false, false, true, "Masked Layer 3", "00 03 80 02 00 05 80 02 00"},
        {7, 4, FLA::MaskedLayer, 9, true, false, true, "Masked Layer 4",
         "00 09 00 02 00 09 00 03 80 02 00 05 80 02 00"},
        // Without mask layers the names stay and the records are ordinary.
        {7, 2, FLA::MaskLayer, 9, true, true, false, "Mask Layer 2", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {6, 65024, FLA::OrdinaryLayer, 0, false, true, true, "Layer 65024", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {6, 65025, FLA::OrdinaryLayer, 0, false, true, true, "Sound Layer", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {6, 65537, FLA::OrdinaryLayer, 0, false, true, true, "Actions Layer", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {6, 66560, FLA::OrdinaryLayer, 0, false, true, true, "InitActions Layer",
         "00 00 00 01 00 00 00 00 00 00 80 00 00"},
        {6, 66561, FLA::OrdinaryLayer, 0, false, true, true, "Layer 66561", "00 00 00 01 00 00 00 00 00 00 80 00 00"},
    };
    for (const auto &c : cases) {
        FLA fla(c.version);
        Bytes name;
        fla.appendString(c.name, StringEncoding::ASCII, name);
        // This head is the one of versions 6 and 7, from the end of the frame list through both
        // missing pivots to the fixed bytes; the cases stay within those versions.
        const Bytes head = concat({fromHex("00 00 00 00 00 80 00 00 00 80"), fromHex(c.version == 6 ? "0A" : "0B"),
                                   name, fromHex("00 00 00 FF FF FF FF 4F 80 FF FF 00 00 00 00 01 00 00 00")});
        fla.setMaskLayers(c.maskLayers);
        Bytes data;
        fla.appendLayerWithDepth(c.depth, c.type, c.reference, c.lastMask, c.end, data);
        EXPECT_EQ(toHex(data), toHex(concat({head, fromHex(c.kindAndTail)}))) << c.name << " " << c.depth;
    }
}

TEST(PageRecords, TrailerAndImportedSymbolPage) {
    const std::pair<int, std::string> trailers[] = {
        {6, "00 80 03 03 00 00 00 00 00"},
        {7, "00 80 05 03 00 01 00 00 00 00 00"},
        {8, "00 80 00 00 07 03 00 01 00 00 00 00 00 00 00 00 00"},
    };
    for (const auto &[version, text] : trailers) {
        FLA fla(version);
        Bytes data;
        // The number passed in comes back as the 16-bit count behind the version byte, here 03 00.
        fla.appendPageTrailer(3, data);
        EXPECT_EQ(toHex(data), ::hex(text)) << version;
    }
    FLA fla(8);
    Bytes page = pageHeader(fla);
    fla.appendAsset(nullptr, page);
    // A version 8 trailer is 17 bytes long, so the slice holds exactly the trailer, with a count
    // of 2.
    EXPECT_EQ(toHex(Bytes(page.end() - 17, page.end())), hex("00 80 00 00 07 02 00 01 00 00 00 00 00 00 00 00 00"));
}

// References set the high bit, so class index 0x7FFF would come out as 0xFFFF, the mark of a
// definition. A layer reference of that value is refused as well.
TEST(PageRecords, IndexesPastTheI16RangeRefuseTheExport) {
    FLA fla(6);
    Bytes data;
    fla.appendCPicPage(data);
    EXPECT_THROW(fla.appendLayerWithDepth(1, FLA::MaskedLayer, 0x7FFF, true, false, data), FLARefusal);
    const auto frame = std::make_shared<ZezazFrame>(0, RemoveObject::emptyRemoval());
    // Each frame adds one to the count, which stops at 0x7FFD so that the Shape class defined next
    // takes 0x7FFE.
    while (fla.cpicCount() < 0x7FFE - 1)
        fla.appendFrame(*frame, 1, true, data);
    data.clear();
    fla.appendCPicHeader(FLA::PictureClass::Shape, data);
    EXPECT_EQ(toHex(data).substr(0, 5), "ff ff") << "index 0x7FFE still fits";
    // A new page makes Shape undefined again. This time the count stops one higher, its class
    // would need 0x7FFF, and the header must throw.
    pageHeader(fla);
    while (fla.cpicCount() < 0x7FFE)
        fla.appendFrame(*frame, 1, true, data);
    EXPECT_THROW(fla.appendCPicHeader(FLA::PictureClass::Shape, data), FLARefusal);
}

} // namespace

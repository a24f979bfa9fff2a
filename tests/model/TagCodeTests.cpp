/*
 * Runs the possible record codes through the tag parser and compares the resulting class, name,
 * minimum file format and library entry with a table. movieOfRecord wraps one generic body in a
 * movie, and a code without a table entry is expected to give a plain SWFTag. The second test
 * walks the same table and copies each parsed tag to see what a copy keeps. Supporting a new code
 * or changing the class behind one therefore means changing the table, and movieOfRecord as well
 * if the generic body does not suit the class.
 */
#include "MovieTestSupport.h"
#include "model/ControlTags.h"
#include "model/DoABC.h"
#include "model/ExportAssets.h"
#include "model/FileAttributes.h"
#include "model/ImportAssets.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/DefineButton.h"
#include "model/buttons/DefineButtonSound.h"
#include "model/shapes/DefineMorphShape.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineFontAlignZones.h"
#include "model/text/DefineFontInfo.h"
#include "model/text/DefineText.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFDoAction.h"
#include "model/timeline/SWFDoInitAction.h"
#include "model/video/DefineQuicktime.h"
#include "model/video/DefineVideoStream.h"
#include "model/video/VideoFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <typeindex>

namespace {

struct KnownCode {
    // Compared with the dynamic type of the parsed tag, so an entry must name the exact class and
    // not a base of it.
    std::type_index tagClass;
    // Null stands for the fallback text with the code number, as used for codes outside the table.
    // A class of its own does not imply a name: codes 72 and 82 read as DoABC but keep the
    // fallback text.
    const char *name;
    // What the tag reports, not a condition for reading it: codes with 7, 8 or 9 here are still
    // read as their class in the version 6 movies used below.
    int minimumFileFormat;
    // The ID is the one movieOfRecord writes into the body. Tags such as DefineFontInfo carry that
    // ID too but only refer to a character, so they are false here.
    bool inLibrary; // filed under character ID 1
};

// What each code read through the parser gives; codes not listed give a plain tag named "UNKNOWN TAG n".
const std::map<int, KnownCode> kKnownCodes = {
    {0, {typeid(SWFTag), "TAG_END", 0, false}},
    {1, {typeid(SWFTag), "TAG_SHOWFRAME", 0, false}},
    {2, {typeid(DefineShape), "TAG_DEFINESHAPE", 1, true}},
    {3, {typeid(SWFTag), "TAG_FREECHARACTER", 0, false}},
    {4, {typeid(PlaceObject), "TAG_PLACEOBJECT", 1, false}},
    {5, {typeid(RemoveObject), "TAG_REMOVEOBJECT", 0, false}},
    {6, {typeid(SWFImage), "TAG_DEFINEBITS", 0, true}},
    {7, {typeid(DefineButton), "TAG_DEFINEBUTTON", 1, true}},
    {8, {typeid(JPEGTables), "TAG_JPEGTABLES", 0, false}},
    {9, {typeid(SWFSetBackgroundColor), "TAG_SETBACKGROUNDCOLOR", 0, false}},
    {10, {typeid(DefineFont), "TAG_DEFINEFONT", 1, true}},
    {11, {typeid(DefineText), "TAG_DEFINETEXT", 1, true}},
    {12, {typeid(SWFDoAction), "TAG_DOACTION", 0, false}},
    {13, {typeid(DefineFontInfo), "TAG_DEFINEFONTINFO", 1, false}},
    {14, {typeid(DefineSound), "TAG_DEFINESOUND", 0, true}},
    {15, {typeid(StartSound), "TAG_STARTSOUND", 0, false}},
    {17, {typeid(DefineButtonSound), "TAG_DEFINEBUTTONSOUND", 0, false}},
    {18, {typeid(SoundStreamHead), "TAG_SOUNDSTREAMHEAD", 0, false}},
    {19, {typeid(SoundStreamBlock), "TAG_SOUNDSTREAMBLOCK", 0, false}},
    {20, {typeid(SWFImage), "TAG_DEFINEBITSLOSSLESS", 0, true}},
    {21, {typeid(SWFImage), "TAG_DEFINEBITSJPEG2", 0, true}},
    {22, {typeid(DefineShape), "TAG_DEFINESHAPE2", 2, true}},
    {23, {typeid(SWFTag), "DEFINEBUTTONCXFORM", 0, false}},
    {24, {typeid(SWFProtect), "TAG_PROTECT", 0, false}},
    {26, {typeid(PlaceObject), "TAG_PLACEOBJECT2", 3, false}},
    {28, {typeid(RemoveObject), "TAG_REMOVEOBJECT2", 0, false}},
    {32, {typeid(DefineShape), "TAG_DEFINESHAPE3", 3, true}},
    {33, {typeid(DefineText), "TAG_DEFINETEXT2", 3, true}},
    {34, {typeid(DefineButton), "TAG_DEFINEBUTTON2", 3, true}},
    {35, {typeid(SWFImage), "DEFINEBITSJPEG3", 0, true}},
    {36, {typeid(SWFImage), "TAG_DEFINEBITSLOSSLESS2", 0, true}},
    {37, {typeid(DefineEditText), "TAG_DEFINEEDITTEXT", 4, true}},
    {38, {typeid(DefineQuicktime), "TAG_DEFINEQUICKTIME", 0, true}},
    {39, {typeid(DefineSprite), "TAG_DEFINESPRITE", 3, true}},
    {40, {typeid(SWFTag), "TAG_NAMECHARACTER", 0, false}},
    {41, {typeid(SWFTag), "TAG_SERIALNUMBER", 0, false}},
    {42, {typeid(SWFTag), "TAG_GENERATORTEXT", 0, false}},
    {43, {typeid(FrameLabel), "TAG_FRAMELABEL", 0, false}},
    {45, {typeid(SoundStreamHead), "TAG_SOUNDSTREAMHEAD2", 0, false}},
    {46, {typeid(DefineMorphShape), "TAG_DEFINEMORPHSHAPE", 3, true}},
    {48, {typeid(DefineFont), "TAG_DEFINEFONT2", 3, true}},
    {49, {typeid(SWFTag), "TAG_TEMPLATECOMMAND", 0, false}},
    {51, {typeid(SWFTag), "TAG_ZEZAZGENERATOR", 0, false}},
    {52, {typeid(SWFTag), "TAG_GENEXTERNALFONT", 0, false}},
    {56, {typeid(ExportAssets), "TAG_EXPORTASSETS", 0, false}},
    {57, {typeid(ImportAssets), "TAG_IMPORTASSETS", 0, false}},
    {58, {typeid(SWFEnableDebugger), "TAG_ENABLEDEBUGGER", 0, false}},
    {59, {typeid(SWFDoInitAction), "TAG_DOINITACTION", 0, false}},
    {60, {typeid(DefineVideoStream), "TAG_DEFINEVIDEOSTREAM", 0, true}},
    {61, {typeid(VideoFrame), "TAG_VIDEOFRAME", 0, false}},
    {62, {typeid(DefineFontInfo), "TAG_DEFINEFONTINFO2", 6, false}},
    {64, {typeid(SWFEnableDebugger), "TAG_ENABLEDEBUGGER2", 0, false}},
    {65, {typeid(SWFScriptLimits), "TAG_SCRIPTLIMITS", 7, false}},
    {66, {typeid(SWFSetTabIndex), "TAG_SETTABINDEX", 7, false}},
    {69, {typeid(FileAttributes), "TAG_FILEATTRIBUTES", 0, false}},
    {70, {typeid(PlaceObject), "TAG_PLACEOBJECT3", 8, false}},
    {71, {typeid(ImportAssets), "TAG_IMPORTASSETS2", 0, false}},
    {72, {typeid(DoABC), "UNKNOWN TAG 72", 9, false}},
    {73, {typeid(DefineFontAlignZones), "TAG_DEFINEFONTALIGNZONES", 0, false}},
    {74, {typeid(SWFTag), "TAG_CSMTEXTSETTINGS", 0, false}},
    {75, {typeid(DefineFont), "TAG_DEFINEFONT3", 8, true}},
    {77, {typeid(SWFTag), "TAG_METADATA", 0, false}},
    {78, {typeid(SWFTag), "TAG_DEFINESCALINGGRID", 0, false}},
    {82, {typeid(DoABC), "UNKNOWN TAG 82", 9, false}},
    {83, {typeid(DefineShape), "TAG_DEFINESHAPE4", 8, true}},
    {84, {typeid(DefineMorphShape), "TAG_DEFINEMORPHSHAPE2", 8, true}},
};

// A movie of one record of the code: a body that the code's class reads (character ID 1, then zeros; for code 35
// a JPEG length of 30 after the ID), then the end.
std::unique_ptr<SWFMovie> movieOfRecord(int code) {
    // Forty zero bytes give the fixed fields of the different classes enough to read, and counts
    // and flags among them come out as zero. A body too short for its class would leave a plain
    // tag and fail the class check.
    Bytes body(40, 0);
    body[0] = 1;
    // The four-byte length follows the two-byte ID, so bytes 2 to 5 read 30. With the 6 bytes
    // before the image data that makes 36 of the 40, and 4 remain for what follows the image.
    if (code == 35)
        body[2] = 30;
    std::vector<TestRecord> records = {{code, body}};
    // Code 0 is itself the End record, and a second one would never be read.
    if (code != 0)
        records.push_back(kEnd);
    return loadMovie(records);
}

// A record header has 16 bits, of which the low six are the length, leaving ten for the code: 0 to
// 1023.
constexpr int kLargestCode = 0x3FF; // the largest a record header holds

// The class that reads each code, the filing of definitions, the name and the minimum file format.
TEST(TagCode, EveryCodeReadsAsItsClass) {
    for (int code = 0; code <= kLargestCode; ++code) {
        auto movie = movieOfRecord(code);
        // Asserted so that a movie without tags stops the test before the first tag is accessed.
        ASSERT_FALSE(movie->tags().empty()) << "code " << code;
        // The movie must stay alive as long as this reference is used.
        const SWFTag &tag = *movie->tags()[0];
        auto known = kKnownCodes.find(code);
        const KnownCode expected =
            known != kKnownCodes.end() ? known->second : KnownCode{typeid(SWFTag), nullptr, 0, false};
        // typeid on a reference to a polymorphic class gives the type of the object itself, so
        // this sees the derived class behind SWFTag.
        EXPECT_EQ(std::type_index(typeid(tag)), expected.tagClass) << "code " << code;
        EXPECT_EQ(tag.description(), expected.name ? expected.name : "UNKNOWN TAG " + std::to_string(code));
        EXPECT_EQ(tag.minimumFileFormat(), expected.minimumFileFormat) << "code " << code;
        // Works in both directions: a definition must be found under ID 1, and for any other tag
        // the lookup must lead to something else or to null. Comparing addresses also rules out a
        // second object with the same ID.
        EXPECT_EQ(movie->symbolWithID(1) == &tag, expected.inLibrary) << "code " << code;
    }
}

// A copy is a new tag of the same class, code and version without the body; the definitions that hold shapes,
// states or frames copy as plain tags.
TEST(TagCode, CopiesKeepClassCodeAndVersion) {
    // Adding a copy of its own class to one of these types means removing the type from this list,
    // or the class check below fails.
    const std::type_index plainCopies[] = {typeid(DefineShape), typeid(DefineMorphShape), typeid(DefineButton),
                                           typeid(DefineSprite)};
    // Only the codes in the table are copied here; the codes that fall back to a plain tag are
    // left to the test above.
    for (const auto &[code, known] : kKnownCodes) {
        auto movie = movieOfRecord(code);
        const SWFTag &tag = *movie->tags()[0];
        auto copy = tag.copy();
        bool plain = std::find(std::begin(plainCopies), std::end(plainCopies), known.tagClass) != std::end(plainCopies);
        // The copy's dynamic type is what counts: a shape gives SWFTag, while a font or an image
        // gives its own class again.
        EXPECT_EQ(std::type_index(typeid(*copy)), plain ? typeid(SWFTag) : known.tagClass) << "code " << code;
        // The code has to survive even where the class does not, so the plain copy of a sprite is
        // still of type 39.
        EXPECT_EQ(copy->type(), code);
        // The version is that of the movie the tag was read from, which loadMovie sets to 6 when
        // none is passed.
        EXPECT_EQ(copy->version(), 6);
        // The source was read from a 40-byte body, so a copy that took its data along would show
        // up here.
        EXPECT_FALSE(copy->data()) << "code " << code;
    }
}

} // namespace

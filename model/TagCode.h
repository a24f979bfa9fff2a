#pragma once

#include <memory>

class SWFData;
class SWFTag;
class SWFTagParser;

// The record codes of the tags, by their standard names. Codes stay plain ints on the tags, since files carry
// codes that have no name here.
namespace TagCode {
enum Code : int {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    FreeCharacter = 3,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JPEGTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineFontInfo = 13,
    DefineSound = 14,
    StartSound = 15,
    DefineButtonSound = 17,
    SoundStreamHead = 18,
    SoundStreamBlock = 19,
    DefineBitsLossless = 20,
    DefineBitsJPEG2 = 21,
    DefineShape2 = 22,
    DefineButtonCxform = 23,
    Protect = 24,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJPEG3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineQuicktime = 38,
    DefineSprite = 39,
    NameCharacter = 40,
    SerialNumber = 41,
    GeneratorText = 42,
    FrameLabel = 43,
    SoundStreamHead2 = 45,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    TemplateCommand = 49,
    ZezazGenerator = 51,
    GenExternalFont = 52,
    ExportAssets = 56,
    ImportAssets = 57,
    EnableDebugger = 58,
    DoInitAction = 59,
    DefineVideoStream = 60,
    VideoFrame = 61,
    DefineFontInfo2 = 62,
    EnableDebugger2 = 64,
    ScriptLimits = 65,
    SetTabIndex = 66,
    FileAttributes = 69,
    PlaceObject3 = 70,
    ImportAssets2 = 71,
    DoABCDefine = 72,
    DefineFontAlignZones = 73,
    CSMTextSettings = 74,
    DefineFont3 = 75,
    Metadata = 77,
    DefineScalingGrid = 78,
    DoABC = 82,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
};
} // namespace TagCode

// What the model knows of one code. Every part may be absent: a code without a class becomes a plain tag that keeps
// its body, one without an attach step is only stored in its timeline's tag list, and one without a name is
// described as unknown.
struct TagCodeInfo {
    using Make = std::shared_ptr<SWFTag> (*)(int type, int version, SWFData &body, SWFTagParser &parser);
    using Attach = void (SWFTagParser::*)(const std::shared_ptr<SWFTag> &);

    int code;
    const char *name;
    Make make;
    Attach attach;
    // The lowest file format that has the tag; 0 where the class sets none.
    int minimumVersion;
};

// The row of a code, or none for a code the model knows nothing of.
[[nodiscard]] const TagCodeInfo *tagCodeInfo(int code);
[[nodiscard]] int tagMinimumVersion(int code);

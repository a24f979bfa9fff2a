#pragma once

#include "fla/DataRecord.h"
#include "fla/FLAPreferences.h"
#include "model/Warnings.h"
#include "platform/AffineTransform.h"
#include "platform/Bytes.h"
#include "platform/StringEncoding.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DefineMorphShape;
class DefineEditText;
class DefineButton;
class DefineText;
class FilterList;
class FillStyle;
class GraphicSymbol;
class ImportAssets;
class LineStyle;
class PlaceObject;
class SWFImage;
class SWFMovie;
class SWFSymbol;
class SWFTag;
class SWFTimeline;
class ZezazFrame;
class ZezazLayer;
class ZezazShape;
class ShapeRecord;
struct Color;

// An export the document format cannot hold: the sentence says why, for the save to show.
class FLARefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the choice of a text encoding needs of a movie font.
struct FontEncodingFields {
    bool fontFlagsANSI = false;
    int languageCode = 0;
};

// The FLA authoring-document writer, one object per export. Record writers append to the buffer given as
// their last argument and read the document version (6, 7 or 8) from the writer.
//
// Archive strings take the text encodings of the document records: ASCII (identifier 1), ShiftJIS (8),
// UTF16 (10) and MacRoman (30).
class FLA {
public:
    // Takes the preferences' snapshot: the export starts here.
    explicit FLA(int version);
    // The writer of one document of the movie, which must outlive it.
    FLA(SWFMovie &movie, int version);

    // Seconds since 1970 for the time fields of the records; the system clock unless one is given.
    using Clock = std::function<int64_t()>;
    void setClock(Clock clock) { _clock = std::move(clock); }
    [[nodiscard]] int now() const;

    // The whole document. Runs once per writer; raises FLARefusal when the movie cannot be written.
    Bytes dataRepresentation();
    // The library orders: symbols by descending ID; bitmaps by ID, then event sounds by ID, then stream
    // sounds as they came. Both are stable.
    static void idSort(std::vector<std::shared_ptr<SWFTag>> &symbols);
    // The name a placed object carries in the archive: only placements of the second and third kind have one.
    static std::optional<std::string> instanceName(const PlaceObject &place);
    static void mediaSort(std::vector<std::shared_ptr<SWFTag>> &media);

    [[nodiscard]] int version() const { return _version; }
    [[nodiscard]] const FLAPreferences &preferences() const { return _preferences; }
    // What this export leaves out or changes, for the save to show.
    [[nodiscard]] Warnings &warnings() { return _warnings; }

    static void appendBytes(std::initializer_list<uint8_t> bytes, Bytes &data) { data.insert(data.end(), bytes); }
    static void appendZeros(size_t n, Bytes &data) { data.insert(data.end(), n, 0); }
    // Little-endian integers, the 16.16 value and single floats.
    static void appendI16(int value, Bytes &data);
    static void appendI32(int value, Bytes &data);
    // Overwrites the 4 bytes at location; nothing when location is negative.
    static void replaceI32(int value, int location, Bytes &data);
    // x as 16.16: trunc(x * 65536) as one signed 32-bit value, fraction word first.
    static void appendFloat32(float x, Bytes &data);
    static void appendLittleEndian32(float x, Bytes &data);
    static void appendFixed32(float x, Bytes &data);
    // A 64-bit pen coordinate as the 32-bit field of a record, saturated.
    static int clampToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
    // The 24-byte matrix record: a, b, c, d as 16.16, then the translation in whole twips.
    static void appendMatrix(const AffineTransform &transform, Bytes &data);

    // The long-form archive string; no string writes an empty one.
    void appendString(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const;
    // The short form: a one-byte length, without the marker of versions 7 and 8.
    void appendString2(std::optional<std::string_view> string, StringEncoding encoding, Bytes &data) const;
    // The short form, with the marker in versions 7 and 8 when header is set.
    void appendString(std::optional<std::string_view> string, StringEncoding encoding, bool header, Bytes &data) const;
    // The bytes of text set in a movie font, in the encoding that the font asks for.
    static Bytes dataWithString(std::optional<std::string_view> string, const std::optional<FontEncodingFields> &font,
                                int zezazDocumentVersion);

    // Compound-file container: header and sector 0, directory, stream filing and the final layout.
    static void appendHeader(Bytes &data);
    static void appendHeader2(Bytes &data);
    // 128 I32: first, first + 1, ..., first + 127.
    static void append512(int first, Bytes &data);
    static uint32_t align(uint32_t x, uint32_t n) { return (x + n - 1) / n * n; }
    // Pads with the version's pad byte to a multiple of n.
    void alignData(Bytes &data, uint32_t n) const;
    // One 128-byte directory entry: a stream (type 2), the root (type 5), or with no name an empty entry.
    static void appendLibraryHeader(std::optional<std::string_view> name, int type, Bytes &data);
    // The 64-byte name field.
    static void append2ByteHeader(std::string_view name, Bytes &data);
    // The stub sector, the directory entries of "Contents", "Page 1", the symbol and media streams and
    // their search tree; start sectors and sizes are left to finish.
    void appendDirectory(int symbolCount, int mediaCount, Bytes &data) const;
    // Writes the I32 start at location - 4 and the I32 size at location; nothing when location < 4.
    static void setOffset(int start, int size, int location, Bytes &data);

    // Files a produced library stream; the i-th media stream filed is "Media M - i", the i-th symbol
    // stream "Symbol i + 1".
    void fileMediaStream(Bytes stream) { fileStream(std::move(stream), _mediaRecords); }
    void fileSymbolStream(Bytes stream) { fileStream(std::move(stream), _symbolRecords); }

    Bytes &header() { return _header; }
    Bytes &pageData() { return _pageData; }
    Bytes &propData() { return _propData; }

    // Lays the streams out in sectors and answers the file's bytes. Runs once: it takes the streams over.
    Bytes finish();

    // Page streams. The movie whose definitions records look up, and the libraries whose positions + 1 number
    // the items records refer to.
    void setMovie(SWFMovie *movie) { _movie = movie; }
    [[nodiscard]] SWFMovie *movie() const { return _movie; }
    // The lists as given out may change: their indexes are made again on the next look-up.
    std::vector<std::shared_ptr<SWFTag>> &symLib() {
        _symbolIndex.valid = false;
        return _symLib;
    }
    std::vector<std::shared_ptr<SWFTag>> &medLib() {
        _mediaIndex.valid = false;
        return _medLib;
    }
    // Library numbers: position + 1 of the first entry that is the item; 0 when absent.
    [[nodiscard]] int symbolNumber(const SWFTag *item) const;
    [[nodiscard]] int mediaNumber(const SWFTag *item) const;

    // The picture classes of the archive, in the order of their index fields.
    enum class PictureClass { Shape, Symbol, Sprite, Button, Bitmap, Text, Video, VideoStream, MorphShape };
    // The archive class standing for a definition, or none.
    static std::optional<PictureClass> pictureClassOf(const SWFTag *object);
    // The class tag of a picture object, counted.
    void appendCPicHeader(PictureClass pictureClass, Bytes &data);
    void appendCPicHeader(const SWFTag *object, Bytes &data);
    void appendCPicPage(Bytes &data);
    void appendCPicLayer(Bytes &data);
    void appendCPicFrame(Bytes &data);
    void appendFrame(const ZezazFrame &frame, int span, bool end, Bytes &data);
    // Kind 0 an ordinary layer, 4 a mask layer, 5 a masked layer.
    enum LayerKind { OrdinaryLayer = 0, MaskLayer = 4, MaskedLayer = 5 };
    void appendLayerWithDepth(int depth, int type, int maskcount, bool lastMask, bool end, Bytes &data);
    void appendFrames(const std::vector<std::shared_ptr<ZezazFrame>> &frames, int frameCount, Bytes &data);
    void appendPageTrailer(int layerRecords, Bytes &data);
    void appendAsset(const ImportAssets *asset, Bytes &data);
    // One timeline as layers and masks, after the page header; ends the page.
    void appendTimeline(SWFTimeline &timeline, Bytes &data);
    // The layers (top first) regrouped so that each shape tween lies on one layer, over the page's frame count:
    // new layers holding the timeline's own key frames, the starts of tweens marked in the writer's table.
    std::vector<std::unique_ptr<ZezazLayer>> sortShapeTween(const std::vector<ZezazLayer *> &layers,
                                                            SWFTimeline &timeline, int frameCount);
    // The bounds in twips of the points the records' pen reaches; the zero rectangle when there are none.
    static Rect boundsOfShapeRecords(const std::vector<std::shared_ptr<ShapeRecord>> &records);

    // Shapes.
    bool appendShape(const ZezazShape *shape, const PlaceObject *place, bool group, Bytes &data);
    void appendShapeRecords(const std::vector<std::shared_ptr<ShapeRecord>> &records,
                            const std::vector<std::shared_ptr<FillStyle>> *fillStyles,
                            const std::vector<std::shared_ptr<LineStyle>> *lineStyles, const PlaceObject *place,
                            Bytes &data);
    void appendCPicMorphShape(const DefineMorphShape &morph, const PlaceObject *place, Bytes &data);
    // A static text as one shape per run, drawn with its fonts' glyph outlines.
    void appendTextShapes(const DefineText &text, const PlaceObject &place, Bytes &data);

    // Frame objects and graphic symbols.
    void appendObjectOnFrame(const ZezazFrame &frame, bool flag, Bytes &data);
    void addGraphicSymbols(SWFTimeline &timeline);
    [[nodiscard]] GraphicSymbol *graphicSymbolWithSymbol(const SWFTag *symbol) const;

    // Instances.
    void appendCPicBitmap(const SWFImage *image, const std::optional<AffineTransform> &transform, Bytes &data);
    void appendCPicSprite(const SWFTag *sprite, const PlaceObject &place, Bytes &data);
    void appendCPicButton(const DefineButton &button, const PlaceObject &place, Bytes &data);
    void appendCPicSymbol(const GraphicSymbol &symbol, const PlaceObject &place, Bytes &data);
    void appendCPicVideo(const PlaceObject &place, Bytes &data);
    void appendCPicVideoStream(const PlaceObject &place, Bytes &data);
    void appendFilterList(const FilterList &filters, Bytes &data);

    // Texts: the body of a static or edit text's record, and its character runs. The font is a movie font, an
    // import, or none; the field is the edit text whose initial text the bytes are, none for a static-text run.
    void appendCPicText(const SWFTag *definition, const PlaceObject &place, bool center, Bytes &data);
    void appendStringData(ByteView bytes, const SWFTag *font, int height, const Color &color,
                          const DefineEditText *defineEditText, Bytes &data);
    // The six character entities decoded; the same text when it holds no "&".
    static std::optional<std::string> replaceHTMLEntities(std::optional<std::string_view> text);

    // Shape-tween marks of key frames, kept by the writer so the movie stays as loaded.
    struct TweenMark {
        int tween = 0;
        int newStylesIndex = 0;
    };
    [[nodiscard]] TweenMark tweenMark(const ZezazFrame *frame) const;
    void setTweenMark(const ZezazFrame *frame, TweenMark mark) { _tweenMarks[frame] = mark; }

    // Contents: the document page with both library lists, the linkage record and the library records.
    void appendCDocumentPage(Bytes &data);
    void append42(const SWFTag *item, int x, int y, std::optional<std::string_view> s1, Bytes &data);
    void appendCSymbol(const SWFTag *symbol, int index, Bytes &data);
    void appendCMediaBits(const SWFImage *image, int index, Bytes &data);
    void appendCMediaSound(const SWFTag *sound, int index, Bytes &data);
    void appendProperties(Bytes &data);
    void appendCColorDef(Bytes &data);
    void appendLibraryFolders(const std::vector<std::shared_ptr<SWFTag>> &folders, Bytes &data);
    void appendLibraryFonts(const std::vector<std::shared_ptr<SWFTag>> &fonts, Bytes &data);
    void appendPublishQTProperties(Bytes &data);
    // The movie that the push-button component record embeds: one button on one frame.
    static const Bytes &buttonLiveMovie();

    // Media payloads.
    void appendImage(const SWFImage &image, Bytes &data);
    void appendSound(const SWFTag &sound, Bytes &data);
    // Whether the item has a payload this writer can give; a warning says why not.
    bool canWriteMedia(const SWFTag &item);
    // The JPEG file of a bitmap stored as JPEG, encoded once and shared by its payload and its record.
    const Bytes &jpegData(const SWFImage &image);
    // Whether the bitmap keeps its JPEG form in the document.
    static bool isStoredAsJPEG(const SWFImage &image);

    [[nodiscard]] int scount() const { return SCOUNT; }

    // Counters and flags of the archive, readable for checks.
    [[nodiscard]] int cpicCount() const { return CPICCOUNT; }
    [[nodiscard]] int maskCount() const { return MASKCOUNT; }
    [[nodiscard]] int spriteCount() const { return SPRITECOUNT; }
    [[nodiscard]] bool tween() const { return TWEEN; }
    void setTween(bool tween) { TWEEN = tween; }
    // What the timeline conversion reads from "EnableMaskLayer" before it writes layers.
    void setMaskLayers(bool mask) { MASK = mask; }

private:
    [[nodiscard]] uint8_t objectVersion() const { return _version == 6 ? 1 : _version == 7 ? 2 : 4; }
    void appendClassReference(int index, Bytes &data) const;
    void appendMaskReference(int reference, Bytes &data) const;
    void appendCommonFields(int pivotX, int pivotY, int kind, const std::optional<AffineTransform> &matrix,
                            Bytes &data) const;
    void appendFrameClose(Bytes &data);
    // Fill and line records; the morph record's truncate colours and leave out the version-8 extras.
    void appendFillStyle(const FillStyle &fill, bool morph, Bytes &data);
    void appendLineStyle(const LineStyle &line, bool morph, Bytes &data) const;
    void appendShapePlacement(const ZezazFrame &frame, const SWFTag *definition, const PlaceObject &place, Bytes &data);
    void appendMorphPlacement(const ZezazFrame &frame, const DefineMorphShape &morph, const PlaceObject &place,
                              Bytes &data);
    void appendInstancePart(int type, const SWFTag *item, const PlaceObject &place, Bytes &data) const;
    void appendFilterBlock(const PlaceObject &place, Bytes &data);
    // What one walk below a definition found, and how many levels of nesting it went down. Complete when neither
    // the nesting limit nor a definition that holds itself cut it: then it is the same from any depth it fits below.
    struct ContentBounds {
        Rect bounds;
        int height = 0;
        bool complete = true;
    };
    ContentBounds contentBounds(const SWFTag *definition, std::set<const SWFTag *> &open, int depth) const;
    // The centre of what the definition shows, moved by the placement's translation, in twips; wholePixels
    // truncates it to pixels first.
    [[nodiscard]] std::pair<int, int> contentPivot(const SWFTag *definition, const PlaceObject &place,
                                                   bool wholePixels) const;
    [[nodiscard]] uint8_t padByte() const { return _version == 6 ? 0x00 : 0x50; }
    void appendEncodedString(std::optional<std::string_view> string, StringEncoding encoding, bool longForm,
                             bool marker, Bytes &data) const;
    void fileStream(Bytes stream, std::vector<DataRecord> &records);

    void addDataRecord(DataRecord record);
    void insertDataRecord(DataRecord record);
    void layOut(size_t from);
    [[nodiscard]] int offset_A(int k) const;
    [[nodiscard]] int offsetOfRecord(DataRecord::Type type, size_t index) const;

    void appendStreamName(std::string_view prefix, int index, Bytes &data) const;
    void appendCountedLinkage(const SWFTag *item, int T, std::optional<std::string_view> s1, Bytes &data);
    void appendMediaHead(const SWFTag *item, int index, const std::string &name, Bytes &data);
    void appendEmptyString(Bytes &data) const { appendString(std::nullopt, StringEncoding::ASCII, data); }
    void appendChunks(ByteView pixels, Bytes &data) const;
    void appendSymbolPage(SWFTag &symbol, Bytes &data);
    void collectLibraries(std::vector<std::shared_ptr<SWFTag>> &fonts);
    // Appends to the symbol library and keeps its index.
    void addToSymLib(std::shared_ptr<SWFTag> item);

    int _version;
    FLAPreferences _preferences;
    Clock _clock;
    std::unordered_map<const SWFImage *, Bytes> _jpegData;
    Warnings _warnings;
    int M = 0;
    std::vector<DataRecord> _records;
    std::vector<DataRecord> _symbolRecords;
    std::vector<DataRecord> _mediaRecords;
    Bytes _header;
    Bytes _pageData;
    Bytes _propData;
    // Running offsets of the filed library streams in the mini stream and in regular sectors.
    uint32_t _miniOffset = 0;
    uint32_t _regularOffset = 0;

    SWFMovie *_movie = nullptr;
    std::vector<std::shared_ptr<SWFTag>> _symLib;
    std::vector<std::shared_ptr<SWFTag>> _medLib;
    // A library by item, made on the first look-up after the list changed other than by addToSymLib: each item's
    // number and, for the symbol library, the first graphic symbol of each wrapped definition.
    struct LibraryIndex {
        std::unordered_map<const SWFTag *, int> numbers;
        std::unordered_map<const SWFTag *, GraphicSymbol *> graphicSymbols;
        bool valid = false;
        void add(const std::shared_ptr<SWFTag> &item, int number);
        const LibraryIndex &of(const std::vector<std::shared_ptr<SWFTag>> &list);
    };
    mutable LibraryIndex _symbolIndex;
    mutable LibraryIndex _mediaIndex;
    mutable std::unordered_map<const SWFTag *, ContentBounds> _contentBounds;
    std::unordered_map<const ZezazFrame *, TweenMark> _tweenMarks;
    // Key frames the tween pass made, kept for the export so that no later frame takes their address and marks.
    std::vector<std::shared_ptr<ZezazFrame>> _tweenFrames;
    // Class index fields of the current stream, by picture class; 0 until the class is defined.
    std::array<int, 9> _classIndexes{};
    int CPICCOUNT = 0;
    int MASKCOUNT = 0;
    int SPRITECOUNT = 0;
    bool MASK = true;
    bool TWEEN = false;
    bool SHAPETWEEN = false;
    int SCOUNT = 393;
    int IMAGE = 0;
    int SOUND = 0;
    int VIDEO = 0;
};

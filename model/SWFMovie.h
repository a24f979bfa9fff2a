#pragma once

#include "model/SWFTagParser.h"
#include "model/timeline/SWFTimeline.h"
#include "platform/Color.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class DefineShape;
class JPEGTables;
class SWFEnableDebugger;
class SWFProtect;
class SWFSetBackgroundColor;
class SoundStreamHead;

// The loaded movie: the main timeline with the header fields, the movie-wide settings of the control tags and
// the library of definitions by character ID.
class SWFMovie : public SWFTimeline {
public:
    using Library = std::map<int, std::shared_ptr<SWFTag>>;
    // Told 10 when the records start, then 20 + the share read (0 to 80) whenever the share changes.
    using Progress = std::function<void(int)>;

    // Library keys of objects that are not definitions start above the 16-bit character IDs.
    static constexpr int FirstItemKey = 65536;
    // Largest stage edge, in pixels, that the embedded-movie scan accepts.
    static constexpr float MaxScanStageSize = 2201;

    SWFMovie(int type, int version);
    ~SWFMovie() override;

    // Reads the header of an SWF file; the reader to go on with (for "CWS" a new one over the inflated body),
    // or none when the signature is neither "FWS" nor "CWS".
    std::optional<SWFData> parseHeader(SWFData &data);
    // Finds a movie inside any other file; the reader positioned at its first record, or none.
    std::optional<SWFData> parseData(SWFData &data);
    // Reads one record and hands it to the tag parser; answers its code. A record whose body runs past the end
    // leaves the reader at the end, so that the load stops there.
    int parseOneTag(SWFData &data);
    // The whole load as the document does it: header parse for an SWF file (isSWF), the embedded-movie scan for
    // any other, then one record at a time with recovery per record. False when no movie was found.
    bool loadData(ByteView bytes, bool isSWF, const Progress &progress = {});
    // Why the last loadData found no movie.
    enum class LoadFailure { None, NotAMovie, LZMA, CutShort };
    [[nodiscard]] LoadFailure loadFailure() const { return _loadFailure; }
    // How far the last loadData got: the movie's bytes that were there (its eight header bytes included, a
    // compressed body counted inflated) against the length its header declares, and whether the End record was
    // read. A movie cut short has neither: the viewer tells the user it shows only part of the file.
    struct LoadExtent {
        uint64_t read = 0;
        uint64_t declared = 0;
        bool ended = false;
        [[nodiscard]] bool cutShort() const { return !ended && read < declared; }
    };
    [[nodiscard]] const LoadExtent &loadExtent() const { return _loadExtent; }

    void end();
    // The movie at the root of a timeline's parent chain, or none for a timeline outside a movie. Walked rather
    // than asked of the timeline, which answers only one or two levels below the movie.
    static SWFMovie *movieOf(SWFTimeline *timeline);
    void addSymbol(const std::shared_ptr<SWFTag> &object);
    // ID 0 answers the movie itself, as the main timeline.
    [[nodiscard]] SWFTag *symbolWithID(int ID) const override;
    // The library definition under a character ID, 0 included: what a tag or a placement names by its ID.
    [[nodiscard]] SWFTag *definitionWithID(int ID) const override;
    [[nodiscard]] const Library &library() const { return _library; }
    // A sprite whose records failed part way; the tags read from it point back at it.
    void keepFailedTimeline(std::shared_ptr<SWFTimeline> timeline) { _failedTimelines.push_back(std::move(timeline)); }

    [[nodiscard]] std::string name() const override { return "Timeline"; }
    void setVersion(int version) { _version = version; }
    [[nodiscard]] int width() const { return static_cast<int>(_bounds.size.width); }
    [[nodiscard]] int height() const { return static_cast<int>(_bounds.size.height); }
    [[nodiscard]] Size size() const { return _bounds.size; }
    void setSize(Size size) { _bounds.size = size; }
    [[nodiscard]] float frameRate() const { return _frameRate; }
    void setFrameRate(float rate) { _frameRate = rate; }
    [[nodiscard]] std::optional<Color> backgroundColor() const;
    void setBackgroundColor(const Color &color);
    [[nodiscard]] SWFSetBackgroundColor *tagSetBackgroundColor() const { return _tagSetBackgroundColor.get(); }
    void setTagSetBackgroundColor(std::shared_ptr<SWFSetBackgroundColor> tag);
    [[nodiscard]] bool shouldProtect() const { return _shouldProtect; }
    void setShouldProtect(bool flag) { _shouldProtect = flag; }
    [[nodiscard]] bool shouldEnableDebug() const { return _shouldEnableDebug; }
    void setShouldEnableDebugger(bool flag) { _shouldEnableDebug = flag; }
    [[nodiscard]] bool shouldCompress() const { return _shouldCompress; }
    void setShouldCompress(bool flag) { _shouldCompress = flag; }
    [[nodiscard]] SWFProtect *protect() const { return _protect; }
    void setProtect(SWFProtect *tag) { _protect = tag; }
    [[nodiscard]] SWFEnableDebugger *enableDebugger() const { return _enableDebugger; }
    void setEnableDebugger(SWFEnableDebugger *tag) { _enableDebugger = tag; }
    [[nodiscard]] JPEGTables *jpegTables() const { return _jpegTables.get(); }
    void setJPEGTables(std::shared_ptr<JPEGTables> tables);
    [[nodiscard]] SoundStreamHead *soundStreamHead() const { return _soundStreamHead.get(); }
    void setSoundStreamHead(std::shared_ptr<SoundStreamHead> head);

    // The SWF writer. A whole file for the movie (ID 0) or for one sprite, which becomes the main timeline of a
    // new movie together with every definition that it needs; changes nothing in the movie. Empty when the ID
    // names no timeline.
    [[nodiscard]] Bytes dataRepresentationForTimeline(int ID) const;
    // Appends to the list, each once, the definitions and stream-sound heads that the timeline needs, every
    // symbol after those that its own timeline shows.
    void addObjectsOfTimeline(const SWFTimeline &timeline, Tags &list) const;
    // The movie's own answer: a sprite's tags and the init actions and text settings.
    [[nodiscard]] Tags spriteTags() const;
    // A movie of one frame that shows the shape centred on a 550 x 400 pixel stage, after the bitmaps its fills
    // show (and the JPEG tables they need) from this movie's library.
    [[nodiscard]] Bytes dataRepresentationForShape(const DefineShape &shape) const;

    // The end of a timeline's stream sound: a head whose sound has playable data goes to key frame 0 of the
    // timeline's sound layers and into the library.
    void endSoundStream(SWFTimeline &timeline, const std::shared_ptr<SoundStreamHead> &head);

private:
    void setHeaderFields(const Rect &stage, float frameRate, int frameCount);
    // parseHeader with the file's bytes apart from the header's reader, which may hold only the header.
    std::optional<SWFData> parseHeader(SWFData &data, ByteView file);
    std::optional<SWFData> examineCandidate(SWFData &data, bool compressed, int &minimumVersion);

    SWFTagParser _tagParser;
    float _frameRate = 0;
    bool _shouldProtect = false;
    bool _shouldEnableDebug = false;
    bool _shouldCompress = false;
    LoadFailure _loadFailure = LoadFailure::None;
    // Whether the last header parse found the compressed body damaged rather than cut short.
    bool _bodyDamaged = false;
    LoadExtent _loadExtent;
    // Where the movie's signature starts in the file that holds it.
    uint64_t _movieStart = 0;
    Library _library;
    std::shared_ptr<SWFSetBackgroundColor> _tagSetBackgroundColor;
    std::shared_ptr<JPEGTables> _jpegTables;
    SWFProtect *_protect = nullptr;
    SWFEnableDebugger *_enableDebugger = nullptr;
    std::shared_ptr<SoundStreamHead> _soundStreamHead;
    int MAXID = FirstItemKey;
    std::vector<std::shared_ptr<SWFTimeline>> _failedTimelines;
};

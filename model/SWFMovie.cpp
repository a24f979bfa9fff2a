#include "model/SWFMovie.h"

#include "model/ControlTags.h"
#include "model/TagCode.h"
#include "model/bitmaps/JPEGTables.h"
#include "model/io/DataExtensions.h"
#include "model/io/SWFRecordHeader.h"
#include "model/sound/SoundStreamHead.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <zlib.h>

namespace {

// The header's length counts the eight bytes before the compressed body.
constexpr uint32_t kHeaderLength = 8;
constexpr uint32_t kMaxScanCompressedLength = 9999999;

float readFrameRate(SWFData &data) {
    int rate = data.readUI16();
    return static_cast<float>(rate >> 8) + static_cast<float>(rate & 255) / 256.0f;
}

// The body after a compressed header, never larger than the length the header declares.
// A damaged stream gives an empty body and sets damaged when asked.
SWFData inflatedBody(ByteView compressed, uint32_t declaredLength, bool *damaged = nullptr) {
    uint32_t limit = declaredLength > kHeaderLength ? declaredLength - kHeaderLength : 0;
    // A file cut short still gives the records before the cut.
    std::optional<Bytes> body = inflate(compressed, limit, true);
    if (damaged)
        *damaged = !body;
    return body ? SWFData(std::move(*body)) : SWFData();
}

// The first bytes a zlib stream gives, fewer when it ends or breaks sooner: enough to check a scan candidate's
// header without inflating a whole body for every candidate of a hostile file.
Bytes inflatedPrefix(ByteView data, size_t n) {
    Bytes out(n);
    z_stream zs{};
    if (data.empty() || inflateInit(&zs) != Z_OK)
        return {};
    zs.next_in = const_cast<Bytef *>(data.data());
    zs.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(n);
    while (zs.avail_out > 0 && ::inflate(&zs, Z_SYNC_FLUSH) == Z_OK) {
    }
    out.resize(n - zs.avail_out);
    inflateEnd(&zs);
    return out;
}

// The header's stage rectangle, frame rate and frame count.
struct HeaderFields {
    Rect stage;
    float rate = 0;
    int count = 0;

    void read(SWFData &data) {
        stage = data.readRect();
        rate = readFrameRate(data);
        count = data.readUI16();
    }
    // What the embedded-movie scan accepts as a movie's header.
    [[nodiscard]] bool acceptable() const {
        return stage.origin.x == 0 && stage.origin.y == 0 && stage.size.width > 0 &&
               stage.size.width < SWFMovie::MaxScanStageSize && stage.size.height > 0 &&
               stage.size.height < SWFMovie::MaxScanStageSize && rate > 0 && count > 0;
    }
};

// The most bytes a stage rectangle and the two fields after it take.
constexpr size_t kMaxHeaderFields = 32;

} // namespace

SWFMovie::SWFMovie(int type, int version) : SWFTimeline(type, version), _tagParser(this) {
    setParentTimeline(this);
}

SWFMovie::~SWFMovie() = default;

void SWFMovie::setHeaderFields(const Rect &stage, float frameRate, int frameCount) {
    _bounds = stage;
    _frameRate = frameRate;
    setFrameCount(frameCount);
}

std::optional<SWFData> SWFMovie::parseHeader(SWFData &data) {
    return parseHeader(data, data.view());
}

std::optional<SWFData> SWFMovie::parseHeader(SWFData &data, ByteView file) {
    int first = data.readUI8();
    int second = data.readUI8();
    int third = data.readUI8();
    _version = data.readUI8();
    uint32_t length = data.readUI32();
    if (second != 'W' || third != 'S' || (first != 'C' && first != 'F'))
        return std::nullopt;
    _loadExtent.declared = length;
    _movieStart = 0;
    _shouldCompress = first == 'C';
    SWFData reader = _shouldCompress ? inflatedBody(file.subspan(data.position()), length, &_bodyDamaged) : data;
    HeaderFields header;
    header.read(reader);
    setHeaderFields(header.stage, header.rate, header.count);
    return reader;
}

std::optional<SWFData> SWFMovie::examineCandidate(SWFData &data, bool compressed, int &minimumVersion) {
    const uint32_t signature = data.position() - 3;
    int version = data.readUI8();
    uint32_t length = data.readUI32();
    if (version < minimumVersion)
        return std::nullopt;
    // A candidate that fails from here on raises the minimum to its own version.
    minimumVersion = version;
    HeaderFields header;
    std::optional<SWFData> reader;
    if (compressed) {
        if (length < 1 || length > kMaxScanCompressedLength)
            return std::nullopt;
        SWFData probe(inflatedPrefix(data.view().subspan(data.position()), kMaxHeaderFields));
        try {
            header.read(probe);
        } catch (const RangeException &) {
            return std::nullopt; // a short or broken stream is one bad candidate
        }
        if (!header.acceptable())
            return std::nullopt;
        reader = inflatedBody(data.view().subspan(data.position()), length);
        if (reader->length() < probe.position())
            return std::nullopt;
        reader->setPosition(probe.position());
    } else {
        if (static_cast<int32_t>(length) <= 0 || length >= data.length())
            return std::nullopt;
        reader = data;
        header.read(*reader); // fields past the end of the scanned file end the scan
        if (!header.acceptable())
            return std::nullopt;
    }
    _shouldCompress = compressed;
    _version = version;
    _loadExtent.declared = length;
    _movieStart = signature;
    setHeaderFields(header.stage, header.rate, header.count);
    return reader;
}

std::optional<SWFData> SWFMovie::parseData(SWFData &data) {
    int minimumVersion = 1;
    int before = 0;
    int last = 0;
    while (data.remaining() >= 4) {
        int byte = data.readUI8();
        if (last == 'W' && byte == 'S' && (before == 'C' || before == 'F')) {
            uint32_t start = data.position();
            if (auto reader = examineCandidate(data, before == 'C', minimumVersion))
                return reader;
            data.setPosition(start + 2);
            before = 'W';
            last = 'S';
            continue;
        }
        before = last;
        last = byte;
    }
    return std::nullopt;
}

int SWFMovie::parseOneTag(SWFData &data) {
    const uint32_t start = data.position();
    SWFRecordHeader header;
    SWFData body;
    try {
        header = SWFRecordHeader::readWithBody(data, body);
    } catch (const RangeException &) {
        // A record cut after its first two bytes ends the movie: its tail read as records would be garbage.
        if (data.position() != start)
            data.setPosition(data.length());
        throw;
    }
    _tagParser.data(body, header.code, header.isLong);
    return header.code;
}

namespace {

// Whether the file's first bytes, as many as it has, begin the signature.
bool startsSignature(ByteView bytes, std::string_view signature) {
    size_t n = std::min(bytes.size(), signature.size());
    return n > 0 && std::equal(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n), signature.begin());
}

} // namespace

bool SWFMovie::loadData(ByteView bytes, bool isSWF, const Progress &progress) {
    _loadExtent = {};
    _loadFailure = LoadFailure::None;
    _bodyDamaged = false;
    // The records of a compressed movie are read from its inflated body, so only its header is copied.
    const bool compressed = isSWF && !bytes.empty() && bytes[0] == 'C';
    SWFData file(compressed ? bytes.first(std::min<size_t>(bytes.size(), kHeaderLength)) : bytes);
    std::optional<SWFData> reader;
    const bool signature = startsSignature(bytes, "FWS") || startsSignature(bytes, "CWS");
    try {
        reader = isSWF ? parseHeader(file, bytes) : parseData(file);
    } catch (const PlatformException &) {
        reader.reset();
    }
    if (!reader) {
        // An SWF file that starts like a movie but has no whole header was cut short when it ends before its
        // eight header bytes, before the length they declare, or inside its compressed body; a damaged stream
        // or a header that is wrong in a file of full length is no movie.
        const bool cut =
            bytes.size() < kHeaderLength || (_shouldCompress ? !_bodyDamaged : bytes.size() < _loadExtent.declared);
        _loadFailure = !isSWF                          ? LoadFailure::NotAMovie
                       : startsSignature(bytes, "ZWS") ? LoadFailure::LZMA
                       : signature && cut              ? LoadFailure::CutShort
                                                       : LoadFailure::NotAMovie;
        return false;
    }
    // A compressed body is a reader of its own; an uncompressed one reads the file from the movie's start.
    _loadExtent.read = _shouldCompress ? kHeaderLength + reader->length() : reader->length() - _movieStart;
    if (progress)
        progress(10);
    auto shareOf = [&reader] {
        return reader->length() ? static_cast<int>(80.0 * reader->position() / reader->length()) : 0;
    };
    int share = shareOf();
    int code = -1;
    while (code != TagCode::End && reader->remaining() >= 2) {
        try {
            code = parseOneTag(*reader);
        } catch (const PlatformException &) {
        }
        int next = shareOf();
        if (next != share) {
            share = next;
            if (progress)
                progress(20 + share);
        }
    }
    _loadExtent.ended = code == TagCode::End;
    return true;
}

void SWFMovie::endSoundStream(SWFTimeline &timeline, const std::shared_ptr<SoundStreamHead> &head) {
    if (!head)
        return;
    head->end();
    if (head->sound() && !head->sound()->soundData().empty()) {
        timeline.tagSoundStreamHead(head, 1);
        addSymbol(head);
    }
}

void SWFMovie::end() {
    endSoundStream(*this, _soundStreamHead);
}

SWFMovie *SWFMovie::movieOf(SWFTimeline *timeline) {
    return timeline ? dynamic_cast<SWFMovie *>(timeline->mainMovie()) : nullptr;
}

void SWFMovie::addSymbol(const std::shared_ptr<SWFTag> &object) {
    if (auto *symbol = dynamic_cast<SWFSymbol *>(object.get()))
        _library[symbol->ID()] = object;
    else
        _library[MAXID++] = object;
}

SWFTag *SWFMovie::symbolWithID(int ID) const {
    if (ID == 0)
        return const_cast<SWFMovie *>(this);
    return definitionWithID(ID);
}

SWFTag *SWFMovie::definitionWithID(int ID) const {
    auto it = _library.find(ID);
    return it == _library.end() ? nullptr : it->second.get();
}

std::optional<Color> SWFMovie::backgroundColor() const {
    if (!_tagSetBackgroundColor)
        return std::nullopt;
    return _tagSetBackgroundColor->color();
}

void SWFMovie::setBackgroundColor(const Color &color) {
    if (_tagSetBackgroundColor)
        _tagSetBackgroundColor->setColor(color);
}

void SWFMovie::setTagSetBackgroundColor(std::shared_ptr<SWFSetBackgroundColor> tag) {
    _tagSetBackgroundColor = std::move(tag);
}

void SWFMovie::setJPEGTables(std::shared_ptr<JPEGTables> tables) {
    _jpegTables = std::move(tables);
}

void SWFMovie::setSoundStreamHead(std::shared_ptr<SoundStreamHead> head) {
    _soundStreamHead = std::move(head);
}

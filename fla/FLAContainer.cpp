// The compound-file container of the FLA writer: header, directory, and the layout of the streams in sectors.
#include "fla/DirectoryTree.h"
#include "fla/FLA.h"

#include "platform/PlatformException.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// Builds a compound file of 512-byte sectors in memory. appendHeader, appendHeader2 and
// appendDirectory fill the front of the file in that order, while fileStream collects the library
// streams as small or large records. finish then lays everything out as a list of pieces in
// _records, slips the allocation sectors in between them, and fills in the tables, header fields
// and directory entries once nothing moves any more. That works because pieces share their
// buffers, so a table can be written after its sectors have been placed.
constexpr uint32_t FREESECT = 0xFFFFFFFF;
constexpr uint32_t ENDOFCHAIN = 0xFFFFFFFE;
constexpr uint32_t FATSECT = 0xFFFFFFFD;
constexpr uint32_t DIFSECT = 0xFFFFFFFC;

constexpr int sectorSize = 512;
constexpr int miniSectorSize = 64;
// A stream of 4095 bytes goes into the mini stream, one of 4096 gets sectors of its own. The
// header states the same limit, so readers look for a stream where isSmall put it.
constexpr uint32_t miniStreamCutoff = 4096;
constexpr int entrySize = 128;
// The directory proper begins in sector 2, after the header, sector 0 and the stub directory sector.
constexpr int directoryOffset = 1536;
// Entry fields.
constexpr int entryColor = 67;
constexpr int entryLeft = 68;
constexpr int entryRight = 72;
constexpr int entryChild = 76;
constexpr int entryStart = 116;
// The start sector sits in the four bytes just before the size, and setOffset relies on the two
// being neighbours.
constexpr int entrySizeField = 120;

constexpr int rootType = 5;
constexpr int streamType = 2;

bool isSmall(size_t length) {
    return length < miniStreamCutoff;
}

// Sector numbers begin after the 512-byte header: offset 512 is sector 0, offset 1536 is sector 2.
// Offset 0 would give -1, so finish handles the piece at the front of the file separately. For the
// rounded end of a file the result is the number of sectors: 2048 gives 3, for sectors 0 to 2.
int sectorOf(int offset) {
    return offset / sectorSize - 1;
}

// Readers check the name field against the name length, and expect this name of the root storage.
constexpr std::string_view rootName = "Root Entry";

} // namespace

// Writes exactly 512 bytes: 40 up to the first 32-bit field, nine such fields, then 109 FAT sector
// numbers from offset 76. finish later overwrites the fields at 44, 60, 64, 68 and 72 and the list
// at 76 by absolute offset, so no field here may change its width or place.
void FLA::appendHeader(Bytes &data) {
    static const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    data.insert(data.end(), std::begin(signature), std::end(signature));
    data.insert(data.end(), 16, 0);
    appendI16(0x003E, data);
    appendI16(0x0003, data);
    appendI16(0xFFFE, data);
    appendI16(9, data);
    appendI16(6, data);
    data.insert(data.end(), 6, 0);
    appendI32(0, data);
    appendI32(0, data); // FAT sectors
    appendI32(2, data); // first directory sector
    appendI32(0, data);
    appendI32(static_cast<int>(miniStreamCutoff), data);
    appendI32(0, data); // first mini-FAT sector
    appendI32(0, data); // mini-FAT sectors
    appendI32(static_cast<int>(ENDOFCHAIN), data);
    appendI32(0, data); // DIFAT sectors
    // The first FAT sector is sector 3, which is where offset_A puts it: (3 + 1) × 512 = 2048.
    appendI32(3, data);
    for (int i = 1; i < 109; i++)
        appendI32(static_cast<int>(FREESECT), data);
}

// Fills sector 0 with 128 four-byte entries. The FAT that finish builds lies elsewhere, from
// sector 3 on, and leaves sectors 0 and 1 marked as free.
void FLA::appendHeader2(Bytes &data) {
    appendI32(static_cast<int>(FATSECT), data);
    appendI32(static_cast<int>(ENDOFCHAIN), data);
    for (int i = 2; i < 128; i++)
        appendI32(static_cast<int>(FREESECT), data);
}

void FLA::append512(int first, Bytes &data) {
    for (int i = 0; i < 128; i++)
        appendI32(first + i, data);
}

void FLA::alignData(Bytes &data, uint32_t n) const {
    data.resize(align(static_cast<uint32_t>(data.size()), n), padByte());
}

// Writes a fixed field of 64 bytes, each character widened by a zero high byte, so names have to
// be plain ASCII. Stopping at 31 characters leaves at least one zero unit as the terminator: "Page
// 1" takes 12 bytes and is followed by 52 zeros.
void FLA::append2ByteHeader(std::string_view name, Bytes &data) {
    const size_t units = std::min<size_t>(name.size(), 31);
    for (size_t i = 0; i < units; i++) {
        data.push_back(static_cast<uint8_t>(name[i]));
        data.push_back(0);
    }
    data.insert(data.end(), 64 - 2 * units, 0);
}

// Appends one directory entry of exactly 128 bytes: 80 up to the child link, then 48 zeros that
// hold the start and size set later. Without a name the entry is an empty slot with type and name
// length 0.
void FLA::appendLibraryHeader(std::optional<std::string_view> name, int type, Bytes &data) {
    append2ByteHeader(name.value_or(""), data);
    // The length is in bytes and counts the terminator, so "Contents" gives (8 + 1) × 2 = 18.
    appendI16(name ? static_cast<int>(std::min<size_t>(name->size(), 31) + 1) * 2 : 0, data);
    data.push_back(name ? static_cast<uint8_t>(type) : 0);
    data.push_back(0); // colour
    // Left, right and child links of -1 mean that there is no such entry. appendDirectory replaces
    // those that the tree needs.
    for (int i = 0; i < 3; i++)
        appendI32(-1, data);
    data.insert(data.end(), entrySize - 80, 0);
}

// Expects exactly 1024 bytes so far, because the later writes use absolute offsets. The stub
// sector brings the data to 1536, where the directory proper starts with the root as entry 0.
void FLA::appendDirectory(int symbolCount, int mediaCount, Bytes &data) const {
    if (data.size() != static_cast<size_t>(directoryOffset - sectorSize))
        throw std::logic_error("the directory follows the header and sector 0");
    // The stub directory sector: a root-like entry that nothing refers to, then three empty entries.
    appendLibraryHeader(rootName, rootType, data);
    for (int i = 1; i < 4; i++)
        appendLibraryHeader(std::nullopt, 0, data);
    replaceI32(static_cast<int>(ENDOFCHAIN), directoryOffset - sectorSize + entryStart, data);

    // The position in this list decides the entry ID, and finish fills in starts and sizes by
    // walking the same order. With two symbols and one medium the IDs are 1 "Contents", 2 "Page
    // 1", 3 "Symbol 2", 4 "Symbol 1" and 5 "Media 1". A change of order here needs the same change
    // there.
    std::vector<std::string> names = {"Contents", "Page 1"};
    for (int n = symbolCount; n >= 1; n--)
        names.push_back("Symbol " + std::to_string(n));
    for (int n = 1; n <= mediaCount; n++)
        names.push_back("Media " + std::to_string(n));
    const DirectoryTree tree(names);

    appendLibraryHeader(rootName, rootType, data);
    data[directoryOffset + entryColor] = DirectoryTree::Black;
    // The root's child link is the way into the tree of streams. The left and right links of the
    // entries below lead on from there.
    replaceI32(tree.top(), directoryOffset + entryChild, data);
    for (size_t i = 0; i < names.size(); i++) {
        // IDs are one more than the index, since the root has taken 0.
        const int id = static_cast<int>(i) + 1;
        const int location = static_cast<int>(data.size());
        appendLibraryHeader(names[i], streamType, data);
        data[location + entryColor] = tree.color(id);
        replaceI32(tree.left(id), location + entryLeft, data);
        replaceI32(tree.right(id), location + entryRight, data);
    }
    // A sector holds four entries, so the last one is filled up with empty slots: six entries
    // become eight, or 1024 bytes. The pieces laid out after the header thus begin on a sector
    // boundary.
    while ((data.size() - directoryOffset) % sectorSize != 0)
        appendLibraryHeader(std::nullopt, 0, data);
}

// Takes the location of the size field and also writes the start sector four bytes before it. A
// location below 4 would put the start in front of the buffer, so nothing is written.
void FLA::setOffset(int start, int size, int location, Bytes &data) {
    if (location < 4)
        return;
    replaceI32(start, location - 4, data);
    replaceI32(size, location, data);
}

// Moves the stream into a shared buffer and files it as one record. finish later tells small from
// large by the record's boundary and works out the final places itself. An empty stream counts as
// small and does not advance the offset.
void FLA::fileStream(Bytes stream, std::vector<DataRecord> &records) {
    const size_t length = stream.size();
    auto data = std::make_shared<const Bytes>(std::move(stream));
    if (isSmall(length)) {
        records.push_back(
            DataRecord::dataRecordWithData(data, {0, length}, static_cast<int>(_miniOffset), miniSectorSize));
        // Mini sectors are 64 bytes, so a stream of 100 bytes advances the offset by 128.
        _miniOffset += align(static_cast<uint32_t>(length), miniSectorSize);
    } else {
        records.push_back(
            DataRecord::dataRecordWithData(data, {0, length}, static_cast<int>(_regularOffset), sectorSize));
        // Only finish bounds the total size; the running offset just wraps.
        _regularOffset += static_cast<uint32_t>((length + sectorSize - 1) / sectorSize * sectorSize);
    }
}

// Appends a piece behind the last one, whatever offset the record came with. Only the first piece
// keeps its own offset, which is why finish can pass 0 for later ones.
void FLA::addDataRecord(DataRecord record) {
    if (!_records.empty()) {
        const DataRecord &last = _records.back();
        record.setA(last.a());
        record.shiftBy(static_cast<int>(last.range().length));
        record.alignOffsetToBoundary(last.boundary());
    }
    _records.push_back(std::move(record));
    layOut(_records.size() - 1);
}

// Offsets follow from the order: each piece directly after the one before, rounded up to that one's
// boundary; a piece holding whole sectors always starts a sector.
void FLA::layOut(size_t from) {
    // Piece 0 has none before it and stays where it is, so the loop starts at 1 at the earliest.
    for (size_t i = std::max<size_t>(from, 1); i < _records.size(); i++) {
        const DataRecord &before = _records[i - 1];
        DataRecord &record = _records[i];
        record.setA(before.a());
        record.shiftBy(static_cast<int>(before.range().length));
        record.alignOffsetToBoundary(before.boundary());
        // A piece after mini-stream data may otherwise begin inside a sector: one that ends at
        // 2688 pushes a sector piece to 3072. The empty end marker is left out, so its offset
        // keeps the real end of the data.
        if (record.boundary() == sectorSize && record.range().length > 0)
            record.alignOffsetToBoundary(sectorSize);
    }
}

// Puts the piece at its offset: before the piece that starts there, or into the piece that holds the
// offset, which is cut in two. Later pieces move up by the inserted length.
void FLA::insertDataRecord(DataRecord record) {
    const int x = record.a();
    size_t index = 0;
    // Stops at the first piece at or beyond the offset. If several pieces start there, as empty
    // ones can, the new piece goes before all of them. The list must not be empty.
    while (index < _records.size() && _records[index].a() < x)
        index++;
    if (index == _records.size()) {
        index = _records.size() - 1; // past the data: before the end marker
    } else if (_records[index].a() != x && index > 0) {
        DataRecord &cut = _records[index - 1];
        const size_t keep = static_cast<size_t>(x - cut.a());
        // When the offset lies in the padding behind the piece, nothing is cut and the new piece
        // simply goes between. Otherwise a piece of 1536 bytes at 2048, met at 2560, keeps 512
        // bytes and leaves a tail of 1024, which layOut then moves to 3072.
        if (keep < cut.range().length) {
            // The tail refers to the same buffer as the head. finish depends on that to join both
            // parts into one sector chain.
            DataRecord tail = cut;
            tail.setRange({cut.range().location + keep, cut.range().length - keep});
            tail.setA(x);
            cut.setRange({cut.range().location, keep});
            _records.insert(_records.begin() + static_cast<std::ptrdiff_t>(index), std::move(tail));
        }
    }
    _records.insert(_records.begin() + static_cast<std::ptrdiff_t>(index), std::move(record));
    layOut(index);
}

// Finds an allocation sector by its table and its number in that table, since range location 1024
// means the third sector. Callers look it up again after each insertion, because insertions shift
// what lies behind them.
int FLA::offsetOfRecord(DataRecord::Type type, size_t index) const {
    for (const DataRecord &record : _records)
        if (record.type() == type && record.range().location == index * sectorSize)
            return record.a();
    throw std::logic_error("no such allocation sector");
}

// Where the k-th FAT sector goes: near the 129 × k-th sector, at the start of a piece, and never between a
// mini-FAT sector and the piece after it.
int FLA::offset_A(int k) const {
    constexpr int first = (3 + 1) * sectorSize;
    if (k == 0)
        return first;
    const size_t end = _records.size() - 1;
    size_t found = std::min<size_t>(static_cast<size_t>(k), end);
    // 66048 is 129 × 512. The search ends at the first piece beyond that point, or at the end
    // marker, so the piece before it is the one that reaches across the target, and the FAT sector
    // goes to its start.
    while (found < end && _records[found].a() <= k * 66048)
        found++;
    int offset = _records[found - 1].a();
    // Going between the mini-FAT sector and its follower is ruled out, so the FAT sector moves
    // ahead of the mini-FAT sector.
    if (found >= 2 && _records[found - 2].type() == DataRecord::MiniFATSector)
        offset = _records[found - 2].a();
    return std::max(offset, first);
}

// Runs in a fixed order: gather the mini stream, lay out the streams, insert mini-FAT, page, large
// library streams, FAT and DIFAT, then compute all tables from the final offsets and join the
// pieces. No piece may be inserted once the sector numbers have been taken.
Bytes FLA::finish() {
    // Three entries for the root, "Contents" and "Page 1", and one for each library stream.
    // Without this check the writes into the directory would run past its end.
    const size_t entries = 3 + _symbolRecords.size() + _mediaRecords.size();
    if (_header.size() < directoryOffset + entrySize * entries)
        throw std::logic_error("finish needs the header and a directory entry for every stream");
    // Offsets are 32-bit, and a compound file of 512-byte sectors holds at most 2 GB; the allocation tables
    // add 1/127 at most.
    uint64_t total = uint64_t{_header.size()} + _pageData.size() + _propData.size() + 3 * sectorSize;
    for (const auto *records : {&_mediaRecords, &_symbolRecords})
        for (const DataRecord &record : *records)
            total += record.range().length + sectorSize;
    if (total > 0x7E000000)
        throw std::length_error("The document is too large for an FLA file.");

    // A page of 7200 bytes becomes 7712 and takes 16 sectors instead of 15. This has to come
    // before the page's size is used, so that its chain and its directory entry both count the
    // added zeros.
    if (_pageData.size() > 7168 && _pageData.size() < 7680)
        _pageData.insert(_pageData.end(), 512, 0);

    // The buffers are moved out of the members, so finish can run only once per document. The
    // header stays writable because its fields are patched after the layout.
    auto header = std::make_shared<Bytes>(std::move(_header));
    auto page = std::make_shared<const Bytes>(std::move(_pageData));
    auto contents = std::make_shared<const Bytes>(std::move(_propData));
    const bool pageSmall = isSmall(page->size());
    const bool contentsSmall = isSmall(contents->size());

    // A stream's place: its offset in the mini stream, or its buffer, whose pieces form its sector chain.
    struct Stream {
        std::shared_ptr<const Bytes> data;
        bool small = false;
        uint32_t miniOffset = 0;
    };
    auto mini = std::make_shared<Bytes>();
    auto addToMiniStream = [&](const std::shared_ptr<const Bytes> &data) {
        // Padding before each stream makes it start on a mini sector, so its offset divides evenly
        // by 64.
        alignData(*mini, miniSectorSize);
        Stream stream{data, true, static_cast<uint32_t>(mini->size())};
        mini->insert(mini->end(), data->begin(), data->end());
        return stream;
    };
    std::vector<DataRecord> bigList;
    std::map<const Bytes *, Stream> libraryStreams;
    // Media come first, then symbols, in the mini stream as well as in bigList. The map is keyed
    // by buffer address, which works because fileStream gives each stream a buffer of its own.
    for (const auto *records : {&_mediaRecords, &_symbolRecords})
        for (const DataRecord &record : *records) {
            if (record.boundary() == miniSectorSize) {
                libraryStreams[record.data().get()] = addToMiniStream(record.data());
            } else {
                libraryStreams[record.data().get()] = Stream{record.data()};
                bigList.push_back(record);
            }
        }
    // The length before page and contents are added; zero means that the library has put nothing
    // into the mini stream.
    const uint32_t L = static_cast<uint32_t>(mini->size());
    const Stream pageStream = pageSmall ? addToMiniStream(page) : Stream{page};
    const Stream contentsStream = contentsSmall ? addToMiniStream(contents) : Stream{contents};
    alignData(*mini, miniSectorSize);
    const auto T = static_cast<uint32_t>(mini->size());
    // One mini-FAT sector has 128 entries for 64 bytes each and so covers 8192 bytes. A mini
    // stream of 10048 bytes needs two; an empty one still gets one.
    const uint32_t n = T == 0 ? 1 : (T + 8191) / 8192;

    _records.clear();
    addDataRecord(DataRecord::dataRecordWithData(header, {0, header->size()}, 0, sectorSize));
    M = static_cast<int>(header->size());
    addDataRecord(
        DataRecord::dataRecordWithData(mini, {0, mini->size()}, M, contentsSmall ? miniSectorSize : sectorSize));
    if (!contentsSmall)
        addDataRecord(DataRecord::dataRecordWithData(contents, {0, contents->size()}, 0, sectorSize));
    // The empty end marker stays last, because insertDataRecord puts pieces before it. Its offset
    // is the end of the data.
    addDataRecord(DataRecord::dataRecordWithData(nullptr, {}, 0, sectorSize));
    auto offsetOfStream = [&](const Bytes *data) {
        for (const DataRecord &record : _records)
            if (record.data().get() == data)
                return record.a();
        throw std::logic_error("stream not laid out");
    };

    // Mini-FAT sectors: the first before the mini stream, the others spread through it.
    auto miniFAT = std::make_shared<Bytes>(n * sectorSize);
    // For 10048 bytes and two mini-FAT sectors, 5024 is rounded up to a step of 5120. The second
    // sector then follows 4608 bytes of mini stream. Rounding to whole sectors keeps cuts off the
    // middle of a sector.
    const int step = static_cast<int>(align(T / n, sectorSize));
    for (uint32_t k = 0; k < n; k++) {
        const int offset = k == 0 ? M : offsetOfRecord(DataRecord::MiniFATSector, k - 1) + step;
        insertDataRecord(
            DataRecord::dataRecordWithData(miniFAT, {k * sectorSize, sectorSize}, DataRecord::MiniFATSector, offset));
    }
    M = offsetOfRecord(DataRecord::MiniFATSector, 0);

    // A large page goes before the contents if those are large too, or to the front if there is no
    // mini stream. With small contents it follows the last mini-FAT sector, or, if there is just
    // one, the first 512 bytes of the mini stream behind it.
    if (!pageSmall) {
        int offset;
        if (!contentsSmall)
            offset = L == 0 ? M : offsetOfStream(contents.get());
        else if (n >= 2)
            offset = offsetOfRecord(DataRecord::MiniFATSector, n - 1) + sectorSize;
        else
            offset = M + 2 * sectorSize;
        insertDataRecord(DataRecord::dataRecordWithData(page, {0, page->size()}, offset, sectorSize));
    }
    // Spreads the large library streams over the mini-FAT sectors: two streams and five sectors
    // give d = 2, so they go before sectors 0 and 2. With more streams than sectors d is 0, and
    // all go before the first one in list order.
    const size_t d = bigList.empty() ? 0 : n / bigList.size();
    for (size_t i = 0; i < bigList.size(); i++) {
        DataRecord record = bigList[i];
        record.setA(offsetOfRecord(DataRecord::MiniFATSector, i * d));
        insertDataRecord(std::move(record));
    }

    // FAT and DIFAT sectors: enough FAT sectors to give every sector, their own included, an entry.
    const int endBefore = _records.back().a();
    const uint32_t sectorsBefore = static_cast<uint32_t>(sectorOf(static_cast<int>(align(endBefore, sectorSize))));
    // A first estimate: a FAT sector describes itself and 127 others, and 127 × 512 is 65024.
    uint32_t F = static_cast<uint32_t>(endBefore / 65024) + 1;
    // The header lists 109 FAT sectors. Each DIFAT sector lists 127 more and keeps its last entry
    // for the link, so 236 FAT sectors need one and 237 need two.
    auto difatCount = [](uint32_t fatCount) { return fatCount > 109 ? (fatCount - 109 + 126) / 127 : 0; };
    // Adding a FAT sector can call for another DIFAT sector, so the total is tested again on each
    // pass.
    while (128 * F < sectorsBefore + F + difatCount(F))
        F++;
    const uint32_t D = difatCount(F);
    auto fat = std::make_shared<Bytes>(F * sectorSize);
    for (uint32_t k = 0; k < F; k++)
        insertDataRecord(DataRecord::dataRecordWithData(fat, {k * sectorSize, sectorSize}, DataRecord::FATSector,
                                                        offset_A(static_cast<int>(k))));
    auto difat = std::make_shared<Bytes>(D * sectorSize);
    for (uint32_t j = 0; j < D; j++) {
        const int offset = contentsSmall ? _records.back().a() : offsetOfStream(contents.get());
        insertDataRecord(
            DataRecord::dataRecordWithData(difat, {j * sectorSize, sectorSize}, DataRecord::DIFATSector, offset));
    }
    M = offsetOfRecord(DataRecord::MiniFATSector, 0);

    // The layout is final: every table and field follows from where the pieces lie.
    const uint32_t fileLength = align(static_cast<uint32_t>(_records.back().a()), sectorSize);
    const uint32_t sectorCount = static_cast<uint32_t>(sectorOf(static_cast<int>(fileLength)));
    // What no piece claims stays free: sectors 0 and 1, and the entries beyond the end of the
    // file.
    std::vector<uint32_t> fatEntries(F * 128, FREESECT);
    if (sectorCount > fatEntries.size())
        throw std::logic_error("FAT too small");
    std::vector<uint32_t> fatSectors(F), difatSectors(D), miniFATSectors(n);
    std::vector<const Bytes *> chainOrder;
    std::map<const Bytes *, std::vector<uint32_t>> chains;
    // Pieces are visited in file order, and a cut keeps head before tail, so the sectors of one
    // buffer are collected in stream order even when other pieces lie between them.
    for (const DataRecord &record : _records) {
        if (record.range().length == 0)
            continue;
        // Sectors 0 and 1 belong to no chain: the directory proper starts in sector 2.
        const int first = record.a() == 0 ? 2 : sectorOf(record.a());
        const int end = sectorOf(static_cast<int>(align(record.a() + record.range().length, sectorSize)));
        const size_t index = record.range().location / sectorSize;
        switch (record.type()) {
        case DataRecord::FATSector:
            fatSectors[index] = first;
            fatEntries[first] = FATSECT;
            continue;
        case DataRecord::DIFATSector:
            difatSectors[index] = first;
            fatEntries[first] = DIFSECT;
            continue;
        // Mini-FAT sectors are chained like a stream, whereas FAT and DIFAT sectors only get their
        // marks and skip the chaining.
        case DataRecord::MiniFATSector:
            miniFATSectors[index] = first;
            break;
        case DataRecord::Stream:
            break;
        }
        auto &chain = chains[record.data().get()];
        if (chain.empty())
            chainOrder.push_back(record.data().get());
        for (int s = first; s < end; s++)
            chain.push_back(static_cast<uint32_t>(s));
    }
    // Each entry names the next sector of its stream: a chain of 2, 4, 5 gives entry 2 the value
    // 4, entry 4 the value 5 and entry 5 the end mark.
    for (const Bytes *buffer : chainOrder) {
        const auto &chain = chains[buffer];
        for (size_t i = 0; i < chain.size(); i++)
            fatEntries[chain[i]] = i + 1 < chain.size() ? chain[i + 1] : ENDOFCHAIN;
    }
    for (uint32_t k = 0; k < F; k++)
        for (int i = 0; i < 128; i++)
            replaceI32(static_cast<int>(fatEntries[k * 128 + i]), static_cast<int>(k * sectorSize + 4 * i), *fat);

    for (uint32_t j = 0; j < D; j++) {
        for (uint32_t i = 0; i < 127; i++) {
            // With 110 FAT sectors, the first slot of the first DIFAT sector holds FAT sector 109,
            // counted from 0, and the other 126 are free.
            const uint32_t k = 109 + 127 * j + i;
            replaceI32(static_cast<int>(k < F ? fatSectors[k] : FREESECT), static_cast<int>(j * sectorSize + 4 * i),
                       *difat);
        }
        replaceI32(static_cast<int>(j + 1 < D ? difatSectors[j + 1] : ENDOFCHAIN),
                   static_cast<int>(j * sectorSize + 4 * 127), *difat);
    }

    std::vector<uint32_t> miniFATEntries(n * 128, FREESECT);
    // A small stream lies in one run, so its entries simply count upwards. 100 bytes at mini
    // offset 128 take mini sectors 2 and 3: entry 2 points to 3, and entry 3 ends the chain. An
    // empty stream gets no entry.
    auto chainMiniStream = [&](const Stream &stream) {
        const auto count = static_cast<uint32_t>((stream.data->size() + miniSectorSize - 1) / miniSectorSize);
        const uint32_t first = stream.miniOffset / miniSectorSize;
        for (uint32_t i = 0; i < count; i++)
            miniFATEntries[first + i] = i + 1 < count ? first + i + 1 : ENDOFCHAIN;
    };
    for (const auto &[buffer, stream] : libraryStreams)
        if (stream.small)
            chainMiniStream(stream);
    for (const Stream *stream : {&pageStream, &contentsStream})
        if (stream->small)
            chainMiniStream(*stream);
    for (uint32_t i = 0; i < miniFATEntries.size(); i++)
        replaceI32(static_cast<int>(miniFATEntries[i]), static_cast<int>(4 * i), *miniFAT);

    Bytes &h = *header;
    replaceI32(static_cast<int>(F), 44, h);
    replaceI32(static_cast<int>(miniFATSectors[0]), 60, h);
    replaceI32(static_cast<int>(n), 64, h);
    replaceI32(static_cast<int>(D > 0 ? difatSectors[0] : ENDOFCHAIN), 68, h);
    replaceI32(static_cast<int>(D), 72, h);
    for (uint32_t k = 0; k < std::min<uint32_t>(F, 109); k++)
        replaceI32(static_cast<int>(fatSectors[k]), static_cast<int>(76 + 4 * k), h);

    auto startOf = [&](const Stream &stream) -> uint32_t {
        // An empty stream has no chain, so this test has to come before the lookup, whose front()
        // needs at least one sector.
        if (stream.data->empty())
            return ENDOFCHAIN;
        if (stream.small)
            return stream.miniOffset / miniSectorSize;
        return chains[stream.data.get()].front();
    };
    // Entry IDs: 0 root, 1 "Contents", 2 "Page 1", then the symbols from the last and the media from the first.
    int location = directoryOffset + entrySizeField;
    // The root entry stands for the mini stream: its start is a regular sector and its size the
    // whole padded length.
    setOffset(static_cast<int>(T > 0 ? chains[mini.get()].front() : ENDOFCHAIN), static_cast<int>(T), location, h);
    location += entrySize;
    for (const Stream *stream : {&contentsStream, &pageStream}) {
        setOffset(static_cast<int>(startOf(*stream)), static_cast<int>(stream->data->size()), location, h);
        location += entrySize;
    }
    for (const auto *records : {&_symbolRecords, &_mediaRecords})
        for (auto record = records->rbegin(); record != records->rend(); ++record) {
            const Stream &stream = libraryStreams.at(record->data().get());
            setOffset(static_cast<int>(startOf(stream)), static_cast<int>(stream.data->size()), location, h);
            location += entrySize;
        }

    Bytes out;
    out.reserve(fileLength);
    for (const DataRecord &record : _records) {
        // Each piece is padded up to its offset. One that starts before the end of what is written
        // would corrupt sectors already numbered in the tables, so this ends in an exception.
        if (static_cast<size_t>(record.a()) < out.size())
            throw std::logic_error("pieces overlap");
        out.resize(record.a(), padByte());
        const ByteView bytes = record.bytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.resize(fileLength, padByte());
    return out;
}

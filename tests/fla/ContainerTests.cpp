/*
 * Exercises the container writer by building whole files in memory and reading them back. Most
 * tests pass writeContainer's output to CompoundFile::read and compare sector numbers, chains and
 * stream bytes with expected values. One test writes the files to a temporary directory instead,
 * and lets olefile and, where present, 7-Zip read them. The tests share one list of stream sets,
 * and several pick a set by its position in that list.
 */
#include "CompoundFileCheck.h"
#include "ContainerTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <zlib.h>

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// The byte that fills unused space: 0x00 for version 6, 0x50 for the others. A wrong value here
// makes CompoundFile::read report problems in files that are otherwise correct.
uint8_t padByte(int version) {
    return version == 6 ? 0x00 : 0x50;
}

// The stream sets every reader must take; the large ones need more than 109 FAT sectors.
const std::vector<StreamSet> &streamSets() {
    // Tests use positions 0, 1, 2, 3 and 12 directly, so add new sets at the end. The sizes are
    // tight: 16500000 bytes take 32227 sectors and thus at least 252 FAT sectors of 128 entries,
    // more than the 109 + 127 = 236 that the header and one DIFAT sector can list.
    static const std::vector<StreamSet> sets = {
        {"no symbols and no media", 300, 200, {}, {}},
        {"streams at the mini-stream cutoff", 4097, 4095, {4095, 4096, 4097}, {4096, 4095}},
        {"Page 1 of 7200 bytes", 300, 7200, {}, {}},
        {"mini stream over 8192 bytes", 1000, 500, {3000, 3000, 2500}, {}},
        {"mini stream of three mini-FAT sectors", 2000, 3000, {4000, 4000, 4000, 4000, 4000}, {3000, 3000}},
        {"several directory sectors", 100, 100, std::vector<size_t>(10, 100), std::vector<size_t>(6, 100)},
        {"no mini stream", 5000, 6000, {}, {}},
        {"large Page 1, small Contents", 100, 5000, {}, {}},
        {"large Page 1, large Contents, small library", 5000, 6000, {100}, {200, 300}},
        {"more large streams than mini-FAT sectors", 300, 5000, {5000, 6000, 7000}, {8000, 4096}},
        {"empty library stream", 300, 200, {0, 100}, {}},
        {"more than 109 FAT sectors", 300, 200, {7800000}, {100, 200}},
        {"more than 109 FAT sectors, large Contents", 7800000, 200, {5000, 6000, 7000}, {100, 200}},
        {"two DIFAT sectors", 300, 9000, {16500000}, {}},
    };
    return sets;
}

// Owns a fresh directory and deletes it with its contents when the test leaves scope, also after a
// failed ASSERT. An empty path means the directory could not be made, so callers check it before
// use.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fla_tests_XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern holds the real directory name
        // only after the call succeeds.
        if (mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~TempDir() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        if (!_path.empty())
            std::filesystem::remove_all(_path, ignored);
    }
    [[nodiscard]] const std::filesystem::path &path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Returns what the shell command prints to standard output. The exit status is dropped, and a pipe
// that can't be opened gives the same empty string as a silent command, so callers judge by the
// text. Error output is included only if the command redirects it.
std::string run(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    size_t n;
    // Appending by count keeps zero bytes and handles a short last read.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// The same CRC-32 as Python's zlib.crc32, as an unsigned value, so it can be compared with the
// number the script prints.
uint32_t crc(const Bytes &b) {
    return static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
}

} // namespace

TEST(CompoundFile, EveryStreamSetPassesTheStructuralCheck) {
    for (int version : {6, 8})
        for (const StreamSet &set : streamSets()) {
            std::map<std::string, Bytes> expected;
            const Bytes file = writeContainer(version, set, &expected);
            const CompoundFile cf = CompoundFile::read(file, padByte(version));
            EXPECT_THAT(cf.problems, IsEmpty()) << set << ", version " << version;
            // Equal counts together with the lookup of each expected name below rule out both
            // missing and extra streams.
            EXPECT_EQ(cf.streams.size(), expected.size()) << set;
            for (const auto &[name, bytes] : expected)
                EXPECT_TRUE(cf.streams.count(name) && cf.streams.at(name) == bytes) << set << ": " << name;
        }
}

TEST(CompoundFile, NoSymbolsAndNoMedia) {
    const Bytes file = writeContainer(6, streamSets()[0]);
    // Header, sectors 0 and 1, the directory (2), the FAT (3), the mini-FAT (4) and the mini stream (5, 6):
    // "Page 1" at mini sector 0, "Contents" at mini sector 4.
    ASSERT_EQ(file.size(), 8u * 512);
    const CompoundFile cf = CompoundFile::read(file, 0x00);
    // The ASSERT guards the iterator range below, which would otherwise run past the end of a
    // short FAT.
    ASSERT_GE(cf.fat.size(), 8u);
    // The position is the sector and the value its successor: 5 leads to 6, where the mini stream
    // ends. Entry 7 is free because the file has only sectors 0 to 6 after its header.
    EXPECT_THAT(std::vector<uint32_t>(cf.fat.begin(), cf.fat.begin() + 8),
                ElementsAreArray({FREESECT, FREESECT, ENDOFCHAIN, FATSECT, ENDOFCHAIN, 6u, ENDOFCHAIN, FREESECT}));
    EXPECT_EQ(readU32(file, 44), 1u);         // FAT sectors
    EXPECT_EQ(readU32(file, 60), 4u);         // first mini-FAT sector
    EXPECT_EQ(readU32(file, 64), 1u);         // mini-FAT sectors
    EXPECT_EQ(readU32(file, 68), ENDOFCHAIN); // no DIFAT sector
    // The first DIFAT entry in the header, which names sector 3 as the FAT.
    EXPECT_EQ(readU32(file, 76), 3u);
    ASSERT_EQ(cf.entries.size(), 4u);
    EXPECT_EQ(cf.entries[0].start, 5u);
    // 200 bytes take 4 mini sectors and 300 bytes take 5, so the root entry covers 9 * 64 = 576
    // bytes.
    EXPECT_EQ(cf.entries[0].size, 576u);
    EXPECT_EQ(cf.entries[1].start, 4u);
    EXPECT_EQ(cf.entries[1].size, 300u);
    EXPECT_EQ(cf.entries[2].start, 0u);
    EXPECT_EQ(cf.entries[2].size, 200u);
    ASSERT_GE(cf.miniFAT.size(), 10u);
    EXPECT_THAT(std::vector<uint32_t>(cf.miniFAT.begin(), cf.miniFAT.begin() + 10),
                ElementsAreArray({1u, 2u, 3u, ENDOFCHAIN, 5u, 6u, 7u, 8u, ENDOFCHAIN, FREESECT}));
}

TEST(CompoundFile, SectorLayouts) {
    {
        // A stream of exactly 4096 bytes lies in regular sectors.
        const CompoundFile cf = CompoundFile::read(writeContainer(7, streamSets()[1]), 0x50);
        // 4096 / 512 = 8 sectors. "Media 1", one byte shorter, goes to the mini stream and so has
        // no entry in streamSectors.
        EXPECT_EQ(cf.streamSectors.at("Media 2").size(), 8u);
        EXPECT_EQ(cf.streamSectors.at("Symbol 1").size(), 8u);
        EXPECT_EQ(cf.streamSectors.count("Media 1"), 0u);
        // The directory of two sectors continues in sector 4, after the FAT sector 3.
        EXPECT_THAT(cf.directorySectors, ElementsAreArray({2u, 4u}));
        EXPECT_EQ(cf.fatSectors.front(), 3u);
    }
    {
        // A mini stream over 8192 bytes needs two mini-FAT sectors; the second lies inside the mini stream,
        // whose chain skips it.
        const CompoundFile cf = CompoundFile::read(writeContainer(7, streamSets()[3]), 0x50);
        // The five streams take 47 + 47 + 40 + 16 + 8 = 158 mini sectors, more than the 128 that
        // one mini-FAT sector describes.
        ASSERT_EQ(cf.miniFATSectors.size(), 2u);
        const auto &mini = cf.miniStreamSectors;
        EXPECT_EQ(mini.front(), cf.miniFATSectors[0] + 1);
        EXPECT_GT(cf.miniFATSectors[1], mini.front());
        EXPECT_LT(cf.miniFATSectors[1], mini.back());
        EXPECT_EQ(std::count(mini.begin(), mini.end(), cf.miniFATSectors[1]), 0);
    }
    {
        // "Page 1" of 7200 bytes is written as 7712, the last 512 zero.
        const CompoundFile cf = CompoundFile::read(writeContainer(8, streamSets()[2]), 0x50);
        const Bytes &page = cf.streams.at("Page 1");
        ASSERT_EQ(page.size(), 7712u);
        EXPECT_TRUE(std::all_of(page.end() - 512, page.end(), [](uint8_t b) { return b == 0; }));
    }
    {
        // Past 109 FAT sectors the DIFAT goes on in DIFAT sectors; with "Contents" large, directly before it.
        const CompoundFile cf = CompoundFile::read(writeContainer(7, streamSets()[12]), 0x50);
        // 7800000 bytes alone fill 15235 sectors, which need 120 FAT sectors. The 11 or more
        // beyond the header's 109 fit in one DIFAT sector.
        ASSERT_GT(cf.fatSectors.size(), 109u);
        ASSERT_EQ(cf.difatSectors.size(), 1u);
        EXPECT_EQ(cf.difatSectors[0] + 1, cf.streamSectors.at("Contents").front());
    }
}

TEST(CompoundFile, LargeStreamsLieAmongTheMiniFATSectors) {
    // Checks the order of the parts by adjacency instead of fixed sector numbers. In the second
    // case the 5000 bytes of "Page 1" fill 10 sectors between the first two sectors of the mini
    // stream, so that chain has to jump over them.
    struct Case {
        StreamSet set;
        // Pairs of (stream, stream) where the first ends in the sector before the second begins;
        // "mini-FAT k" and "mini stream k" name single sectors.
        std::vector<std::pair<std::string, std::string>> adjacent;
    } cases[] = {
        {{"two mini-FAT sectors, Contents small", 100, 5000, {5000, 6000, 3000, 3000, 3000}, {}},
         {{"Media 2", "mini-FAT 0"}, {"Media 1", "mini-FAT 1"}, {"mini-FAT 1", "Page 1"}}},
        {{"one mini-FAT sector, Contents small", 1000, 5000, {}, {}},
         {{"mini stream 0", "Page 1"}, {"Page 1", "mini stream 1"}}},
        {{"Contents large", 5000, 6000, {100}, {}}, {{"Page 1", "Contents"}}},
        {{"Contents large, no library in the mini stream", 5000, 6000, {}, {}}, {{"Page 1", "mini-FAT 0"}}},
    };
    for (const auto &c : cases) {
        const CompoundFile cf = CompoundFile::read(writeContainer(7, c.set), 0x50);
        ASSERT_THAT(cf.problems, IsEmpty()) << c.set;
        // Turns a name into sectors: one sector for "mini-FAT k" or "mini stream k", counted from
        // 0, and the whole chain for a stream. A stream kept in the mini stream has no chain here,
        // and at() then throws, so a wrong name can't pass unnoticed.
        auto sectors = [&](const std::string &name) -> std::vector<uint32_t> {
            for (const char *prefix : {"mini-FAT ", "mini stream "}) {
                const std::string p = prefix;
                if (name.rfind(p, 0) == 0) {
                    const auto &all = p == "mini-FAT " ? cf.miniFATSectors : cf.miniStreamSectors;
                    return {all.at(std::stoul(name.substr(p.size())))};
                }
            }
            return cf.streamSectors.at(name);
        };
        for (const auto &[before, after] : c.adjacent)
            EXPECT_EQ(sectors(before).back() + 1, sectors(after).front()) << c.set << ": " << before << ", " << after;
    }
}

TEST(CompoundFile, PadByteFillsSlackAndTheFileIsWholeSectors) {
    for (int version : {6, 7, 8}) {
        const Bytes file = writeContainer(version, streamSets()[1]);
        EXPECT_EQ(file.size() % 512, 0u);
        // Works only with a set whose last sector is not filled by data, so choose with care when
        // changing the set.
        EXPECT_EQ(file.back(), padByte(version)) << version;
        EXPECT_THAT(CompoundFile::read(file, padByte(version)).problems, IsEmpty()) << version;
    }
}

// Strict outside readers: olefile, told to raise on every incorrect structure, and 7-Zip.
TEST(CompoundFile, StrictReadersTakeEveryStreamSet) {
    // A successful import prints nothing, so any text, including the redirected error message,
    // means olefile can't be used. 7-Zip is optional: without it only its part of the loop is left
    // out.
    if (!std::filesystem::exists("/usr/bin/python3") || run("/usr/bin/python3 -c 'import olefile' 2>&1") != "")
        GTEST_SKIP() << "/usr/bin/python3 with olefile is not installed";
    const bool have7z = std::filesystem::exists("/usr/bin/7z");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const auto script = dir.path() / "read.py";
    // The script prints one JSON line for each path in argument order, even when a file raises an
    // exception, so line i belongs to set i. The temporary ofstream closes at the end of the
    // statement, which puts the script on disk before Python starts.
    std::ofstream(script) << "import json, sys, zlib, olefile\n"
                             "for path in sys.argv[1:]:\n"
                             "    try:\n"
                             "        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)\n"
                             "        streams = []\n"
                             "        for entry in ole.listdir():\n"
                             "            data = ole.openstream(entry).read()\n"
                             "            streams.append(['/'.join(entry), len(data), zlib.crc32(data)])\n"
                             "        issues = [str(i) for i in ole.parsing_issues]\n"
                             "        print(json.dumps({'issues': issues, 'streams': streams}))\n"
                             "    except Exception as e:\n"
                             "        print(json.dumps({'issues': [repr(e)], 'streams': []}))\n";

    std::vector<std::map<std::string, Bytes>> expected;
    std::string command = "/usr/bin/python3 " + script.string();
    for (size_t i = 0; i < streamSets().size(); i++) {
        expected.emplace_back();
        const Bytes file = writeContainer(7, streamSets()[i], &expected.back());
        const auto path = dir.path() / (std::to_string(i) + ".fla");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(file.data()), static_cast<std::streamsize>(file.size()));
        // The paths are collected so that one Python process reads every file.
        command += " " + path.string();
    }
    std::istringstream lines(run(command + " 2>&1"));
    for (size_t i = 0; i < streamSets().size(); i++) {
        const StreamSet &set = streamSets()[i];
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << set;
        // With exceptions turned off, a line that isn't JSON, such as a Python error message,
        // gives a discarded value, and the next ASSERT can show the text.
        const auto result = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(result.is_discarded()) << set << ": " << line;
        EXPECT_TRUE(result["issues"].empty()) << set << ": " << result["issues"].dump();
        // Array comparison depends on order. The map yields names in byte order, "Media 10" before
        // "Media 2", and the script's listing has to come in the same order.
        nlohmann::json streams = nlohmann::json::array();
        for (const auto &[name, bytes] : expected[i])
            streams.push_back({name, bytes.size(), crc(bytes)});
        EXPECT_EQ(result["streams"], streams) << set;

        if (!have7z)
            continue;
        const auto path = dir.path() / (std::to_string(i) + ".fla");
        std::istringstream listing(run("/usr/bin/7z l -slt " + path.string() + " 2>&1"));
        std::set<std::string> listed;
        // The listing names the archive itself in a "Path = " line before its type. Only paths
        // after the "Type = Compound" line are streams, so the flag keeps the file's own path out
        // of the set.
        bool open = false;
        for (std::string entry; std::getline(listing, entry);) {
            if (entry.rfind("Type = Compound", 0) == 0)
                open = true;
            else if (open && entry.rfind("Path = ", 0) == 0)
                listed.insert(entry.substr(7));
        }
        std::set<std::string> names;
        for (const auto &[name, bytes] : expected[i])
            names.insert(name);
        EXPECT_TRUE(open) << set << ": 7z does not open it";
        EXPECT_EQ(listed, names) << set;
    }
}

TEST(CompoundFile, FinishNeedsADirectoryEntryForEveryStream) {
    FLA withoutHeader(7);
    EXPECT_THROW(withoutHeader.finish(), std::logic_error);

    FLA fla(7);
    FLA::appendHeader(fla.header());
    FLA::appendHeader2(fla.header());
    // The directory is made for no symbols and no media, so the two media streams filed next have
    // no entry and finish must throw.
    fla.appendDirectory(0, 0, fla.header());
    fla.fileMediaStream(Bytes(10));
    fla.fileMediaStream(Bytes(10));
    EXPECT_THROW(fla.finish(), std::logic_error);
}

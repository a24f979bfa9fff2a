/*
 * Parses a compound file held in memory and lists each broken rule as a line of text instead of
 * stopping at the first. The stages run in a fixed order, since each needs the tables of the one
 * before: header, DIFAT, FAT, directory, mini-FAT, mini stream, then the streams. A table too
 * damaged to go on with ends the run early. Sector chains are followed through the FAT and their
 * bytes gathered with a check of the padding. One shared set of claimed sectors reveals those used
 * twice and, at the end, those used by nothing.
 */
#include "CompoundFileCheck.h"

#include "fla/DirectoryTree.h"

#include <functional>
#include <set>
#include <sstream>

namespace {

// Holds references to the file and the result, so both must outlive it. It is filled by position
// in CompoundFile::read, so the order of the fields matters.
struct Reader {
    const Bytes &file;
    uint8_t pad;
    CompoundFile &cf;
    uint32_t sectorCount = 0;
    std::set<uint32_t> used;

    template <class... Args> void problem(Args &&...args) {
        std::ostringstream s;
        (s << ... << args);
        cf.problems.push_back(s.str());
    }

    // The header takes the first 512 bytes, so sector 0 starts at 512 and sector 2 at 1536. The
    // cast comes before the addition so that a large sector number does not wrap at 32 bits.
    size_t at(uint32_t sector) const { return 512 * (static_cast<size_t>(sector) + 1); }

    // A repeated claim is reported but does not stop the chain being followed.
    void claim(uint32_t sector, const std::string &what) {
        if (!used.insert(sector).second)
            problem("sector ", sector, " of ", what, " belongs to two chains");
    }

    // Follows a chain; with a size, it must hold exactly the sectors the size needs.
    std::vector<uint32_t> chain(uint32_t start, int64_t size, const std::string &what) {
        std::vector<uint32_t> sectors;
        // A negative size means the length is unknown and turns off the length checks. Otherwise
        // it rounds up: 1000 bytes need 2 sectors, 0 bytes need none.
        const int64_t needed = size < 0 ? -1 : (size + 511) / 512;
        uint32_t s = start;
        while (s != ENDOFCHAIN) {
            // The first test keeps gather inside the file, the second keeps the lookup of the next
            // link inside the FAT.
            if (s >= sectorCount || s >= cf.fat.size()) {
                problem(what, ": sector ", s, " out of range");
                return sectors;
            }
            // Tested before the sector is added, so with 2 needed the third is refused. Without a
            // size, the second condition is what ends a chain that loops back on itself.
            if (static_cast<int64_t>(sectors.size()) == needed || sectors.size() > sectorCount) {
                problem(what, ": chain longer than its size needs");
                return sectors;
            }
            claim(s, what);
            sectors.push_back(s);
            s = cf.fat[s];
        }
        if (needed >= 0 && static_cast<int64_t>(sectors.size()) != needed)
            problem(what, ": chain of ", sectors.size(), " sectors for ", needed);
        return sectors;
    }

    // Joins the sectors and cuts them to size. The bytes from size up to the next multiple of unit
    // must be the pad byte: size 1000 with unit 512 checks bytes 1000 to 1023, while unit 1 checks
    // none. If the sectors hold too little, the short content is returned as it is.
    Bytes gather(const std::vector<uint32_t> &sectors, size_t size, size_t unit, const std::string &what) {
        Bytes out;
        for (uint32_t s : sectors)
            out.insert(out.end(), file.begin() + at(s), file.begin() + at(s) + 512);
        if (out.size() < size) {
            problem(what, ": fewer bytes than its size");
            return out;
        }
        for (size_t i = size; i < std::min(out.size(), (size + unit - 1) / unit * unit); i++)
            if (out[i] != pad) {
                problem(what, ": slack byte ", i, " is not the pad byte");
                break;
            }
        out.resize(size);
        return out;
    }

    void run() {
        // The least is the header and one sector.
        if (file.size() < 1024 || file.size() % 512 != 0) {
            problem("file length ", file.size(), " is not whole sectors");
            return;
        }
        sectorCount = static_cast<uint32_t>(file.size() / 512 - 1);
        static const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (!std::equal(std::begin(signature), std::end(signature), file.begin()))
            problem("signature");
        // F counts the FAT sectors, n the mini-FAT sectors and D the DIFAT sectors.
        const uint32_t F = readU32(file, 44), n = readU32(file, 64), D = readU32(file, 72);

        // The DIFAT: the header's 109 entries, then the DIFAT sectors.
        std::vector<uint32_t> difat;
        for (int i = 0; i < 109; i++)
            difat.push_back(readU32(file, 76 + 4 * i));
        uint32_t next = readU32(file, 68);
        // Runs for the header's count, not until an end mark, so a looping list still ends. Each
        // sector holds 127 entries, and its last four bytes, at 508, link to the next.
        for (uint32_t j = 0; j < D; j++) {
            if (next >= sectorCount) {
                problem("DIFAT sector ", next, " out of range");
                return;
            }
            cf.difatSectors.push_back(next);
            for (int i = 0; i < 127; i++)
                difat.push_back(readU32(file, at(next) + 4 * i));
            next = readU32(file, at(next) + 508);
        }
        if (next != ENDOFCHAIN)
            problem("DIFAT does not end in ENDOFCHAIN");
        for (size_t i = 0; i < difat.size(); i++) {
            if (i < F && difat[i] >= sectorCount)
                problem("FAT sector ", i, " out of range");
            if (i >= F && difat[i] != FREESECT)
                problem("DIFAT entry ", i, " past the FAT sectors is not free");
        }
        // Without this the copy of the first F entries would run past the end of the list: with no
        // DIFAT sector there are 109, with one 236.
        if (difat.size() < F) {
            problem("DIFAT lists fewer sectors than the header's FAT count");
            return;
        }
        cf.fatSectors.assign(difat.begin(), difat.begin() + F);
        for (uint32_t s : cf.fatSectors)
            for (int i = 0; i < 128; i++)
                cf.fat.push_back(readU32(file, at(s) + 4 * i));
        if (cf.fat.size() < sectorCount) {
            problem("FAT shorter than the file");
            return;
        }
        // Goes through the whole FAT, including entries past the end of the file. The marks are
        // compared both ways: a listed sector must carry its mark, and a marked one must be
        // listed.
        for (size_t s = 0; s < cf.fat.size(); s++) {
            const bool fatSector = std::find(cf.fatSectors.begin(), cf.fatSectors.end(), s) != cf.fatSectors.end();
            const bool difatSector =
                std::find(cf.difatSectors.begin(), cf.difatSectors.end(), s) != cf.difatSectors.end();
            if ((cf.fat[s] == FATSECT) != fatSector)
                problem("FATSECT mark of sector ", s, " disagrees with the DIFAT");
            if ((cf.fat[s] == DIFSECT) != difatSector)
                problem("DIFSECT mark of sector ", s, " disagrees with the DIFAT");
            if (s >= sectorCount && cf.fat[s] != FREESECT)
                problem("FAT entry ", s, " past the end of the file is not free");
            // Claimed before any chain is followed, so a chain that runs into a table sector is
            // reported.
            if (fatSector || difatSector)
                claim(static_cast<uint32_t>(s), "allocation tables");
        }
        // Sectors 0 and 1 are free; the directory starts in sector 2.
        if (cf.fat[0] != FREESECT || cf.fat[1] != FREESECT || readU32(file, 48) != 2)
            problem("sectors 0 and 1 are not free before the directory at sector 2");

        // No size is passed for the directory, so only the end mark closes its chain.
        cf.directorySectors = chain(2, -1, "directory");
        const Bytes directory = gather(cf.directorySectors, cf.directorySectors.size() * 512, 1, "directory");
        for (size_t e = 0; e + 128 <= directory.size(); e += 128) {
            CompoundFile::Entry entry;
            // The length counts bytes with the two-byte terminator, which the loop leaves out: 6
            // gives two characters. Only the low byte of each UTF-16 unit is kept.
            const int nameLength = directory[e + 64] | directory[e + 65] << 8;
            for (int i = 0; i + 2 < nameLength && i < 62; i += 2)
                entry.name += static_cast<char>(directory[e + i]);
            entry.type = directory[e + 66];
            entry.color = directory[e + 67];
            entry.left = readU32(directory, e + 68);
            entry.right = readU32(directory, e + 72);
            entry.child = readU32(directory, e + 76);
            entry.start = readU32(directory, e + 116);
            entry.size = readU32(directory, e + 120);
            cf.entries.push_back(entry);
        }
        // The tree check and the mini stream both start from entry 0, so nothing further can be
        // read without it.
        if (cf.entries.empty() || cf.entries[0].type != 5) {
            problem("no root entry");
            return;
        }
        checkTree();

        const CompoundFile::Entry &root = cf.entries[0];
        cf.miniFATSectors = chain(readU32(file, 60), static_cast<int64_t>(n) * 512, "mini-FAT");
        const Bytes miniFATBytes = gather(cf.miniFATSectors, n * 512, 1, "mini-FAT");
        for (size_t i = 0; i + 4 <= miniFATBytes.size(); i += 4)
            cf.miniFAT.push_back(readU32(miniFATBytes, i));
        // Each mini-FAT entry stands for 64 bytes of the mini stream.
        if (cf.miniFAT.size() * 64 < root.size)
            problem("mini-FAT too short for the mini stream");
        Bytes mini;
        if (root.size == 0) {
            if (root.start != ENDOFCHAIN)
                problem("empty mini stream does not start with ENDOFCHAIN");
        } else {
            // The root entry's start and size describe the mini stream, which itself lies in
            // ordinary sectors.
            cf.miniStreamSectors = chain(root.start, root.size, "mini stream");
            mini = gather(cf.miniStreamSectors, root.size, 512, "mini stream");
        }
        std::set<uint32_t> usedMini;
        for (const CompoundFile::Entry &entry : cf.entries) {
            if (entry.type != 2)
                continue;
            if (entry.size == 0) {
                if (entry.start != ENDOFCHAIN)
                    problem(entry.name, ": empty stream does not start with ENDOFCHAIN");
                cf.streams[entry.name] = {};
                continue;
            }
            // From 4096 bytes on a stream has sectors of its own; one of 4095 lies in the mini
            // stream.
            if (entry.size >= 4096) {
                cf.streamSectors[entry.name] = chain(entry.start, entry.size, entry.name);
                cf.streams[entry.name] = gather(cf.streamSectors[entry.name], entry.size, 512, entry.name);
                continue;
            }
            // A stream of 100 bytes needs 2 mini sectors, the last 28 bytes being slack.
            const size_t needed = (entry.size + 63) / 64;
            Bytes bytes;
            uint32_t m = entry.start;
            for (size_t i = 0; i < needed; i++) {
                // A chain that ends too soon is reported here, as its end mark is no valid index;
                // one that goes on too long is caught after the loop.
                if (m >= cf.miniFAT.size() || 64 * (static_cast<size_t>(m) + 1) > mini.size()) {
                    problem(entry.name, ": mini sector ", m, " out of range");
                    break;
                }
                if (!usedMini.insert(m).second)
                    problem(entry.name, ": mini sector ", m, " belongs to two chains");
                bytes.insert(bytes.end(), mini.begin() + 64 * m, mini.begin() + 64 * (m + 1));
                m = cf.miniFAT[m];
            }
            if (m != ENDOFCHAIN)
                problem(entry.name, ": mini chain does not end in ENDOFCHAIN after its size");
            if (bytes.size() >= entry.size) {
                for (size_t i = entry.size; i < bytes.size(); i++)
                    if (bytes[i] != pad) {
                        problem(entry.name, ": slack byte is not the pad byte");
                        break;
                    }
                bytes.resize(entry.size);
            }
            cf.streams[entry.name] = bytes;
        }
        for (size_t m = 0; m < cf.miniFAT.size(); m++)
            if (!usedMini.count(static_cast<uint32_t>(m)) && cf.miniFAT[m] != FREESECT)
                problem("unused mini-FAT entry ", m, " is not free");
        // Starts at 2 because the first two sectors are meant to be free and are claimed by
        // nothing.
        for (uint32_t s = 2; s < sectorCount; s++)
            if (!used.count(s))
                problem("sector ", s, " belongs to no chain");
    }

    // Every stream entry reached once from the root's child, in name order, with red-black colours.
    void checkTree() {
        std::set<uint32_t> seen;
        std::vector<std::string> inOrder;
        // Returns the number of black entries on the way down, an empty link counting as 1. A
        // black entry with two red leaves gets 1 from each side and returns 2.
        std::function<int(uint32_t, bool)> walk = [&](uint32_t id, bool parentRed) -> int {
            if (id == FREESECT)
                return 1;
            // A bad link counts as an empty one, which also ends the walk when links form a
            // circle.
            if (id >= cf.entries.size() || !seen.insert(id).second) {
                problem("tree link ", id, " out of range or reached twice");
                return 1;
            }
            const CompoundFile::Entry &e = cf.entries[id];
            const bool red = e.color == 0;
            if (red && parentRed)
                problem("red entry ", e.name, " under a red parent");
            // Left side, own name, right side: a well-formed tree thus yields its names in sorted
            // order for the check below.
            const int left = walk(e.left, red);
            inOrder.push_back(e.name);
            const int right = walk(e.right, red);
            if (left != right)
                problem("black heights differ under ", e.name);
            return left + (red ? 0 : 1);
        };
        // Starts as if under a black parent, so a red top entry is accepted.
        walk(cf.entries[0].child, false);
        if (cf.entries[0].color != 1)
            problem("root entry is not black");
        for (size_t i = 1; i < inOrder.size(); i++)
            if (!DirectoryTree::nameComesBefore(inOrder[i - 1], inOrder[i]))
                problem("tree out of order at ", inOrder[i]);
        size_t streams = 0;
        for (const auto &e : cf.entries)
            streams += e.type == 2;
        if (seen.size() != streams)
            problem("tree reaches ", seen.size(), " of ", streams, " streams");
    }
};

} // namespace

// The reader fills cf by reference, so after an early end it still holds what was gathered until
// then; look at problems before relying on the rest.
CompoundFile CompoundFile::read(const Bytes &file, uint8_t padByte) {
    CompoundFile cf;
    Reader reader{file, padByte, cf, 0, {}};
    reader.run();
    return cf;
}

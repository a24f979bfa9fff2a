#pragma once

// A short walk over the records of a movie file for corpus sweeps: the header, then every record's code and body in
// file order, a sprite's own record before the records nested in it. It stops quietly at an End record or at the
// first record that runs past the end, so a damaged file gives the records before the damage.

#include "TestBytes.h"
#include "model/io/DataExtensions.h"
#include "model/io/SWFData.h"
#include "model/io/SWFRecordHeader.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

using SWFRecordVisitor = std::function<void(int code, SWFData &body)>;

// Sprites do not nest in a well-formed movie; the bound keeps a crafted chain of them from exhausting the stack.
constexpr int kMaxSpriteDepth = 8;

inline void walkSWFRecords(SWFData &data, const SWFRecordVisitor &visit, int depth = 0) {
    while (data.remaining() >= 2) {
        SWFRecordHeader header;
        try {
            header = SWFRecordHeader::read(data);
        } catch (const RangeException &) {
            return;
        }
        int code = header.code;
        if (header.length > data.remaining() || code == 0)
            return;
        SWFData body = data.read(header.length);
        SWFData nested = body;
        visit(code, body);
        if (code == 39 && depth < kMaxSpriteDepth && nested.length() >= 4) {
            nested.setPosition(4); // sprite ID and frame count
            walkSWFRecords(nested, visit, depth + 1);
        }
    }
}

// A movie's header fields and its records, not yet walked.
struct SWFMovieFile {
    int version = 0;
    float frameRate = 0;
    SWFData tags;
};

// No value for files that are not uncompressed or zlib-compressed movies, or whose header is cut short.
inline std::optional<SWFMovieFile> readSWFMovieFile(const Bytes &file) {
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S' || (file[0] != 'F' && file[0] != 'C'))
        return std::nullopt;
    ByteView rest = ByteView(file).subspan(8);
    std::optional<Bytes> body = file[0] == 'C' ? inflate(rest, 64u << 20) : Bytes(rest.begin(), rest.end());
    if (!body)
        return std::nullopt;
    SWFMovieFile movie;
    movie.version = file[3];
    movie.tags = SWFData(std::move(*body));
    try {
        movie.tags.readRect();
        movie.frameRate = static_cast<float>(movie.tags.readUI16()) / 256.0f; // unsigned 8.8
        movie.tags.readUI16();
    } catch (const RangeException &) {
        return std::nullopt;
    }
    return movie;
}

inline std::optional<SWFMovieFile> readSWFMovieFile(const std::filesystem::path &path) {
    return readSWFMovieFile(readFileBytes(path));
}

struct SWFMovieRecords {
    int version = 0;
    float frameRate = 0;
    std::vector<SWFRecord> records;
};

// The records of a movie collected, for sweeps that look back at earlier records.
inline std::optional<SWFMovieRecords> readSWFRecords(const Bytes &bytes) {
    std::optional<SWFMovieFile> file = readSWFMovieFile(bytes);
    if (!file)
        return std::nullopt;
    SWFMovieRecords movie{file->version, file->frameRate, {}};
    walkSWFRecords(file->tags, [&](int code, SWFData &body) { movie.records.push_back({code, body}); });
    return movie;
}

inline std::optional<SWFMovieRecords> readSWFRecords(const std::filesystem::path &path) {
    return readSWFRecords(readFileBytes(path));
}

// Every movie file below a folder of the corpus, in a stable order.
inline std::vector<std::filesystem::path> corpusMovies(const std::filesystem::path &folder) {
    std::vector<std::filesystem::path> movies;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            movies.push_back(entry.path());
    std::sort(movies.begin(), movies.end());
    return movies;
}

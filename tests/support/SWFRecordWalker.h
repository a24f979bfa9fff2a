#pragma once

// A short walk over the records of a movie file for corpus tests: header, then every record's code and body,
// descending into sprites. It stops quietly at the first record that runs past the end.

#include "model/DataExtensions.h"
#include "model/SWFData.h"
#include "platform/PlatformException.h"
#include "support/TestBytes.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

struct SWFRecord {
    int code;
    SWFData body;
};

struct SWFMovieRecords {
    int version = 0;
    float frameRate = 0;
    std::vector<SWFRecord> records;
};

inline void walkSWFRecords(SWFData &data, std::vector<SWFRecord> &records) {
    try {
        while (data.remaining() >= 2) {
            int header = data.readUI16();
            int code = header >> 6;
            uint32_t length = header & 0x3F;
            if (length == 0x3F)
                length = data.readUI32();
            SWFData body = data.read(length);
            if (code == 0)
                return;
            records.push_back({code, body});
            if (code == 39) {
                SWFData sprite = body;
                sprite.skip(4);
                walkSWFRecords(sprite, records);
            }
        }
    } catch (const RangeException &) {
    }
}

// No value for files that are not uncompressed or zlib-compressed movies.
inline std::optional<SWFMovieRecords> readSWFRecords(const std::filesystem::path &path) {
    Bytes file = readFile(path);
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S' || (file[0] != 'F' && file[0] != 'C'))
        return std::nullopt;
    ByteView rest = ByteView(file).subspan(8);
    std::optional<Bytes> body = file[0] == 'C' ? inflate(rest, 64u << 20) : Bytes(rest.begin(), rest.end());
    if (!body)
        return std::nullopt;
    SWFMovieRecords movie;
    movie.version = file[3];
    SWFData data(std::move(*body));
    try {
        data.readRect();
        movie.frameRate = static_cast<float>(data.readUI16()) / 256.0f; // unsigned 8.8
        data.readUI16();
    } catch (const RangeException &) {
        return std::nullopt;
    }
    walkSWFRecords(data, movie.records);
    return movie;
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

#pragma once

// A short record walker for the corpus sweeps: every tag record of a movie file, sprite records nested in file
// order. Damaged files give the records before the damage. Also the readers of the corpus's tag vectors.

#include "model/DataExtensions.h"
#include "model/SWFData.h"
#include "platform/Geometry.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace movierecords {

struct Record {
    int code;
    SWFData body;
};

struct Movie {
    int version = 0;
    std::vector<Record> records;
};

inline void readRecords(SWFData &data, std::vector<Record> &records) {
    while (data.remaining() >= 2) {
        int header = data.readUI16();
        int code = header >> 6;
        uint32_t length = header & 0x3F;
        if (length == 0x3F) {
            if (data.remaining() < 4)
                return;
            length = data.readUI32();
        }
        if (length > data.remaining())
            return;
        SWFData body = data.read(length);
        if (code == 0)
            return;
        records.push_back({code, body});
        if (code == 39 && body.length() >= 4) {
            SWFData nested = body;
            nested.setPosition(4);
            readRecords(nested, records);
        }
    }
}

inline Bytes readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline Movie readMovie(const std::filesystem::path &path) {
    Bytes file = readFile(path);
    Movie movie;
    if (file.size() < 8 || file[1] != 'W' || file[2] != 'S' || (file[0] != 'F' && file[0] != 'C'))
        return movie;
    movie.version = file[3];
    Bytes body(file.begin() + 8, file.end());
    if (file[0] == 'C') {
        auto inflated = inflate(body, size_t(256) << 20);
        if (!inflated)
            return movie;
        body = std::move(*inflated);
    }
    SWFData data(std::move(body));
    try {
        data.readRect();
        data.readUI16();
        data.readUI16();
        readRecords(data, movie.records);
    } catch (const PlatformException &) {
    }
    return movie;
}

inline std::vector<std::filesystem::path> corpusMovies() {
    std::vector<std::filesystem::path> movies;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(std::string(CORPUS_DIR) + "/players"))
        if (entry.is_regular_file() && entry.path().extension() == ".swf")
            movies.push_back(entry.path());
    std::sort(movies.begin(), movies.end());
    return movies;
}

// The case folders of one kind of tag vector, in name order.
inline std::vector<std::filesystem::path> vectorCases(const std::string &kind) {
    std::vector<std::filesystem::path> dirs;
    for (const auto &entry : std::filesystem::directory_iterator(std::string(CORPUS_DIR) + "/vectors/tags/" + kind))
        dirs.push_back(entry.path());
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

// The one record of a tag vector's input.
inline Record vectorRecord(const std::filesystem::path &dir) {
    SWFData data(readFile(dir / "input.bytes"));
    std::vector<Record> records;
    readRecords(data, records);
    if (records.size() != 1)
        throw std::runtime_error("not one record in " + dir.string());
    return records.front();
}

inline nlohmann::json vectorValue(const std::filesystem::path &dir) {
    std::ifstream in(dir / "value.json");
    return nlohmann::json::parse(in);
}

// A vector's rectangle of twips edges in pixels, as the reader gives it.
inline Rect vectorBounds(const nlohmann::json &b) {
    int xMin = b["x_min"], xMax = b["x_max"], yMin = b["y_min"], yMax = b["y_max"];
    return {xMin / 20.0f, yMin / 20.0f, (xMax - xMin) / 20.0f, (yMax - yMin) / 20.0f};
}

} // namespace movierecords

#pragma once

// A short record walker for the corpus sweeps: every tag record of a movie file, sprite records nested in file
// order. Damaged files give the records before the damage.

#include "model/DataExtensions.h"
#include "model/SWFData.h"
#include "platform/PlatformException.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

inline Movie readMovie(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

} // namespace movierecords

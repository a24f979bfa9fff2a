// Times the whole movie load against bare zlib inflation of the same files (named, or found below named
// folders). The movies are read into memory once; each figure is the best of several rounds. The last line is the JSON
// that compares between commits.
#include "model/SWFMovie.h"
#include "model/io/DataExtensions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct MovieFile {
    std::string path;
    Bytes bytes;
    bool isSWF;
};

// The named files, and every movie below a named folder in a stable order.
std::vector<std::string> expandPaths(const std::vector<std::string> &args) {
    std::vector<std::string> paths;
    for (const auto &arg : args) {
        if (!std::filesystem::is_directory(arg)) {
            paths.push_back(arg);
            continue;
        }
        std::vector<std::string> found;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(arg))
            if (entry.is_regular_file() && entry.path().extension() == ".swf")
                found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        paths.insert(paths.end(), found.begin(), found.end());
    }
    return paths;
}

template <class F> double bestOf(int rounds, F &&f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        f();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// The compressed body of a "CWS" file, inflated to the length its header declares.
size_t inflateBody(const MovieFile &file) {
    const Bytes &b = file.bytes;
    if (b.size() < 8 || b[0] != 'C' || b[1] != 'W' || b[2] != 'S')
        return 0;
    uint32_t length = b[4] | b[5] << 8 | b[6] << 16 | static_cast<uint32_t>(b[7]) << 24;
    std::optional<Bytes> body = inflate(ByteView(b).subspan(8), length > 8 ? length - 8 : 0);
    return body ? body->size() : 0;
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 3;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            args.emplace_back(argv[i]);
    }
    std::vector<MovieFile> files;
    for (const auto &path : expandPaths(args)) {
        std::ifstream in(path, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bool isSWF = path.size() >= 4 && path.compare(path.size() - 4, 4, ".swf") == 0;
        files.push_back({path, std::move(bytes), isSWF});
    }

    size_t inflated = 0;
    double inflateSeconds = bestOf(rounds, [&] {
        inflated = 0;
        for (const auto &f : files)
            inflated += inflateBody(f);
    });
    size_t loaded = 0;
    double loadSeconds = bestOf(rounds, [&] {
        loaded = 0;
        for (const auto &f : files) {
            SWFMovie movie(-1, -1);
            loaded += movie.loadData(f.bytes, f.isSWF) ? 1 : 0;
        }
    });
    std::cerr << loaded << " of " << files.size() << " files loaded, " << inflated << " bytes inflated\n";
    nlohmann::json line = {{"files", files.size()},
                           {"inflate_s", inflateSeconds},
                           {"load_s", loadSeconds},
                           {"ratio", inflateSeconds > 0 ? loadSeconds / inflateSeconds : 0.0}};
    std::cout << line.dump() << '\n';
    return 0;
}

// Times the whole movie load against bare zlib inflation of the same files (named, or found below named
// folders). The movies are read into memory once; each figure is the best of several rounds. The last line is the JSON
// that compares between commits; it also times the load followed by asking every action list for its text, and gives
// the worst raise of the peak resident size that loading one movie over 150 KB causes (alone, and followed by every
// script's text), as a multiple of the movie's inflated size.
#include "../tests/support/ActionLists.h"
#include "model/SWFMovie.h"
#include "model/io/DataExtensions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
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
    double best = rounds > 0 ? 1e300 : 0;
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

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS").
size_t statusBytes(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.starts_with(key))
            return std::stoull(line.substr(key.size())) * 1024;
    return 0;
}

size_t inflatedSize(const MovieFile &file) {
    const Bytes &b = file.bytes;
    if (b.size() >= 8 && (b[0] == 'C' || b[0] == 'F') && b[1] == 'W' && b[2] == 'S')
        return b[4] | b[5] << 8 | b[6] << 16 | static_cast<size_t>(b[7]) << 24;
    return b.size();
}

// How far loading the movie raises the peak resident size, measured in a child process whose peak is reset
// first, so that each movie starts from the same memory.
size_t peakRaise(const MovieFile &file, bool everyScript) {
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (const int reset = open("/proc/self/clear_refs", O_WRONLY); reset >= 0) {
            [[maybe_unused]] auto done = write(reset, "5", 1);
            close(reset);
        }
        const size_t before = statusBytes("VmRSS");
        {
            SWFMovie movie(-1, -1);
            movie.loadData(file.bytes, file.isSWF);
            if (everyScript)
                forEachActionList(movie, [](const SWFTag &, const std::string &, ActionScript &script) {
                    (void)script.scriptArray();
                });
        }
        const size_t peak = statusBytes("VmHWM");
        const size_t raise = peak > before ? peak - before : 0;
        [[maybe_unused]] auto written = write(fds[1], &raise, sizeof raise);
        _exit(0);
    }
    close(fds[1]);
    size_t raise = 0;
    if (read(fds[0], &raise, sizeof raise) != sizeof raise)
        raise = 0;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return raise;
}

} // namespace

int main(int argc, char **argv) {
    int rounds = 3;
    // "--only load", "--only scripts" or "--only memory" runs that part alone, for a profiler.
    std::string only;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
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

    // Before any timed load, so that no child starts with memory an earlier load freed. Small movies are left out:
    // the fixed cost of a load would dominate their ratio.
    struct Worst {
        double ratio = 0;
        std::string movie;
        size_t bytes = 0;
    };
    // The load alone, and the load followed by every script's text.
    Worst worst[2];
    for (const auto &f : files) {
        const size_t size = inflatedSize(f);
        if (size <= 150 * 1024 || (!only.empty() && only != "memory"))
            continue;
        for (int everyScript = 0; everyScript < 2; ++everyScript) {
            const size_t raise = peakRaise(f, everyScript != 0);
            const double ratio = static_cast<double>(raise) / static_cast<double>(size);
            if (only == "memory" && ratio > 20)
                std::cerr << (everyScript ? "scripts " : "load ") << ratio << ' ' << f.path << '\n';
            if (ratio > worst[everyScript].ratio)
                worst[everyScript] = {ratio, f.path, raise};
        }
    }
    size_t inflated = 0;
    double inflateSeconds = bestOf(rounds, [&] {
        inflated = 0;
        for (const auto &f : files)
            inflated += inflateBody(f);
    });
    size_t loaded = 0;
    double loadSeconds = bestOf(only.empty() || only == "load" ? rounds : 0, [&] {
        loaded = 0;
        for (const auto &f : files) {
            SWFMovie movie(-1, -1);
            loaded += movie.loadData(f.bytes, f.isSWF) ? 1 : 0;
        }
    });
    // Action lists are decompiled when their text is first asked for; this figure asks for every one.
    double scriptsSeconds = bestOf(only.empty() || only == "scripts" ? rounds : 0, [&] {
        for (const auto &f : files) {
            SWFMovie movie(-1, -1);
            movie.loadData(f.bytes, f.isSWF);
            forEachActionList(
                movie, [](const SWFTag &, const std::string &, ActionScript &script) { (void)script.scriptArray(); });
        }
    });
    std::cerr << loaded << " of " << files.size() << " files loaded, " << inflated << " bytes inflated\n";
    nlohmann::json line = {{"files", files.size()},
                           {"inflate_s", inflateSeconds},
                           {"load_s", loadSeconds},
                           {"ratio", inflateSeconds > 0 ? loadSeconds / inflateSeconds : 0.0},
                           {"load_scripts_s", scriptsSeconds},
                           {"scripts_ratio", inflateSeconds > 0 ? scriptsSeconds / inflateSeconds : 0.0}};
    line["memory_ratio"] = worst[0].ratio;
    line["memory_movie"] = worst[0].movie;
    line["memory_bytes"] = worst[0].bytes;
    line["memory_scripts_ratio"] = worst[1].ratio;
    line["memory_scripts_movie"] = worst[1].movie;
    line["memory_scripts_bytes"] = worst[1].bytes;
    std::cout << line.dump() << '\n';
    return 0;
}

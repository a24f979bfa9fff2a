#pragma once

// Runs a check over many corpus files on a few threads and reports every failure, sorted, as its own failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The check answers an empty text when the file passes, else what went wrong.
inline void sweepInParallel(const std::vector<std::filesystem::path> &paths,
                            const std::function<std::string(const std::filesystem::path &)> &check) {
    std::atomic<size_t> next = 0;
    std::mutex lock;
    std::vector<std::string> failures;
    auto work = [&] {
        for (size_t i; (i = next++) < paths.size();) {
            std::string failure = check(paths[i]);
            if (!failure.empty()) {
                std::lock_guard<std::mutex> guard(lock);
                failures.push_back(paths[i].string() + ": " + failure);
            }
        }
    };
    std::vector<std::thread> threads;
    unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back(work);
    for (auto &t : threads)
        t.join();
    std::sort(failures.begin(), failures.end());
    for (const auto &f : failures)
        ADD_FAILURE() << f;
}

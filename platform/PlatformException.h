#pragma once

#include <stdexcept>
#include <string>

// Base of the exceptions that the load loop recovers from per record.
class PlatformException : public std::runtime_error {
public:
    explicit PlatformException(const std::string &what) : std::runtime_error(what) {}
};

// Raised by every range-checked read that would pass the end of its data.
class RangeException : public PlatformException {
public:
    explicit RangeException(const std::string &what) : PlatformException(what) {}
};

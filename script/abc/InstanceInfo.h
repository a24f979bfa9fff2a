/*
 * Holds the header fields of one instance record, filled by the constructor and read through
 * getters afterwards. Names and the initializer are kept as raw indices, not resolved text, and
 * the two counts tell how many dropped entries the record had.
 */
#pragma once

#include "model/io/SWFData.h"

class ABCFile;

// The instance side of one class of a byte-code file. Interfaces and traits are read and dropped.
class InstanceInfo {
public:
    static constexpr int kClassProtectedNs = 0x08;

    InstanceInfo(SWFData &data, ABCFile *abcFile);

    [[nodiscard]] ABCFile *abcFile() const { return _abcFile; }
    [[nodiscard]] uint32_t name() const { return _name; }
    [[nodiscard]] uint32_t super_name() const { return _super_name; }
    [[nodiscard]] int flags() const { return _flags; }
    [[nodiscard]] uint32_t protectedNs() const { return _protectedNs; }
    [[nodiscard]] uint32_t intrf_count() const { return _intrf_count; }
    [[nodiscard]] uint32_t iinit() const { return _iinit; }
    [[nodiscard]] uint32_t trait_count() const { return _trait_count; }

private:
    // A plain pointer that this class does not delete.
    ABCFile *_abcFile;
    uint32_t _name = 0;
    uint32_t _super_name = 0;
    int _flags = 0;
    uint32_t _protectedNs = 0;
    uint32_t _intrf_count = 0;
    uint32_t _iinit = 0;
    uint32_t _trait_count = 0;
};

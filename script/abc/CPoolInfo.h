#pragma once

#include "model/io/SWFData.h"

#include <optional>
#include <string>
#include <vector>

// The constant pool of a byte-code file. Namespaces, namespace sets and multinames are read and dropped.
class CPoolInfo {
public:
    CPoolInfo() = default;
    explicit CPoolInfo(SWFData &data);

    // No string when the index is at or beyond the end of the list.
    [[nodiscard]] std::optional<std::string> getString(uint32_t index) const;

    [[nodiscard]] uint32_t intCount() const { return _intCount; }
    [[nodiscard]] uint32_t uintCount() const { return _uintCount; }
    [[nodiscard]] uint32_t doubleCount() const { return _doubleCount; }
    [[nodiscard]] uint32_t stringCount() const { return _stringCount; }
    [[nodiscard]] const std::vector<int32_t> &ints() const { return _ints; }
    [[nodiscard]] const std::vector<uint32_t> &uints() const { return _uints; }
    [[nodiscard]] const std::vector<double> &doubles() const { return _doubles; }
    [[nodiscard]] const std::vector<std::string> &strings() const { return _strings; }
    [[nodiscard]] uint32_t namespaceCount() const { return _namespaceCount; }
    [[nodiscard]] uint32_t namespaceSetCount() const { return _namespaceSetCount; }
    [[nodiscard]] uint32_t multinameCount() const { return _multinameCount; }

private:
    void readMultiname(SWFData &data);

    uint32_t _intCount = 0;
    uint32_t _uintCount = 0;
    uint32_t _doubleCount = 0;
    uint32_t _stringCount = 0;
    // Entry 0 of each pool is implied by the format; the lists hold entries 1 to count - 1.
    std::vector<int32_t> _ints;
    std::vector<uint32_t> _uints;
    std::vector<double> _doubles;
    // Entry 0 is "THIS"; the file's strings follow.
    std::vector<std::string> _strings;
    uint32_t _namespaceCount = 0;
    uint32_t _namespaceSetCount = 0;
    uint32_t _multinameCount = 0;
};

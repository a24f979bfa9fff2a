/*
 * Reads the constant pool in a single forward pass: integers, unsigned integers, doubles, strings,
 * namespaces, namespace sets and multinames, in that order. The sections share one read cursor and
 * have variable length, so an entry that is of no interest must still be consumed exactly, or what
 * comes after it would be misread. Numbers and strings are kept, and getString() looks up the text
 * by index.
 */
#include "script/abc/CPoolInfo.h"

#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"

#include <bit>

namespace {

enum MultinameKind {
    kQName = 0x07,
    kQNameA = 0x0D,
    kRTQName = 0x0F,
    kRTQNameA = 0x10,
    kRTQNameL = 0x11,
    kRTQNameLA = 0x12,
    kMultiname = 0x09,
    kMultinameA = 0x0E,
    kMultinameL = 0x1B,
    kMultinameLA = 0x1C,
    kTypeName = 0x1D,
};

// The pool's doubles are eight little-endian bytes, unlike the word order of the action format.
double readABCDouble(SWFData &data) {
    uint64_t low = data.readUI32();
    uint64_t high = data.readUI32();
    return std::bit_cast<double>(high << 32 | low);
}

} // namespace

CPoolInfo::CPoolInfo(SWFData &data) {
    _intCount = data.u30();
    // The loop starts at 1, so counts of 0 and 1 both read nothing; a count of 4 reads three
    // entries, and entry 3 ends up at _ints[2].
    for (uint32_t i = 1; i < _intCount; ++i)
        _ints.push_back(static_cast<int32_t>(data.u30()));
    _uintCount = data.u30();
    for (uint32_t i = 1; i < _uintCount; ++i)
        _uints.push_back(data.u30());
    _doubleCount = data.u30();
    for (uint32_t i = 1; i < _doubleCount; ++i)
        _doubles.push_back(readABCDouble(data));

    _stringCount = data.u30();
    // The extra first element makes list positions equal pool indices, unlike in the number lists:
    // string 3 is _strings[3].
    _strings.emplace_back("THIS");
    for (uint32_t i = 1; i < _stringCount; ++i) {
        SWFData bytes = data.read(data.u30());
        // Damaged text must not cost the file: invalid sequences become replacement characters.
        _strings.push_back(decodeUTF8Lossy(bytes.view()));
    }

    _namespaceCount = data.u30();
    for (uint32_t i = 1; i < _namespaceCount; ++i) {
        data.readUI8();
        data.u30();
    }
    _namespaceSetCount = data.u30();
    for (uint32_t i = 1; i < _namespaceSetCount; ++i) {
        uint32_t count = data.u30();
        for (uint32_t j = 0; j < count; ++j)
            data.u30();
    }
    _multinameCount = data.u30();
    for (uint32_t i = 1; i < _multinameCount; ++i)
        readMultiname(data);
}

void CPoolInfo::readMultiname(SWFData &data) {
    int kind = data.readUI8();
    switch (kind) {
    case kQName:
    case kQNameA:
    case kMultiname:
    case kMultinameA:
        data.u30();
        data.u30();
        break;
    case kRTQName:
    case kRTQNameA:
    case kMultinameL:
    case kMultinameLA:
        data.u30();
        break;
    case kRTQNameL:
    case kRTQNameLA:
        break;
    case kTypeName: {
        data.u30();
        uint32_t count = data.u30();
        for (uint32_t j = 0; j < count; ++j)
            data.u30();
        break;
    }
    default:
        // The number of operands depends on the kind, so after an unknown one the start of the
        // next entry could not be found.
        throw PlatformException("unknown multiname kind " + std::to_string(kind));
    }
}

std::optional<std::string> CPoolInfo::getString(uint32_t index) const {
    if (index >= _strings.size())
        return std::nullopt;
    return _strings[index];
}

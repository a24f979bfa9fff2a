/*
 * Reads an ABC block from front to back in the fixed order of its sections. Entries vary in size
 * and nothing gives their positions, so each one has to be read through to reach the next, even
 * where its content is dropped. The constant pool, the instances, the version numbers and the
 * section counts are kept, while method bodies hand their code to AVM2InstructionSet.
 */
#include "script/abc/ABCFile.h"

#include "platform/PlatformException.h"
#include "script/abc/AVM2InstructionSet.h"

namespace {

enum MethodFlags { kHasOptional = 0x08, kHasParamNames = 0x80 };
enum TraitKind { kSlot = 0, kMethod = 1, kGetter = 2, kSetter = 3, kClass = 4, kFunction = 5, kConst = 6 };
constexpr int kTraitMetadata = 0x40;

void skipU30(SWFData &data, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        data.u30();
}

} // namespace

ABCFile::ABCFile(unsigned version, SWFData data) : _zezazVersion(version), _data(std::move(data)) {
    // Reads through the member, so the cursor of the kept data moves along.
    loadDataRepresentation(_data);
}

void ABCFile::loadDataRepresentation(SWFData &data) {
    _minorVersion = data.readUI16();
    _majorVersion = data.readUI16();
    _cPoolInfo = CPoolInfo(data);

    _methodCount = data.u30();
    for (uint32_t i = 0; i < _methodCount; ++i)
        method_info(data);
    _metaDataCount = data.u30();
    for (uint32_t i = 0; i < _metaDataCount; ++i)
        metadata_info(data);

    // This one count covers two lists: all instances come first, then the static part of each
    // class in a second run.
    _classCount = data.u30();
    for (uint32_t i = 0; i < _classCount; ++i)
        _instances.push_back(std::make_unique<InstanceInfo>(data, this));
    for (uint32_t i = 0; i < _classCount; ++i) {
        data.u30(); // static initialiser
        uint32_t traitCount = data.u30();
        for (uint32_t j = 0; j < traitCount; ++j)
            traits_info(data);
    }

    _scriptCount = data.u30();
    for (uint32_t i = 0; i < _scriptCount; ++i) {
        data.u30(); // initialiser
        uint32_t traitCount = data.u30();
        for (uint32_t j = 0; j < traitCount; ++j)
            traits_info(data);
    }

    _methodBodyCount = data.u30();
    method_body_info(_methodBodyCount, data);
}

void ABCFile::method_info(SWFData &data) {
    uint32_t paramCount = data.u30();
    data.u30(); // return type
    skipU30(data, paramCount);
    data.u30(); // name
    int flags = data.readUI8();
    if (flags & kHasOptional) {
        uint32_t optionCount = data.u30();
        for (uint32_t i = 0; i < optionCount; ++i) {
            data.u30();
            data.readUI8();
        }
    }
    // The names have no count of their own; there is one for each parameter.
    if (flags & kHasParamNames)
        skipU30(data, paramCount);
}

void ABCFile::metadata_info(SWFData &data) {
    data.u30(); // name
    uint32_t itemCount = data.u30();
    for (uint32_t i = 0; i < itemCount; ++i) {
        data.u30();
        data.u30();
    }
}

void ABCFile::traits_info(SWFData &data) {
    data.u30(); // name
    int kind = data.readUI8();
    // The low four bits hold the kind and the higher ones flags: 0x46 is a constant (6) with
    // metadata (0x40).
    switch (kind & 0x0F) {
    case kSlot:
    case kConst: {
        data.u30(); // slot index
        data.u30(); // type name
        // The kind byte is present only after a value index other than zero; reading it regardless
        // would shift everything behind it.
        if (data.u30() != 0)
            data.readUI8(); // value kind
        break;
    }
    case kMethod:
    case kGetter:
    case kSetter:
    case kClass:
    case kFunction:
        data.u30();
        data.u30();
        break;
    default:
        // The length of an unknown kind cannot be told, so nothing after it could be located.
        throw PlatformException("unknown trait kind " + std::to_string(kind & 0x0F));
    }
    // The inner call runs first and reads the count, then that many indices are skipped.
    if (kind & kTraitMetadata)
        skipU30(data, data.u30());
}

void ABCFile::method_body_info(uint32_t count, SWFData &data) {
    for (uint32_t i = 0; i < count; ++i) {
        skipU30(data, 5); // method, max stack, local count, initial and maximum scope depth
        uint32_t codeLength = data.u30();
        // Taken after the length has been read, so it is the position of the first code byte.
        uint32_t codeOffset = data.position();
        // Construction does the whole walk. The code is passed as a piece of its own, which keeps
        // the walk from running on into the exception table.
        AVM2InstructionSet walk(data.read(codeLength), this, codeOffset);
        uint32_t exceptionCount = data.u30();
        for (uint32_t j = 0; j < exceptionCount; ++j)
            skipU30(data, 5); // from, to, target, exception type, variable name
        uint32_t traitCount = data.u30();
        for (uint32_t j = 0; j < traitCount; ++j)
            traits_info(data);
    }
}

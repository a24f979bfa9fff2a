#pragma once

#include "model/io/SWFData.h"
#include "script/abc/CPoolInfo.h"
#include "script/abc/InstanceInfo.h"

#include <memory>
#include <vector>

// A byte-code file of the second machine, read by the published ABC layout. Every method body's code is walked.
// A read past the end raises RangeException, a kind the format does not have raises PlatformException.
class ABCFile {
public:
    explicit ABCFile(unsigned version) : _zezazVersion(version) {}
    ABCFile(unsigned version, SWFData data);
    ABCFile(const ABCFile &) = delete;
    ABCFile &operator=(const ABCFile &) = delete;

    void loadDataRepresentation(SWFData &data);
    // One trait of an instance, class, script or method body; it needs nothing of the file.
    static void traits_info(SWFData &data);
    void method_body_info(uint32_t count, SWFData &data);

    [[nodiscard]] unsigned minorVersion() const { return _minorVersion; }
    [[nodiscard]] unsigned majorVersion() const { return _majorVersion; }
    [[nodiscard]] const CPoolInfo &cPoolInfo() const { return _cPoolInfo; }
    [[nodiscard]] const std::vector<std::unique_ptr<InstanceInfo>> &instances() const { return _instances; }
    [[nodiscard]] uint32_t methodCount() const { return _methodCount; }
    [[nodiscard]] uint32_t metaDataCount() const { return _metaDataCount; }
    [[nodiscard]] uint32_t classCount() const { return _classCount; }
    [[nodiscard]] uint32_t scriptCount() const { return _scriptCount; }
    [[nodiscard]] uint32_t methodBodyCount() const { return _methodBodyCount; }
    [[nodiscard]] unsigned zezazVersion() const { return _zezazVersion; }
    [[nodiscard]] const SWFData &data() const { return _data; }

private:
    void method_info(SWFData &data);
    void metadata_info(SWFData &data);

    unsigned _minorVersion = 0;
    unsigned _majorVersion = 0;
    CPoolInfo _cPoolInfo;
    std::vector<std::unique_ptr<InstanceInfo>> _instances;
    uint32_t _methodCount = 0;
    uint32_t _metaDataCount = 0;
    uint32_t _classCount = 0;
    uint32_t _scriptCount = 0;
    uint32_t _methodBodyCount = 0;
    unsigned _zezazVersion;
    SWFData _data;
};

/*
 * Reads one instance record front to back, consuming even the parts it drops.
 */
#include "script/abc/InstanceInfo.h"

#include "script/abc/ABCFile.h"

InstanceInfo::InstanceInfo(SWFData &data, ABCFile *abcFile) : _abcFile(abcFile) {
    _name = data.u30();
    _super_name = data.u30();
    _flags = data.readUI8();
    // The index is present just when the flag is set; otherwise _protectedNs stays 0.
    if (_flags & kClassProtectedNs)
        _protectedNs = data.u30();
    _intrf_count = data.u30();
    for (uint32_t i = 0; i < _intrf_count; ++i)
        data.u30();
    _iinit = data.u30();
    _trait_count = data.u30();
    for (uint32_t i = 0; i < _trait_count; ++i)
        ABCFile::traits_info(data);
}

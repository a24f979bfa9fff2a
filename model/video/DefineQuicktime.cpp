/*
 * Takes a 16-bit ID and then a string from the tag body, keeping the string decoded for the tag's
 * version, or no value when none is read.
 */
#include "model/video/DefineQuicktime.h"

#include "model/TagCode.h"
#include "model/io/MovieStrings.h"

DefineQuicktime::DefineQuicktime(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    if (type == TagCode::DefineQuicktime)
        loadDataRepresentation(data);
}

void DefineQuicktime::loadDataRepresentation(SWFData &data) {
    data.setPosition(0);
    _ID = data.readUI16();
    if (auto bytes = data.readString())
        _filename = decodeString(*bytes, movieStringEncoding(_version));
}

/*
 * Reads the leading font ID and leaves the zones undecoded.
 */
#include "model/text/DefineFontAlignZones.h"

DefineFontAlignZones::DefineFontAlignZones(int type, int version, SWFData &data) : CopyableTag(type, version, data) {
    loadDataRepresentation(data);
}

#pragma once

#include "platform/StringEncoding.h"

// Strings inside a movie are ASCII below version 6 and UTF-8 from version 6.
inline StringEncoding movieStringEncoding(int version) {
    return version >= 6 ? StringEncoding::UTF8 : StringEncoding::ASCII;
}

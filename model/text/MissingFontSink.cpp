/*
 * Holds the one registered sink and passes substitute requests to it, answering null when there is
 * none.
 */
#include "model/text/MissingFontSink.h"

#include "model/text/DefineFont.h"

namespace {
// A sink must stay alive while it is registered here.
MissingFontSink *sharedSink = nullptr;
}

MissingFontSink *MissingFontSink::shared() {
    return sharedSink;
}

void MissingFontSink::setShared(MissingFontSink *sink) {
    sharedSink = sink;
}

std::shared_ptr<DefineFont> MissingFontSink::substituteFont(const SWFMovie &movie, int fontID) {
    return sharedSink ? sharedSink->defineFontWithID(movie, fontID) : nullptr;
}

#include "model/text/MissingFontSink.h"

namespace {
MissingFontSink *sharedSink = nullptr;
}

MissingFontSink *MissingFontSink::shared() {
    return sharedSink;
}

void MissingFontSink::setShared(MissingFontSink *sink) {
    sharedSink = sink;
}

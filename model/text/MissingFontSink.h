#pragma once

class ImportAssets;

// Where the tag parser reports a text that uses an imported font, which the movie does not carry. The viewer
// registers its font-mapping controller at start-up; the same font may be reported many times.
class MissingFontSink {
public:
    virtual ~MissingFontSink() = default;
    virtual void addMissingFont(const ImportAssets &definition) = 0;

    // The registered sink, or none (reports are then dropped). Not owned.
    static MissingFontSink *shared();
    static void setShared(MissingFontSink *sink);
};

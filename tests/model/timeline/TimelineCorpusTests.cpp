#include "model/buttons/DefineButtonSound.h"
#include "model/io/DataExtensions.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFTimeline.h"
#include "platform/PlatformException.h"

#include "TestBytes.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The records of a movie body, nested sprites included, handed over as (code, version, body).
template <class F> void walkRecords(ByteView body, int version, F &&visit, int level = 0) {
    size_t pos = 0;
    while (pos + 2 <= body.size()) {
        int header = body[pos] | body[pos + 1] << 8;
        pos += 2;
        size_t length = header & 63;
        if (length == 63) {
            if (pos + 4 > body.size())
                return;
            length = body[pos] | body[pos + 1] << 8 | body[pos + 2] << 16 | static_cast<size_t>(body[pos + 3]) << 24;
            pos += 4;
        }
        if (length > body.size() - pos)
            return;
        int code = header >> 6;
        ByteView tag = body.subspan(pos, length);
        pos += length;
        if (code == 0)
            return;
        if (code == 39 && tag.size() >= 4 && level < 4)
            walkRecords(tag.subspan(4), version, visit, level + 1);
        visit(code, version, tag);
    }
}

std::optional<Bytes> movieBody(const Bytes &file, int &version) {
    if (file.size() < 8 || (file[0] != 'F' && file[0] != 'C') || file[1] != 'W' || file[2] != 'S')
        return std::nullopt;
    version = file[3];
    Bytes body;
    if (file[0] == 'C') {
        auto inflated = inflate(ByteView(file).subspan(8), 64 << 20);
        if (!inflated)
            return std::nullopt;
        body = std::move(*inflated);
    } else {
        body.assign(file.begin() + 8, file.end());
    }
    if (body.empty())
        return std::nullopt;
    // Skip the frame rectangle, the frame rate and the frame count.
    size_t rectBytes = (5 + 4 * (body[0] >> 3) + 7) / 8;
    if (body.size() < rectBytes + 4)
        return std::nullopt;
    return Bytes(body.begin() + static_cast<long>(rectBytes + 4), body.end());
}

// Reads one record with the class of its code (action lists have a corpus sweep of the decompiler's own); a placement
// written back must read back to the same bytes.
void readRecord(int code, int version, ByteView body, const std::string &file, SWFTimeline &timeline) {
    SWFData data(body);
    try {
        switch (code) {
        case 4:
        case 26:
        case 70: {
            auto place = std::make_shared<PlaceObject>(code, version, data);
            Bytes written = place->dataRepresentation();
            SWFData again(written);
            PlaceObject reread(code, version, again);
            EXPECT_TRUE(reread.dataRepresentation() == written) << file;
            if (place->characterId() >= 0 || place->placeFlagMove())
                timeline.tagPlaceObject(place, 1 + static_cast<int>(timeline.tags().size() % 7));
            timeline.addTag(place);
            break;
        }
        case 5:
        case 28:
            timeline.tagRemoveObject(std::make_shared<RemoveObject>(code, version, data), 3);
            break;
        case 14: {
            DefineSound sound(code, version, data);
            (void)sound.sound()->previewPathWithSize({120, 40});
            break;
        }
        case 15:
            timeline.tagStartSound(std::make_shared<StartSound>(code, version, data), 1);
            break;
        case 17:
            DefineButtonSound(code, version, data);
            break;
        case 18:
        case 45: {
            SoundStreamHead head(code, version, data);
            head.end();
            break;
        }
        case 19:
            SoundStreamBlock(code, version, data);
            break;
        default:
            break;
        }
    } catch (const PlatformException &) {
        // A damaged record is left out, as the load loop does.
    }
}

} // namespace

TEST(TimelineCorpus, EveryMovieSurvivesTheTimelineTags) {
    std::filesystem::path root = std::filesystem::path(CORPUS_DIR) / "players";
    if (!std::filesystem::exists(root))
        GTEST_SKIP() << "no corpus at " << root;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".swf")
            continue;
        int version = 0;
        auto body = movieBody(readFileBytes(entry.path()), version);
        if (!body)
            continue;
        SWFTimeline timeline(39, version);
        timeline.setFrameCount(8);
        walkRecords(*body, version,
                    [&](int code, int v, ByteView tag) { readRecord(code, v, tag, entry.path().string(), timeline); });
        timeline.initObjects();
        for (int i = 0; i <= 8; i++)
            (void)timeline.displayListAtIndex(i, true);
        for (const auto &tag : timeline.tags())
            if (auto place = std::dynamic_pointer_cast<PlaceObject>(tag); place && place->characterId() >= 0)
                timeline.removeObject(place);
    }
}

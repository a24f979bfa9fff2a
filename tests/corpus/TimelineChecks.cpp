// The timeline tags of each movie's records, gathered into one timeline of their own: placements, removals and
// sounds attach to key frames, the display lists answer every frame, and every placed instance can be removed.
#include "corpus/CorpusSweep.h"
#include "model/buttons/DefineButtonSound.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "platform/PlatformException.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kFrames = 8;

// Reads one record with the class of its code; a placement written back must read back to the same bytes, and a
// sound's preview stays in its box, drawn through the pixel centres.
int readRecord(int code, int version, SWFData data, SWFTimeline &timeline) {
    try {
        switch (code) {
        case 4:
        case 26:
        case 70: {
            auto place = std::make_shared<PlaceObject>(code, version, data);
            Bytes written = place->dataRepresentation();
            SWFData again(written);
            PlaceObject reread(code, version, again);
            EXPECT_TRUE(reread.dataRepresentation() == written) << "placement of code " << code;
            if (place->characterId() >= 0 || place->placeFlagMove())
                timeline.tagPlaceObject(place, 1 + static_cast<int>(timeline.tags().size() % (kFrames - 1)));
            timeline.addTag(place);
            return 1;
        }
        case 5:
        case 28:
            timeline.tagRemoveObject(std::make_shared<RemoveObject>(code, version, data), 3);
            return 1;
        case 14: {
            DefineSound sound(code, version, data);
            BezierPath preview = sound.sound()->previewPathWithSize({120, 40});
            EXPECT_FALSE(preview.isEmpty()) << "sound " << sound.ID();
            for (size_t i = 0; i < preview.elementCount(); ++i) {
                Point p = preview.elementAtIndex(i).points[0];
                EXPECT_TRUE(p.x >= 0.5f && p.x <= 120.5f && p.y >= 0 && p.y <= 40)
                    << "sound " << sound.ID() << " preview at " << p.x << ", " << p.y;
            }
            return 1;
        }
        case 15:
            timeline.tagStartSound(std::make_shared<StartSound>(code, version, data), 1);
            return 1;
        case 17:
            DefineButtonSound(code, version, data);
            return 1;
        case 18:
        case 45: {
            SoundStreamHead head(code, version, data);
            head.end();
            return 1;
        }
        case 19:
            SoundStreamBlock(code, version, data);
            return 1;
        default:
            return 0;
        }
    } catch (const PlatformException &) {
        // A damaged record is left out, as the load loop does.
        return 0;
    }
}

CORPUS_CHECK(TimelineTagsAttachAndAnswerEveryFrame, "players/avm1/place_and_lookup/test.swf") {
    if (!movie.walk)
        return 0;
    SWFTimeline timeline(39, movie.walk->version);
    timeline.setFrameCount(kFrames);
    int read = 0;
    for (const SWFRecord &record : movie.walk->records)
        read += readRecord(record.code, movie.walk->version, record.body, timeline);
    timeline.initObjects();
    for (int i = 0; i < kFrames; i++) {
        // The key frames of the frame itself are among those in force then, one a layer at most.
        SWFTimeline::DisplayList exact = timeline.displayListAtIndex(i, false);
        const SWFTimeline::DisplayList &inForce = timeline.displayListAtIndex(i, true);
        EXPECT_LE(inForce.size(), timeline.layerCount()) << "frame " << i;
        for (const auto &frame : exact) {
            EXPECT_EQ(frame->number(), i);
            EXPECT_NE(std::find(inForce.begin(), inForce.end(), frame), inForce.end()) << "frame " << i;
        }
        for (const auto &frame : inForce)
            EXPECT_LE(frame->number(), i);
    }
    EXPECT_TRUE(timeline.displayListAtIndex(kFrames, true).empty()) << "past the last frame";
    for (const auto &tag : timeline.tags())
        if (auto place = std::dynamic_pointer_cast<PlaceObject>(tag); place && place->characterId() >= 0) {
            timeline.removeObject(place);
            EXPECT_EQ(place->characterId(), -1) << "a removed placement keeps no character";
        }
    return read;
}

} // namespace

/*
 * Runs the timeline classes over every .swf file of a local corpus and passes if nothing crashes
 * and placements survive being written and read again. The walker hands each record to readRecord,
 * which builds the class for its code and feeds placements, removals and started sounds to one
 * timeline per file. When all records are in, values are carried forward, display lists are built
 * and placements are removed, in that order.
 */
#include "model/buttons/DefineButtonSound.h"
#include "model/sound/DefineSound.h"
#include "model/sound/SoundStreamBlock.h"
#include "model/sound/SoundStreamHead.h"
#include "model/sound/StartSound.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/SWFTimeline.h"
#include "platform/PlatformException.h"

#include "TestBytes.h"
#include "support/SWFRecordWalker.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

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
            // The second writing is compared with the first, not with the file's bytes, so a
            // record that the file encodes differently is no failure.
            Bytes written = place->dataRepresentation();
            SWFData again(written);
            PlaceObject reread(code, version, again);
            EXPECT_TRUE(reread.dataRepresentation() == written) << file;
            // The frame runs from 1 to 7 and then starts again: with 6 tags in the list it is 7,
            // with 7 tags it is 1. The tag is added afterwards, so each placement moves the next
            // one on.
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
            // The head is finished without any blocks, since they are read below as separate
            // objects and not given to it.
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
        std::optional<SWFMovieFile> file = readSWFMovieFile(entry.path());
        if (!file)
            continue;
        SWFTimeline timeline(39, file->version);
        // The frame count is set by hand because readRecord passes over ShowFrame records. It
        // leaves room for the frames 1 to 7 chosen there.
        timeline.setFrameCount(8);
        walkSWFRecords(file->tags, [&](int code, SWFData &tag) {
            readRecord(code, file->version, tag.view(), entry.path().string(), timeline);
        });
        timeline.initObjects();
        // Indexes 0 to 7 are the frames; 8 is one past the end and is asked for on purpose.
        for (int i = 0; i <= 8; i++)
            (void)timeline.displayListAtIndex(i, true);
        // IDs filled in by initObjects count as well, so a move that took its character from an
        // earlier placement is removed too.
        for (const auto &tag : timeline.tags())
            if (auto place = std::dynamic_pointer_cast<PlaceObject>(tag); place && place->characterId() >= 0)
                timeline.removeObject(place);
    }
}

#include "model/buttons/DefineButton.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include "support/SWFRecordWalker.h"

#include <gtest/gtest.h>

namespace {

size_t conditionCount(const DefineButton &button) {
    const auto *conditions = std::get_if<DefineButton::Conditions>(&button.actions());
    return conditions ? conditions->size() : 0;
}

} // namespace

// Every button of the players' movies reads or raises the range exception; what reads builds its states and
// writes back to bytes that read back the same, records, actions and offsets included.
TEST(DefineButton, CorpusButtonsReadAndWriteBack) {
    int read = 0;
    for (const auto &path : corpusMovies(std::filesystem::path(CORPUS_DIR) / "players")) {
        auto movie = readSWFRecords(path);
        if (!movie)
            continue;
        SWFTimeline parent(-1, movie->version);
        for (auto &record : movie->records) {
            if (record.code != 7 && record.code != 34)
                continue;
            std::unique_ptr<DefineButton> button;
            try {
                button = std::make_unique<DefineButton>(record.code, movie->version, record.body, &parent);
            } catch (const RangeException &) {
                continue;
            }
            ++read;
            button->setLayers();
            for (int frame = 0; frame < button->frameCount(); ++frame)
                button->displayListAtIndex(frame, true);
            if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&button->actions()); script && *script)
                (*script)->script();

            Bytes written = button->dataRepresentation();
            SWFData data(written);
            std::unique_ptr<DefineButton> reread;
            ASSERT_NO_THROW(reread = std::make_unique<DefineButton>(record.code, movie->version, data, &parent))
                << path;
            EXPECT_EQ(reread->buttonRecords().size(), button->buttonRecords().size()) << path;
            EXPECT_EQ(conditionCount(*reread), conditionCount(*button)) << path;
            // A first-kind button read without actions is written with the action end flag the format requires.
            if (record.code == 7 && !button->hasActions())
                EXPECT_TRUE(std::get<std::shared_ptr<ActionScript>>(reread->actions())->dataRepresentation() ==
                            Bytes{0})
                    << path;
            else
                EXPECT_EQ(reread->hasActions(), button->hasActions()) << path;
            EXPECT_TRUE(reread->dataRepresentation() == written) << path;
        }
    }
    EXPECT_GT(read, 0);
}

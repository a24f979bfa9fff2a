#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/ButtonRecord.h"
#include "model/buttons/DefineButton.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include "TestBytes.h"
#include "support/TagVectors.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<DefineButton> parse(int code, const Bytes &body, SWFTimeline *parent = nullptr) {
    SWFData data(body);
    return std::make_unique<DefineButton>(code, 6, data, parent);
}

std::unique_ptr<DefineButton> parse(int code, const char *hex) {
    return parse(code, fromHex(hex));
}

const DefineButton::Conditions &conditionsOf(const DefineButton &button) {
    static const DefineButton::Conditions none;
    const auto *conditions = std::get_if<DefineButton::Conditions>(&button.actions());
    return conditions ? *conditions : none;
}

ActionScript *scriptOf(const DefineButton &button) {
    const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&button.actions());
    return script ? script->get() : nullptr;
}

// Records, each followed by a byte that is not part of it, which the reader must leave unread.
struct RecordCase {
    int code;
    const char *bytes, *written;
} kRecords[] = {
    {7, "01 0500 0100 00", ""},                // no colour transform in the first kind
    {7, "3f 0500 0100 00", ""},                // filter and blend flags of the first kind bring no fields
    {7, "c1 0500 0100 00", "01 0500 0100 00"}, // reserved bits are written as 0
    {34, "0f 0500 0100 00 04", ""},            // identity colour transform
    {34, "02 0700 0300 00 8c a000", ""},       // additive colour transform
    {34, "21 0500 0100 00 04 0c", ""},         // blend mode
    {34, "11 0500 0100 00 04 01 01 00008000 00008000 28", ""}, // a blur filter
    {34, "31 0500 0100 00 04 00 05", ""},                      // an empty filter list before the blend mode
};

} // namespace

TEST(ButtonRecord, ReadsItsLayoutAndWritesItBack) {
    for (const auto &c : kRecords) {
        Bytes bytes = fromHex(c.bytes);
        Bytes input = concat({bytes, {0xEE}});
        SWFData data(input);
        ButtonRecord record(data, c.code);
        EXPECT_EQ(data.position(), bytes.size()) << c.bytes;
        EXPECT_EQ(toHex(record.dataRepresentation(c.code)), toHex(*c.written ? fromHex(c.written) : bytes)) << c.bytes;
    }
}

TEST(ButtonRecord, Fields) {
    SWFData data(fromHex("3b 0700 0300 00 8c a000 01 01 00008000 00008000 28 0c"));
    ButtonRecord record(data, 34);
    EXPECT_TRUE(record.buttonHasBlendMode());
    EXPECT_TRUE(record.buttonHasFilterList());
    EXPECT_TRUE(record.buttonStateHitTest());
    EXPECT_FALSE(record.buttonStateDown());
    EXPECT_TRUE(record.buttonStateOver());
    EXPECT_TRUE(record.buttonStateUp());
    EXPECT_EQ(record.characterId(), 7);
    EXPECT_EQ(record.placeDepth(), 3);
    EXPECT_TRUE(record.transform().isIdentity());
    ASSERT_TRUE(record.colorTransform().has_value());
    EXPECT_EQ(record.colorTransform()->colorTransformStruct().rAddTerm, 1);
    EXPECT_EQ(record.colorTransform()->colorTransformStruct().gAddTerm, 2);
    ASSERT_TRUE(record.filterList());
    EXPECT_EQ(record.filterList()->numberOfFilters(), 1u);
    EXPECT_EQ(record.blendMode(), 12);

    SWFData first(fromHex("01 0500 0100 00"));
    EXPECT_FALSE(ButtonRecord(first, 7).colorTransform().has_value());
}

namespace {

// Bodies that read without error and write back as `written` (the same bytes when empty).
struct BodyCase {
    int code;
    const char *body, *written;
} kBodies[] = {
    // The first kind: ButtonId, records, end flag, actions.
    {7, "0300 01050001000000", "0300 01050001000000 00"}, // no actions: the action end flag is added
    {7, "0300 01050001000000 00", ""},                    // an empty action list
    {7, "0300 01050001000000 0600", ""},                  // Play, and no further zero byte
    {7, "0300 00 00", ""},                                // no records at all
    {7, "0300 010500010000 0f0500020000 00 0700", ""},    // two records
    // A jump the reader passes over (it leaves the list) is still written, so the bytes stay as read.
    {7, "0300 01050001000000 99020000 10 06 00", ""},
    // The second kind: ButtonId, flags, ActionOffset, records, end flag, conditions.
    {34, "0400 00 0000 0105000100 0004 00", ""},                                // no conditions
    {34, "0400 01 0000 0105000100 0004 00", ""},                                // TrackAsMenu
    {34, "0400 ff 0000 0105000100 0004 00", "0400 01 0000 0105000100 0004 00"}, // reserved bits are 0
    {34, "0400 00 0000 00", ""},                                                // no records, no conditions
    {34, "0400 00 0a00 0105000100 0004 00 0000 0800 0600", ""},                 // one condition
    // Offsets as read are not trusted: ActionOffset and every CondActionSize are computed anew.
    {34, "0400 00 3412 0105000100 0004 00 9999 0800 0600 0000 0082 0700",
     "0400 00 0a00 0105000100 0004 00 0600 0800 0600 0000 0082 0700"},
    // The last condition's size is written as 0 even when the body ended without one.
    {34, "0400 00 0a00 0105000100 0004 00 0600 0800 0600", "0400 00 0a00 0105000100 0004 00 0000 0800 0600"},
    {34, "0400 00 0a00 0105000100 0004 00 0000 0800", ""}, // a condition without actions
};

} // namespace

TEST(DefineButton, BodiesRoundTrip) {
    for (const auto &c : kBodies) {
        Bytes body = fromHex(c.body);
        auto button = parse(c.code, body);
        std::string expected = toHex(*c.written ? fromHex(c.written) : body);
        Bytes written = button->dataRepresentation();
        EXPECT_EQ(toHex(written), expected) << c.body;
        EXPECT_EQ(toHex(parse(c.code, written)->dataRepresentation()), expected) << c.body;
    }
}

TEST(DefineButton, BodyFields) {
    auto button = parse(34, "0400 01 0a00 0105000100 0004 00 0000 0800 0600");
    EXPECT_EQ(button->ID(), 4);
    EXPECT_TRUE(button->trackAsMenu());
    EXPECT_EQ(button->actionOffset(), 10);
    EXPECT_EQ(button->frameCount(), 4);
    EXPECT_EQ(button->minimumFileFormat(), 3);
    ASSERT_EQ(button->buttonRecords().size(), 1u);
    EXPECT_EQ(button->buttonRecords()[0]->characterId(), 5);
    EXPECT_EQ(button->icon(), "button.tif");

    auto first = parse(7, "0300 01050001000000 00");
    EXPECT_EQ(first->minimumFileFormat(), 1);
    EXPECT_FALSE(first->buttonRecords()[0]->colorTransform().has_value());
    EXPECT_FALSE(first->trackAsMenu());

    // With no bytes after the records there is no action list, and no conditions.
    EXPECT_EQ(scriptOf(*parse(7, "0300 01050001000000")), nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parse(34, "0400 00 0000 0105000100 0004 00")->actions()));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(parse(23, "0400 00")->actions()));
}

TEST(DefineButton, ActionsAreDecompiledUnderTheirHeaders) {
    auto first = parse(7, "0300 01050001000000 0600");
    ASSERT_NE(scriptOf(*first), nullptr);
    EXPECT_EQ(scriptOf(*first)->script(), "on (release) {\n   play();\n}\n");

    // Release; then key A with dragOut; then press and release.
    auto second = parse(34, "0400 00 0a00 0105000100 0004 00 0600 0800 0600 0600 0083 0700 0000 0c00 0600");
    const auto &conditions = conditionsOf(*second);
    ASSERT_EQ(conditions.size(), 3u);
    EXPECT_EQ(conditions[0]->actionScript()->script(), "on (release) {\n   play();\n}\n");
    EXPECT_EQ(conditions[1]->keyCode(), 65);
    EXPECT_EQ(conditions[1]->actionScript()->script(), "on (dragOut, keyPress \"A\") {\n   stop();\n}\n");
    EXPECT_EQ(conditions[2]->conditions(), 0x0c);
    EXPECT_EQ(conditions[2]->condActionSize(), 0u);
    EXPECT_EQ(conditions[2]->actionScript()->script(), "on (press, release) {\n   play();\n}\n");
}

TEST(DefineButton, WrittenOffsetsLeadToTheConditions) {
    // Conditions of several events and key codes, behind records of both layouts.
    const int kConditions[] = {0x0008, 0x0001 | (13 << 9), 0x0100 | (65 << 9), 0x00f0, 0xfe00};
    for (int code : {7, 34}) {
        auto button = parse(code, code == 7 ? "0100 00 00" : "0100 00 0000 00");
        for (int depth = 1; depth <= 3; ++depth) {
            auto record = std::make_unique<ButtonRecord>();
            record->setCharacterId(depth + 10);
            record->setPlaceDepth(depth);
            record->setButtonStateUp(true);
            record->setTransform(AffineTransform(2, 0, 0, 2, 10.5f, -3));
            if (code == 34)
                record->setColorTransform(SWFColorTransform());
            button->buttonRecords().push_back(std::move(record));
        }
        Bytes written = button->dataRepresentation();
        if (code == 7) {
            auto reread = parse(7, written);
            EXPECT_EQ(reread->buttonRecords().size(), 3u);
            EXPECT_TRUE(
                reread->buttonRecords()[2]->transform().isEqualToTransform(AffineTransform(2, 0, 0, 2, 10.5f, -3)));
            continue;
        }
        // Give the button its conditions by reading a body that carries them, then write it again.
        std::string body = toHex(written);
        for (size_t i = 0; i < std::size(kConditions); ++i) {
            // A size of 1 only says that more follow; the writer puts in the true one.
            Bytes condition = {1, 0, static_cast<uint8_t>(kConditions[i]), static_cast<uint8_t>(kConditions[i] >> 8)};
            Bytes actions = i % 2 ? fromHex("96 0600 00 41424300 17 00") : fromHex("06 00"); // push "ABC", pop
            body += toHex(concat({condition, actions}));
        }
        auto withConditions = parse(34, fromHex(body));
        Bytes again = withConditions->dataRepresentation();
        auto reread = parse(34, again);
        // ActionOffset counts from its own field, after ButtonId and the flag byte.
        const uint32_t offsetField = 3;
        SWFData data(again);
        data.setPosition(offsetField + static_cast<uint32_t>(reread->actionOffset()));
        const auto &conditions = conditionsOf(*reread);
        ASSERT_EQ(conditions.size(), std::size(kConditions));
        for (size_t i = 0; i < conditions.size(); ++i) {
            const uint32_t start = data.position();
            EXPECT_EQ(static_cast<int>(data.readUI16()), static_cast<int>(conditions[i]->condActionSize()));
            EXPECT_EQ(static_cast<int>(data.readUI16()), kConditions[i]);
            EXPECT_EQ(conditions[i]->conditions(), kConditions[i]);
            EXPECT_EQ(conditions[i]->keyCode(), (kConditions[i] >> 9) & 0x7f);
            Bytes actions = conditions[i]->actionScript()->dataRepresentation();
            data.skip(actions.size());
            if (i + 1 < conditions.size())
                EXPECT_EQ(conditions[i]->condActionSize(), data.position() - start) << i;
            else
                EXPECT_EQ(conditions[i]->condActionSize(), 0u);
        }
        EXPECT_EQ(data.remaining(), 0u);
        EXPECT_EQ(toHex(reread->dataRepresentation()), toHex(again));
    }
}

TEST(DefineButton, DamagedBodiesRaise) {
    const struct {
        int code;
        const char *body;
    } cases[] = {
        {7, "03"},                                       // ButtonId cut
        {7, "0300 01 0500"},                             // record cut
        {7, "0300 0105000100"},                          // matrix missing
        {34, "0400 00"},                                 // ActionOffset missing
        {34, "0400 00 0000 0105000100 ff"},              // colour transform cut
        {34, "0400 00 0000 0105000100 0004"},            // no end flag
        {34, "0400 00 0a00 0105000100 0004 00 0700 08"}, // condition bits cut
        {34, "0400 00 0000 1105000100 0004 02 01"},      // filter list cut
    };
    for (const auto &c : cases)
        EXPECT_THROW(parse(c.code, c.body), RangeException) << c.body;
}

namespace {

// The key frames of one layer as text: "P" for a placement, "R" for a removal, each with its frame.
std::string keyFrames(DefineButton &button, int depth) {
    std::string out;
    for (const auto &frame : button.layerAtDepth(depth)->frames()) {
        if (!out.empty())
            out += ' ';
        out += (dynamic_cast<PlaceObject *>(frame->object().get()) ? "P" : "R") + std::to_string(frame->number());
    }
    return out;
}

// A record in the states of a flag byte: Hit 8, Down 4, Over 2, Up 1.
ButtonRecord &addRecord(DefineButton &button, int states, int character, int depth) {
    auto record = std::make_unique<ButtonRecord>();
    record->setButtonStateUp(states & 1);
    record->setButtonStateOver(states & 2);
    record->setButtonStateDown(states & 4);
    record->setButtonStateHitTest(states & 8);
    record->setCharacterId(character);
    record->setPlaceDepth(depth);
    button.buttonRecords().push_back(std::move(record));
    return *button.buttonRecords().back();
}

} // namespace

TEST(DefineButton, RecordsBecomeStateKeyFrames) {
    const struct {
        int states;
        const char *frames;
    } cases[] = {
        {0x07, "P0 R3"},       // Up, Over and Down
        {0x08, "R0 P3"},       // Hit only: the layer's own placeholder at frame 0
        {0x0f, "P0"},          // every state
        {0x00, ""},            // no state: the layer is still made
        {0x05, "P0 R1 P2 R3"}, // Up and Down
        {0x06, "R0 P1 R3"},    // Over and Down
    };
    for (const auto &c : cases) {
        auto button = parse(34, "0400 00 0000 00");
        addRecord(*button, c.states, 5, 2);
        button->setLayers();
        EXPECT_EQ(button->layerCount(), 1u) << c.states;
        EXPECT_EQ(keyFrames(*button, 2), c.frames) << c.states;
    }
}

TEST(DefineButton, StatePlacementsCarryTheRecord) {
    // One character at depth 1 in Up, another at the same depth in the other states; a third at depth 3 in Hit.
    auto button = parse(34, "0400 00 0000 00");
    ButtonRecord &up = addRecord(*button, 0x01, 5, 1);
    up.setTransform(AffineTransform(1, 0, 0, 1, 7, 8));
    up.setColorTransform(SWFColorTransform(SWFColorTransformStruct{1, 1, 1, 1, 1, 2, 3, 0}));
    up.setBlendMode(3);
    up.setButtonHasBlendMode(true);
    up.setFilterList(std::make_shared<FilterList>());
    addRecord(*button, 0x0e, 6, 1);
    addRecord(*button, 0x08, 7, 3);
    button->setLayers();
    EXPECT_EQ(keyFrames(*button, 1), "P0 P1");
    EXPECT_EQ(keyFrames(*button, 3), "R0 P3");
    EXPECT_EQ(button->layerDepths(), (std::vector<int>{3, 1}));

    auto *place = dynamic_cast<PlaceObject *>(button->layerAtDepth(1)->frameAt(0)->object().get());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->type(), 4);
    EXPECT_EQ(place->version(), 6);
    EXPECT_EQ(place->characterId(), 5);
    EXPECT_EQ(place->depth(), 0);
    ASSERT_TRUE(place->transform().has_value());
    EXPECT_TRUE(place->transform()->isEqualToTransform(up.transform()));
    ASSERT_TRUE(place->colorTransform().has_value());
    EXPECT_TRUE(place->colorTransform()->isEqualToColorTransform(*up.colorTransform()));
    EXPECT_EQ(place->blendMode(), 0);
    EXPECT_FALSE(place->filterList());
    auto *over = dynamic_cast<PlaceObject *>(button->layerAtDepth(1)->frameAt(1)->object().get());
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(over->characterId(), 6);
    EXPECT_FALSE(over->colorTransform().has_value());
}

TEST(DefineButton, TimelineAnswers) {
    SWFTimeline movie(-1, 6);
    movie.setParentTimeline(&movie);
    auto button = parse(7, fromHex("0300 01050001000000 0600"), &movie);
    EXPECT_EQ(button->parentTimeline(), &movie);
    // The drawn bounds are stored, not computed from what the states place.
    EXPECT_EQ(button->bounds(), Rect());
    button->setBounds(Rect(1, 2, 3, 4));
    EXPECT_EQ(button->bounds(), Rect(1, 2, 3, 4));

    // Buttons with actions are action tags of their timeline; those without are not.
    std::shared_ptr<SWFTag> withActions = parse(7, fromHex("0300 01050001000000 0600"), &movie);
    movie.addTag(withActions);
    movie.addTag(parse(7, fromHex("0300 01050001000000"), &movie));
    movie.addTag(parse(34, fromHex("0400 00 0000 0105000100 0004 00"), &movie));
    std::shared_ptr<SWFTag> withConditions = parse(34, fromHex("0400 00 0a00 0105000100 0004 00 0000 0800 0600"));
    movie.addTag(withConditions);
    EXPECT_EQ(movie.actionTags(), (SWFTimeline::Tags{withActions, withConditions}));
}

TEST(DefineButton, CorpusVectors) {
    for (const char *name : {"button1-state-up-reduced-height-action-play", "button2-state-up-reduced-height"}) {
        tagvectors::TagVector v = tagvectors::loadTagVector("define-button", name);
        auto button = parse(v.record.code, v.record.body.copyBytes());
        const auto &value = v.value;
        EXPECT_EQ(button->ID(), value["id"].get<int>()) << name;
        EXPECT_EQ(button->trackAsMenu(), value["track_as_menu"].get<bool>()) << name;
        ASSERT_EQ(button->buttonRecords().size(), value["records"].size()) << name;
        for (size_t i = 0; i < value["records"].size(); ++i) {
            const auto &expected = value["records"][i];
            const ButtonRecord &record = *button->buttonRecords()[i];
            EXPECT_EQ(record.buttonStateUp(), expected["state_up"].get<bool>());
            EXPECT_EQ(record.buttonStateOver(), expected["state_over"].get<bool>());
            EXPECT_EQ(record.buttonStateDown(), expected["state_down"].get<bool>());
            EXPECT_EQ(record.buttonStateHitTest(), expected["state_hit_test"].get<bool>());
            EXPECT_EQ(record.characterId(), expected["character_id"].get<int>());
            EXPECT_EQ(record.placeDepth(), expected["depth"].get<int>());
            const auto &m = expected["matrix"];
            const auto &t = record.transform().transformStruct();
            EXPECT_EQ(t.m11, m["scale_x"].get<float>() / 65536.0f);
            EXPECT_EQ(t.m22, m["scale_y"].get<float>() / 65536.0f);
            EXPECT_EQ(t.m12, m["rotate_skew0"].get<float>() / 65536.0f);
            EXPECT_EQ(t.m21, m["rotate_skew1"].get<float>() / 65536.0f);
            EXPECT_EQ(t.tX, m["translate_x"].get<float>() / 20.0f);
            EXPECT_EQ(t.tY, m["translate_y"].get<float>() / 20.0f);
            // The first kind carries no colour transform; the reference decodes one of identity for it.
            if (v.record.code == 34) {
                ASSERT_TRUE(record.colorTransform().has_value());
                EXPECT_TRUE(record.colorTransform()->isIdentity());
            } else {
                EXPECT_FALSE(record.colorTransform().has_value());
            }
            EXPECT_EQ(record.filterList(), nullptr);
            EXPECT_EQ(record.blendMode(), 0);
        }
        if (v.record.code == 7) {
            ASSERT_NE(scriptOf(*button), nullptr);
            EXPECT_EQ(toHex(scriptOf(*button)->dataRepresentation()),
                      toHex(fromHex(value["actions"][0]["actions"].get<std::string>())));
        } else {
            EXPECT_TRUE(value["actions"].empty());
            EXPECT_TRUE(conditionsOf(*button).empty());
        }
        // Written back as read: the reference writer differs only in giving an empty colour transform no bit
        // of value size, where ours gives one.
        EXPECT_EQ(toHex(button->dataRepresentation()), toHex(v.record.body.view())) << name;
    }
}

TEST(DefineButton, ActionsTakenAwayAreNotWrittenAndPutBackAreAgain) {
    const struct {
        int code;
        const char *body, *without;
    } cases[] = {
        {7, "0300 01050001000000 0600", "0300 01050001000000 00"},
        // Without conditions the action offset is 0.
        {34, "0400 00 0a00 0105000100 0004 00 0600 0800 0600 0000 0082 0700", "0400 00 0000 0105000100 0004 00"},
    };
    for (const auto &c : cases) {
        auto button = parse(c.code, c.body);
        DefineButton::Actions taken = button->takeActions();
        EXPECT_FALSE(button->hasActions()) << c.body;
        EXPECT_EQ(toHex(button->dataRepresentation()), toHex(fromHex(c.without)));
        // The first kind always ends with an action end flag, which reads back as an empty list.
        EXPECT_EQ(toHex(parse(c.code, button->dataRepresentation())->dataRepresentation()), toHex(fromHex(c.without)));
        button->setActions(std::move(taken));
        EXPECT_EQ(toHex(button->dataRepresentation()), toHex(fromHex(c.body)));
    }
}

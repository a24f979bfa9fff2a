/*
 * Reads placement and removal tags from hex bodies, checks their fields and checks that they write
 * back byte for byte. The table kBodies feeds two tests: one reads each body whole, the other cuts
 * it at every length. The tag code decides the layout of a body, and the movie version decides the
 * width of the event flags and how names are read, so parse takes both. Later tests compare corpus
 * vectors and follow a placement with damaged clip actions through loading, writing, reloading and
 * editing a movie.
 */
#include "model/MovieTestSupport.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionScript.h"

#include "support/TagVectors.h"

#include <gtest/gtest.h>

namespace {

// The reader is local, and many callers pass a temporary body, yet they go on using the placement
// afterwards. The placement must therefore not depend on either object staying alive.
std::unique_ptr<PlaceObject> parse(int code, int version, const Bytes &body) {
    SWFData data(body);
    return std::make_unique<PlaceObject>(code, version, data);
}

// Bodies that read without error and write back as `written` (the same bytes when empty).
struct BodyCase {
    // Code 4 has no flags and starts with the character, then the depth. Code 26 starts with one
    // flag byte and code 70 with two, followed by the depth. In "06 0100 0500 00", 06 is character
    // (02) plus matrix (04), then come depth 1, character 5 and a one-byte identity matrix. With
    // clip actions (80), event flags take four bytes in version 6 and two in version 5, which is
    // why the two such bodies differ in length.
    int code, version;
    const char *body, *written;
} kBodies[] = {
    {26, 6, "06 0100 0500 00", ""},                            // character 5 at depth 1, identity matrix
    {26, 6, "01 0200", ""},                                    // move at depth 2
    {4, 6, "0500 0100 00", ""},                                // no colour transform
    {4, 6, "0500 0100 00 6500804000", ""},                     // multipliers of 0.5
    {26, 6, "3e 0300 0700 00 8cae00 0080 6100", ""},           // colour transform, ratio, name
    {26, 6, "46 0300 0700 00 0500", ""},                       // clip depth
    {70, 8, "02 6e 0100 466f6f00 0700 03 01 01 ff0000ff", ""}, // class name, blend, cache, visible, background
    {70, 8, "00 04 0100", ""},                                 // cache flag without its byte at the end of the body
    {70, 8, "00 01 0100 01 01 00008000 00008000 28", ""},      // a filter list
    {70, 8, "00 80 0100", "00 00 0100"},                       // the reserved bit is written as 0
    {26, 6, "82 0100 0700 0000 00000200 00000200 05000000 0d 96000000 01000000 01000000 00 00000000", ""},
    {26, 5, "82 0100 0700 0000 0100 0100 01000000 00 0000", ""},
    {26, 5, "22 0100 0700 c3a900", ""}, // a name that is not ASCII in a version-5 movie
    {70, 5, "20 00 0100 c3a900", ""},
    {70, 5, "20 00 0100 4100", ""},
};

} // namespace

TEST(PlaceObject, BodiesRoundTrip) {
    for (const auto &c : kBodies) {
        Bytes body = fromHex(c.body);
        auto place = parse(c.code, c.version, body);
        // An empty `written` stands for the body itself. Both sides are compared as hex so that a
        // failure prints readable bytes.
        std::string expected = toHex(*c.written ? fromHex(c.written) : body);
        EXPECT_EQ(toHex(place->dataRepresentation()), expected) << c.code << " " << c.body;
    }
}

TEST(PlaceObject, FieldsReadFromBodies) {
    auto place = parse(26, 6, fromHex("06 0100 0500 00"));
    EXPECT_TRUE(place->placeFlagHasCharacter());
    EXPECT_TRUE(place->placeFlagHasMatrix());
    EXPECT_FALSE(place->placeFlagMove());
    EXPECT_EQ(place->characterId(), 5);
    EXPECT_EQ(place->depth(), 1);
    EXPECT_EQ(place->minimumFileFormat(), 3);

    auto move = parse(26, 6, fromHex("01 0200"));
    EXPECT_TRUE(move->placeFlagMove());
    EXPECT_FALSE(move->placeFlagHasCharacter());
    // Without the character flag the ID reads as -1, which keeps it apart from a real ID.
    EXPECT_EQ(move->characterId(), -1);
    EXPECT_EQ(move->depth(), 2);
    EXPECT_FALSE(move->transform().has_value());

    // 65 00 80 40 00 in bits is 0 (no add terms), 1 (multipliers), 1001 (9 bits each), then
    // 010000000 three times: 128 / 256 = 0.5 for red, green and blue. The last seven bits are
    // padding. This form has no alpha term, so the alpha multiplier stays 1.
    auto v1 = parse(4, 6, fromHex("0500 0100 00 6500804000"));
    ASSERT_TRUE(v1->colorTransform().has_value());
    EXPECT_EQ(v1->colorTransform()->rMult(), 0.5f);
    EXPECT_EQ(v1->colorTransform()->bMult(), 0.5f);
    EXPECT_EQ(v1->colorTransform()->aMult(), 1.0f);
    EXPECT_FALSE(parse(4, 6, fromHex("0500 0100 00"))->colorTransform().has_value());

    // The second flag byte, 6e, is 40 (background) + 20 (visible) + 08 (class name) + 04 (cache) +
    // 02 (blend). The class name comes straight after the depth, before the character ID.
    auto v3 = parse(70, 8, fromHex("02 6e 0100 466f6f00 0700 03 01 01 ff0000ff"));
    EXPECT_EQ(v3->className(), "Foo");
    EXPECT_EQ(v3->characterId(), 7);
    EXPECT_EQ(v3->blendMode(), 3);
    EXPECT_EQ(v3->bitmapCache(), 1);
    EXPECT_EQ(v3->visible(), 1);
    EXPECT_EQ(v3->backgroundColor(), Color::colorWithDeviceRed(1, 0, 0, 1));
    // The cache flag is set but the body ends before its byte. That reads as no value instead of
    // raising.
    EXPECT_FALSE(parse(70, 8, fromHex("00 04 0100"))->bitmapCache().has_value());

    // The bytes c3 a9 are é in UTF-8. In a version-5 movie the same bytes give no name at all,
    // though the round trip above still expects them to be written back.
    EXPECT_EQ(parse(26, 6, fromHex("22 0100 0700 c3a900"))->instanceName(), "\u00e9");
    EXPECT_FALSE(parse(26, 5, fromHex("22 0100 0700 c3a900"))->instanceName().has_value());
    auto v5 = parse(26, 6, fromHex("82 0100 0700 0000 00000200 00000200 05000000 0d 96000000 00000000"));
    // The four flag bytes 00 00 02 00 are little-endian, which gives 0x00020000.
    EXPECT_EQ(v5->allEventFlags(), 0x20000u);
    EXPECT_NE(v5->clipActions(), nullptr);
}

TEST(PlaceObject, EveryCutBodyRaisesUnlessItEndsWhereAFieldMayEnd) {
    // A cut body lacks a field its flags announce, so it raises; only the first kind may end after its matrix,
    // its colour transform being optional, and a cut inside clip actions keeps the fields before them. Either is
    // a placement that writes back as read.
    for (const auto &c : kBodies) {
        Bytes body = fromHex(c.body);
        // Starts from the empty body and stops one byte short of the whole one, which
        // BodiesRoundTrip covers.
        for (size_t n = 0; n < body.size(); n++) {
            SCOPED_TRACE(std::string(c.body) + " cut to " + std::to_string(n) + " bytes");
            Bytes cut(body.begin(), body.begin() + static_cast<long>(n));
            std::unique_ptr<PlaceObject> place;
            try {
                place = parse(c.code, c.version, cut);
            } catch (const RangeException &) {
                // RangeException is the expected outcome of most cuts. Another exception type is
                // not caught and fails the test.
                continue;
            }
            // For example, "0500 0100 00 6500804000" cut to 5 bytes ends right after its matrix
            // and reads as a placement without a colour transform. Cut to 6 bytes, the transform
            // has begun and must raise.
            if (c.code == 4)
                EXPECT_FALSE(place->colorTransform());
            else
                EXPECT_TRUE(place->placeFlagHasClipActions());
            EXPECT_EQ(toHex(place->dataRepresentation()), toHex(cut));
        }
    }
}

// Each body ends inside a field that has to be there: one byte of a two-byte character ID, a name
// that runs to the end without its 0, a list of two filters that stops within the first, and a
// code 4 body with a character but no depth.
TEST(PlaceObject, DamagedBodiesRaise) {
    struct Case {
        int code, version;
        const char *body;
    } cases[] = {
        {26, 6, "06 0100 05"},                // character cut short
        {26, 6, "20 0100 4142"},              // name without terminator
        {70, 8, "00 01 0100 02 01 00008000"}, // filter list cut short
        {4, 6, "0500"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(parse(c.code, c.version, fromHex(c.body)), RangeException) << c.body;
}

// The kinds nest: a placement of code 70 also counts as 26 and 4, and one of code 26 also as 4,
// but not the other way round. Code that asks for kind 4 therefore gets all three.
TEST(PlaceObject, KindsAndPlacementsMadeInCode) {
    struct Case {
        int code;
        bool is4, is26, is70;
    } cases[] = {{4, true, false, false}, {26, true, true, false}, {70, true, true, true}};
    for (const auto &c : cases) {
        PlaceObject p(c.code, 6);
        EXPECT_EQ(p.isKindOfType(4), c.is4);
        EXPECT_EQ(p.isKindOfType(26), c.is26);
        EXPECT_EQ(p.isKindOfType(70), c.is70);
        EXPECT_FALSE(p.isKindOfType(5));
        // A placement made in code starts with character 0, unlike one read from a body that names
        // no character, which has -1.
        EXPECT_EQ(p.characterId(), 0);
    }
    // Removals nest in the same way, 28 counting as 5, and kind 5 never matches a placement.
    RemoveObject r5(5, 6), r28(28, 6);
    EXPECT_TRUE(r5.isKindOfType(5));
    EXPECT_FALSE(r5.isKindOfType(28));
    EXPECT_TRUE(r28.isKindOfType(5));
    EXPECT_TRUE(r28.isKindOfType(28));
}

TEST(RemoveObject, BodiesRoundTripAndNameNoCharacter) {
    struct Case {
        int code;
        const char *body;
    } cases[] = {{5, "0700 0300"}, {28, "0300"}};
    for (const auto &c : cases) {
        Bytes body = fromHex(c.body);
        SWFData data(body);
        RemoveObject r(c.code, 6, data);
        EXPECT_EQ(r.depth(), 3);
        // The code 5 body does carry a character, 7, before its depth. The tag still answers -1,
        // but it has to keep the 7, since the body is expected back unchanged.
        EXPECT_EQ(r.characterId(), -1);
        EXPECT_EQ(toHex(r.dataRepresentation()), toHex(body));
    }
    EXPECT_EQ(RemoveObject::emptyRemoval()->type(), 28);
    EXPECT_EQ(RemoveObject::emptyRemoval()->characterId(), -1);
}

TEST(PlaceObject, CorpusVectors) {
    for (const char *name : {"po1-with-color-transform", "po2-place-id-1", "po2-swf5", "po3-update-depth-1"}) {
        auto [input, record, value] = tagvectors::loadTagVector("place-object", name);
        // The version has to match the vector, because it sets the width of the event flags. The
        // name is compared through std::string, since == on two char pointers would compare
        // addresses.
        auto place = parse(record.code, name == std::string("po2-swf5") ? 5 : 8, record.body.copyBytes());

        EXPECT_EQ(place->depth(), value["depth"]) << name;
        EXPECT_EQ(place->characterId(), value.value("character_id", -1)) << name;
        // Code 4 has no move flag in its body, so there is nothing to compare for it.
        if (place->type() != 4) {
            EXPECT_EQ(place->placeFlagMove(), value["is_update"]) << name;
        }
        const auto &m = value["matrix"];
        ASSERT_TRUE(place->transform().has_value()) << name;
        const auto &t = place->transform()->transformStruct();
        EXPECT_FLOAT_EQ(t.m11, m["scale_x"].get<float>() / 65536) << name;
        EXPECT_FLOAT_EQ(t.m12, m["rotate_skew0"].get<float>() / 65536) << name;
        EXPECT_FLOAT_EQ(t.m22, m["scale_y"].get<float>() / 65536) << name;
        EXPECT_FLOAT_EQ(t.tX, m["translate_x"].get<float>() / 20) << name;
        EXPECT_FLOAT_EQ(t.tY, m["translate_y"].get<float>() / 20) << name;
        if (value.contains("color_transform")) {
            const auto &c = value["color_transform"];
            ASSERT_TRUE(place->colorTransform().has_value());
            // Add terms are compared as plain integers, while multipliers are 8.8 fixed point,
            // where 256 is 1.
            EXPECT_EQ(place->colorTransform()->rAdd(), c["red_add"]);
            EXPECT_EQ(place->colorTransform()->bAdd(), c["blue_add"]);
            EXPECT_EQ(place->colorTransform()->rMult(), c["red_mult"].get<float>() / 256);
        }
        if (value.contains("filters")) {
            ASSERT_NE(place->filterList(), nullptr);
            // The cast is to a reference, so a filter of another class throws std::bad_cast and
            // fails the test instead of giving a null pointer.
            const auto &filter = dynamic_cast<const ColorMatrixFilter &>(*(*place->filterList()->filters())[0]);
            for (int i = 0; i < 20; i++)
                EXPECT_EQ(filter.matrix()[i], value["filters"][0]["matrix"][i].get<float>());
        }
        if (value.contains("clip_actions")) {
            EXPECT_EQ(place->allEventFlags(), 1u);
            // Has to stop the test when the script is empty, because the next line reads its first
            // element.
            ASSERT_FALSE(place->clipActions()->scriptArray().empty());
            EXPECT_EQ(place->clipActions()->scriptArray()[0], "onClipEvent (load) {");
        }

        SWFMutableData out;
        place->appendToData(out);
        // The vectors' output.bytes are another writer's canonical form (smallest bit counts, version 1 where it
        // fits); ours writes back what it read.
        EXPECT_EQ(toHex(out.data()), toHex(input)) << name;
    }
}

// In the last line of the body the key press record has flags 0x20000 and length 0, so there is no
// room for its key code. The handler before it is complete: flags 1 (load), length 2, then the
// bytes 07 00, which show as stop().
TEST(PlaceObject, ClipActionsThatDoNotReadCostNothingElse) {
    // Character 1 at depth 1 named "patch1"; a load handler that reads whole, then a key press that lacks its key.
    const Bytes body = fromHex("a2 0100 0100 70617463683100 0000 01000200"
                               "01000000 02000000 0700"
                               "00000200 00000000 00000000");
    auto movie = loadMovie({emptySprite(1), {26, body}, kShowFrame, kEnd});
    ZezazLayer *layer = movie->layerAtDepth(1);
    ASSERT_EQ(movie->layerCount(), 1u);
    ASSERT_EQ(layer->frames().size(), 1u);
    auto *place = dynamic_cast<PlaceObject *>(layer->frames()[0]->object().get());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->instanceName(), "patch1");
    EXPECT_EQ(place->characterId(), 1);
    ASSERT_NE(place->clipActions(), nullptr);
    // The handler that read before the damage is kept and shown.
    EXPECT_EQ(place->clipActions()->scriptArray(),
              (std::vector<std::string>{"onClipEvent (load) {", "   stop();", "}"}));
    EXPECT_EQ(movie->actionTags().size(), 1u);

    Bytes written = movie->dataRepresentationForTimeline(0);
    auto again = loadMovie(written);
    // Tag 0 is the sprite, so the placement is tag 1.
    auto *reread = dynamic_cast<PlaceObject *>(again->tags()[1].get());
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(toHex(reread->dataRepresentation()), toHex(body)) << "written back byte for byte";

    // Damaged blocks keep the placement and its bytes too.
    for (const char *damaged : {
             "82 0100 0700 0000 00000000 01000000 05000000 00",   // record longer than the block
             "82 0100 0700 0000 00000000 01000000 00000000",      // no end flag
             "82 0100 0700 0000 00000200 00000200 00000000 0000", // key code outside its record
             "82 0100 0700 00",                                   // event flags cut short
         }) {
        auto kept = parse(26, 6, fromHex(damaged));
        EXPECT_EQ(kept->characterId(), 7) << damaged;
        EXPECT_NE(kept->clipActions(), nullptr) << damaged;
        EXPECT_EQ(toHex(kept->dataRepresentation()), toHex(fromHex(damaged)));
        // Version 5 has two-byte event flags, but clip actions that did not read cannot be laid
        // out anew, so the bytes come back as they were.
        EXPECT_EQ(toHex(kept->dataRepresentationForVersion(5)), toHex(fromHex(damaged))) << "in any layout";
    }

    // An edit writes the fields anew, with the clip actions still as read.
    place->setInstanceName("p");
    // The name "patch1" with its 0 ends at offset 12: one flag byte, two of depth, two of
    // character and seven of name. The expected bytes are thus a new start with the name 70 00,
    // then everything from offset 12 on as it was read.
    EXPECT_EQ(toHex(place->dataRepresentation()),
              toHex(concat({fromHex("a2 0100 0100 7000"), Bytes(body.begin() + 12, body.end())})));
}

/*
 * Tests the last stage of a listing, from text templates to indented lines. Records and labels
 * fill a format with the text of script objects, while ActionScript collects statements through
 * add or parse and splits and indents them when scriptArray or script is called. That first
 * request fixes the listing, so statements have to be added before it.
 */
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionScript.h"
#include "script/actions/Block.h"
#include "script/actions/Label.h"
#include "script/actions/PushObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Namespace-wide, so it outlives the records and labels that receive its nodes.
NodeArena arena;

ScriptObjectPtr text(const std::string &value) {
    return arena.make<PushObject>(value, PushObject::RawText);
}

TEST(Template, Rendering) {
    struct Case {
        std::string format;
        std::vector<std::string> objects;
        std::string expected;
    };
    // Missing objects print as UNDEFINED, but with no objects at all the format is left untouched;
    // surplus objects are ignored. In "%%%%@" the last percent sign belongs to the placeholder,
    // and of the three left over one pair shrinks to a single sign, giving "%%a".
    const std::vector<Case> cases = {
        {"%@ + %@", {"a"}, "a + UNDEFINED"},
        {"trace(%@);", {}, "trace(%@);"},
        {"trace(%@);", {"x"}, "trace(x);"},
        {"%@ %% %@", {"a", "b"}, "a % b"},
        {"%@", {"a", "b"}, "a"},
        // A placeholder is found as it stands, even after a percent sign.
        {"%%@;", {"a"}, "%a;"},
        {"%%%@", {"a"}, "%a"},
        {"%%%%@", {"a"}, "%%a"},
        {"%@ %%@ %@", {"a"}, "a %UNDEFINED UNDEFINED"},
    };
    for (const auto &c : cases) {
        ActionRecord record(ActionCode::Add, 0, PayloadReader());
        std::vector<ScriptObjectPtr> objects;
        for (const auto &object : c.objects)
            objects.push_back(text(object));
        record.setFormat(c.format, objects);
        EXPECT_EQ(record.stringValue(), c.expected) << c.format;
    }
    ActionRecord bare(ActionCode::Stop, 0, PayloadReader());
    EXPECT_EQ(bare.stringValue(), "");
    // A label leaves placeholders beyond its objects as they stand, the "%%" rule still applying.
    Label label(1, 0, 0);
    label.setFormat("%@ %%@ %@", {text("a")});
    EXPECT_EQ(label.stringValue(), "a %@ %@");
}

TEST(Template, StringValuesAndDestring) {
    auto value = PushObject::pushObjectWithObject(std::string("a\"b"), PushObject::String);
    EXPECT_EQ(value->stringValue(), R"("a\"b")");
    // This removes the surrounding quotes only; the escape before the inner quote stays.
    value->destring();
    EXPECT_EQ(value->stringValue(), R"(a\"b)");
    EXPECT_EQ(PushObject::escape("\\n\b\f\n\r\t"), R"(\\n\b\f\n\r\t)");
}

TEST(Output, IndentationByLine) {
    struct Case {
        std::vector<std::string> statements;
        std::vector<std::string> lines;
    };
    // Case labels stand at the level of their switch, with the statements one step deeper. A stray
    // closing brace still counts: the later "x {" merely brings the depth back to zero, so "y;"
    // stays at the margin.
    const std::vector<Case> cases = {
        {{"if (a) {", "b();", "}"}, {"if (a) {", "   b();", "}"}},
        {{"function f() {\nx = 1;\n}"}, {"function f() {", "   x = 1;", "}"}},
        {{"switch (x) {", "case 1 :", "f();", "break;", "default :", "g();", "}"},
         {"switch (x) {", "case 1 :", "   f();", "   break;", "default :", "   g();", "}"}},
        {{"}", "a;", "x {", "y;"}, {"}", "a;", "x {", "y;"}},
        {{"a\n"}, {"a", ""}},
    };
    for (const auto &c : cases) {
        ActionScript script(6);
        for (const auto &statement : c.statements)
            script.add(statement);
        EXPECT_EQ(script.scriptArray(), c.lines);
    }
}

TEST(Output, ListingIsKeptOnceAsked) {
    ActionScript script(6);
    SWFData data(Bytes{0x07, 0x00});
    script.parse(data);
    EXPECT_EQ(script.script(), "stop();\n");
    script.add("later();");
    EXPECT_EQ(script.scriptArray(), std::vector<std::string>{"stop();"});
}

TEST(Output, InitActionFrame) {
    ActionScript script(6);
    // The line break inside each marker is what yields the empty lines around the body, and the
    // order of add, parse and add is the order of the listing.
    script.add(PushObject::pushObjectWithObject(std::string("#initclip\n"), PushObject::RawText));
    SWFData data(Bytes{0x07, 0x00});
    script.parse(data);
    script.add(PushObject::pushObjectWithObject(std::string("\n#endinitclip"), PushObject::RawText));
    EXPECT_THAT(script.scriptArray(), testing::ElementsAre("#initclip", "", "stop();", "", "#endinitclip"));
}

TEST(EventHeaders, Buttons) {
    struct Case {
        int flags;
        std::string header;
    };
    // A key code sits above the nine event bits: 65 << 9 is 0x8200, the letter A, and adding 0x100
    // puts dragOut before it. All nine bits together print seven names, because no name is
    // repeated.
    const std::vector<Case> cases = {
        {0x08, "on (release) {"},
        {0x0C, "on (press, release) {"},
        {0x1FF, "on (press, release, releaseOutside, rollOver, rollOut, dragOver, dragOut) {"},
        {0x8200, "on (keyPress \"A\") {"},
        {0x8300, "on (dragOut, keyPress \"A\") {"},
        {(13 << 9), "on (keyPress \"<Enter>\") {"},
    };
    for (const auto &c : cases) {
        ActionScript script(6);
        SWFData data(Bytes{0x07, 0x00});
        script.loadDataRepresentation(data);
        script.onButtonEvent(c.flags);
        script.decompile();
        EXPECT_THAT(script.scriptArray(), testing::ElementsAre(c.header, "   stop();", "}")) << c.flags;
    }
}

} // namespace

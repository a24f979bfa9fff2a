#include "Assembler.h"

#include "TestBytes.h"
#include "model/SWFMovie.h"
#include "script/actions/ActionScript.h"
#include "support/ActionLists.h"
#include "support/ListingCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

size_t listingSize(ActionScript &script) {
    size_t size = 0;
    for (const auto &line : script.scriptArray())
        size += line.size() + 1;
    return size;
}

TEST(HostileActions, DuplicatedOperandsRenderWithinTheCap) {
    std::string program = R"(push "x")";
    for (int i = 0; i < 40; ++i)
        program += "; dup; add2";
    program += "; trace";
    SWFData data(assemble(program));
    ActionScript script(6);
    script.parse(data);
    ASSERT_EQ(script.scriptArray().size(), 1u);
    EXPECT_LE(listingSize(script), 2u * 1024 * 1024);
}

TEST(HostileActions, DeepNestingAndHugeCountsStayBounded) {
    struct Case {
        const char *what;
        std::string program;
    };
    std::string nots = R"(push "x")";
    for (int i = 0; i < 20000; ++i)
        nots += "; not";
    nots += "; trace";
    const std::vector<Case> cases = {
        {"nested nots", nots},
        {"array of 2^31", "push 2147483647; initArray; trace"},
        {"object of 2^31", "push 1 2 2147483647; initObject; trace"},
        {"call with 2^31 arguments", R"(push 2147483647 "f"; callFunction; trace)"},
        {"implements 2^31", R"(push 2147483647 "C"; implementsOp)"},
    };
    for (const auto &c : cases) {
        SWFData data(assemble(c.program));
        ActionScript script(6);
        script.parse(data);
        EXPECT_LE(listingSize(script), 2u * 1024 * 1024) << c.what;
    }
}

TEST(HostileActions, UnresolvedJumpsLeaveTheRestOfTheScript) {
    // Thousands of forward jumps that no rule resolves, each met again by every later arrival, until the
    // matching runs out of steps: every statement still prints, and one line says where structuring stopped.
    constexpr int count = 4000;
    std::string program;
    for (int i = 0; i < count; ++i)
        program.append(R"(push "s)")
            .append(std::to_string(i))
            .append(R"("; trace; jump e)")
            .append(std::to_string(i % 7))
            .append("; ");
    for (int i = 0; i < 7; ++i)
        program.append("e").append(std::to_string(i)).append(":; push 1; ");
    program += "stop; end";
    SWFData data(assemble(program));
    ActionScript script(6);
    script.parse(data);
    const auto &lines = script.scriptArray();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "stop();");
    const std::string text = script.script();
    for (int i = 0; i < count; ++i)
        EXPECT_NE(text.find("trace(\"s" + std::to_string(i) + "\");"), std::string::npos) << i;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &line) { return line.starts_with("// Structuring stops here"); }),
              1);
}

// Parses the bytes as frame actions: nothing may leave, damaged bytes end up as a comment in the listing, and the
// listing ends back at the left margin within the cap.
std::vector<std::string> parseHostile(const Bytes &bytes, int version) {
    SWFData data(bytes);
    ActionScript script(version);
    script.parse(data);
    (void)script.dataRepresentation();
    EXPECT_LE(listingSize(script), 2u * 1024 * 1024);
    return script.scriptArray();
}

TEST(HostileActions, TruncatedProgramsGiveWholeListings) {
    const Bytes program = assemble(R"(constantPool "a" "b"; push c0 1 2.5 0.5f r1; defineFunction2 "f" 3 7 1:"p" e;
        push r1; storeRegister 2; pop; e:; defineFunction "g" "q" f; push "q"; getVariable; return; f:;
        try 7 t c c r3; t:; push "o"; getVariable; with w; push 1 "m"; getMember; w:; c:;
        getURL "u" "t"; gotoLabel "l"; setTarget "mc"; waitForFrame 2 1; push 1 2; less2; if top; top:; end)");
    for (int version : {5, 6})
        for (size_t length = 0; length <= program.size(); ++length) {
            std::vector<std::string> lines =
                parseHostile(Bytes(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(length)), version);
            EXPECT_EQ(checkListing(lines), "") << "v" << version << ", " << length << " bytes";
        }
}

TEST(HostileActions, RandomBytesEndAtTheLeftMargin) {
    std::mt19937 random(20240229);
    // Opcodes weighted towards the ones with payloads and stack effects, so that the walk goes deep.
    const uint8_t interesting[] = {0x96, 0x99, 0x9D, 0x4C, 0x47, 0x12, 0x87, 0x8E, 0x9B, 0x8F, 0x94, 0x88,
                                   0x3D, 0x52, 0x42, 0x43, 0x4E, 0x4F, 0x1C, 0x1D, 0x17, 0x8A, 0x8D, 0x00};
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes(random() % 200);
        for (auto &byte : bytes)
            byte = random() % 3 == 0 ? interesting[random() % std::size(interesting)] : static_cast<uint8_t>(random());
        std::vector<std::string> lines = parseHostile(bytes, round % 2 ? 6 : 5);
        EXPECT_TRUE(lines.empty() || !lines.back().starts_with(" ")) << toHex(bytes);
    }
}

// Movies whose byte code makes nodes refer to each other in a loop: the load frees them all (the suite runs
// with leak detection) and every list still gives a whole listing.
TEST(HostileActions, MoviesWithCyclicNodesLoadAndFree) {
    for (const char *name : {"cycle-1.swf", "cycle-2.swf"}) {
        Bytes bytes = readFileBytes(std::filesystem::path(CORPUS_DIR) / "hostile" / "leaks" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        SWFMovie movie(-1, -1);
        ASSERT_TRUE(movie.loadData(bytes, true)) << name;
        int lists = 0;
        forEachActionList(movie, [&](const SWFTag &, const std::string &where, ActionScript &script) {
            ++lists;
            EXPECT_EQ(checkListing(script.scriptArray()), "") << name << " " << where;
        });
        EXPECT_GT(lists, 0) << name;
    }
}

} // namespace

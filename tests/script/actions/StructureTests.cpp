#include "Assembler.h"
#include "ListingCase.h"

#include "script/actions/ActionScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// An If jumps when its value holds, so the code after it runs under the opposite condition. With
// less2 and no Not, a < b jumps and the body is listed under a >= b. For a || b, Dup keeps a
// second copy of a: when a holds, the jump leaves that copy as the result, otherwise Pop drops it
// and b takes its place. A Not between Dup and If turns the same shape into a && b.
TEST(Structure, Conditionals) {
    // In the case with 1 and 2, "x" is pushed first and waits under both branches. Each branch
    // leaves one value and no statement, so the setVariable after the join takes whichever was
    // chosen, and the whole becomes one assignment with a conditional expression.
    expectListings({
        {6, R"(push "a"; getVariable; not; if e; stop; e:; end)", {"if (a) {", "   stop();", "}"}},
        // Without a Not the If skips the body when its value holds: the body runs when it does not.
        {6, R"(push "a"; getVariable; if e; stop; e:; end)", {"if (!a) {", "   stop();", "}"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; less2; if e; stop; e:; end)",
         {"if (a >= b) {", "   stop();", "}"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; less2; not; if e; stop; e:; end)",
         {"if (a < b) {", "   stop();", "}"}},
        {6,
         R"(push "a"; getVariable; not; if l; stop; jump e; l:; play; e:; end)",
         {"if (a) {", "   stop();", "} else {", "   play();", "}"}},
        {6,
         R"(push "x" "a"; getVariable; not; if l; push 1; jump e; l:; push 2; e:; setVariable; end)",
         {"x = (a) ? 1 : 2;"}},
        {6,
         R"(push "a"; getVariable; not; if e; push "b"; getVariable; not; if e; stop; e:; end)",
         {"if (a) {", "   if (b) {", "      stop();", "   }", "}"}},
        {6, R"(push "a"; getVariable; dup; if e; pop; push "b"; getVariable; e:; trace)", {"trace(a || b);"}},
        // An or chain of strict equalities is a condition, not a switch.
        {6,
         R"(push "v"; getVariable; push undefined; strictEquals; dup; if a; pop; push "v"; getVariable; push null;
              strictEquals; a:; not; if e; push "x"; trace; e:; push 0 "f"; callFunction; pop; end)",
         {"if (v === undefined || v === null) {", "   trace(\"x\");", "}", "f();"}},
        // Two ors that branch to one label; the statement after the chain keeps its Pop.
        {6,
         R"(push "a"; getVariable; dup; if e; pop; push "b"; getVariable; dup; if e; pop; push "c"; getVariable; e:;
              trace; push 0 "f"; callFunction; pop)",
         {"trace(a || (b || c));", "f();"}},
        {6, R"(push "a"; getVariable; dup; not; if e; pop; push "b"; getVariable; e:; trace)", {"trace(a && b);"}},
        {6,
         R"(push "a"; getVariable; dup; if e; pop; push "b"; getVariable; dup; not; if e; pop; push "c";
              getVariable; e:; trace)",
         {"trace(a || (b && c));"}},
        // A jump over a pushed value disappears; over a pushed undefined the value goes too.
        {6, "jump e; push 1; e:; trace", {"trace(1);"}},
        {6, "jump e; push undefined; e:; trace", {"trace(EMPTY);"}},
        // A strict equality under a Not is a plain if, not a switch.
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; strictEquals; not; if e; stop; e:; end)",
         {"if (a === b) {", "   stop();", "}"}},
        {5,
         R"(push "a"; getVariable; push "b"; getVariable; strictEquals; not; if e; stop; e:; end)",
         {"if (a === b) {", "   stop();", "}"}},
        // An if/else that branches on the equality itself runs a statement before its second branch, and a
        // conditional expression leaves a value: neither is a switch.
        {6,
         R"(push "p"; getVariable; push "a"; getVariable; strictEquals; if t; push "fail"; trace; jump e; t:;
              push "pass"; trace; e:; end)",
         {"if (p !== a) {", "   trace(\"fail\");", "} else {", "   trace(\"pass\");", "}"}},
        {6,
         R"(push "s" "x"; getVariable; push 6; strictEquals; if t; push "NO"; jump e; t:; push "YES"; e:; add2;
              trace)",
         {"trace(\"s\" + ((x === 6) ? \"YES\" : \"NO\"));"}},
    });
}

// A loop shows as a branch back to top. When the backward branch is the If itself, the test comes
// last and gives a do while, and its condition is kept as it stands because a taken If means
// another round. When a plain jump goes back and an If at the top leaves, it is a while with the
// condition turned round. A jump to the loop's exit label from inside an if is a break.
TEST(Structure, Loops) {
    // The counting loop becomes a for because setVariable sets i just before the test and the same
    // i is incremented just before the jump back. Started with defineLocal, the same count stays a
    // var line and a while. In the enumerate2 case each name goes through register 0 and a null
    // ends the loop, which is why the loop variable is v0.
    expectListings({
        {6, R"(top:; stop; push "c"; getVariable; if top; end)", {"do {", "   stop();", "} while (c);"}},
        {6, R"(top:; stop; push "c"; getVariable; not; if top; end)", {"do {", "   stop();", "} while (!c);"}},
        {6, R"(top:; push "c"; getVariable; not; if e; stop; jump top; e:; end)", {"while (c) {", "   stop();", "}"}},
        {6, "top:; push false; if e; stop; jump top; e:; end", {"while (true) {", "   stop();", "}"}},
        {6,
         R"(push "i" 0; setVariable; top:; push "i"; getVariable; push 10; less2; not; if e;
              push "i"; getVariable; trace; push "i" "i"; getVariable; increment; setVariable; jump top; e:; end)",
         {"for (i = 0; i < 10; i++) {", "   trace(i);", "}"}},
        {6,
         R"(push "i" 0; defineLocal; top:; push "i"; getVariable; push 10; less2; not; if e;
              push "i" "i"; getVariable; increment; setVariable; jump top; e:; end)",
         {"var i = 0;", "while (i < 10) {", "   i++;", "}"}},
        {6,
         R"(push "obj"; getVariable; enumerate2; top:; storeRegister 0; push null; equals2; if e;
              push r0; push "k"; swap; setVariable; push "k"; getVariable; trace; jump top; e:; end)",
         {"for (v0 in obj) {", "   k = v0;", "   trace(k);", "}"}},
        {6,
         R"(top:; push "a"; getVariable; not; if e; push "b"; getVariable; not; if c; jump e; c:; stop; jump top;
              e:; end)",
         {"while (a) {", "   if (b) {", "      break;", "   }", "   stop();", "}"}},
    });
}

// A switch is a run of strict equalities whose Ifs jump forward to the case bodies, closed by a
// plain jump for when none matched. That last jump decides the default: aimed at code, it lists
// that code; aimed at the end, it leaves an empty default.
TEST(Structure, Switch) {
    // In the first case stop is followed by a jump to e, which is listed as break. The code at b
    // has no such jump and runs on into d, so case 2 has no break and falls through into default.
    // The value is kept in register 0 for the second comparison, hence the var v0 line ahead of
    // the switch.
    expectListings({
        {6,
         R"(push "x"; getVariable; storeRegister 0; push 1; strictEquals; if a; push r0; push 2; strictEquals;
              if b; jump d; a:; stop; jump e; b:; play; d:; nextFrame; e:; end)",
         {"var v0 = x;", "switch (x) {", "case 1 :", "   stop();", "   break;", "case 2 :", "   play();",
          "default :", "   nextFrame();", "}"}},
        // Two cases that share their code each keep their value.
        {6,
         R"(push "x"; getVariable; storeRegister 0; push 1; strictEquals; if a; push r0; push 2; strictEquals;
              if a; jump e; a:; stop; e:; end)",
         {"var v0 = x;", "switch (x) {", "case 1 :", "case 2 :", "   stop();", "default :", "}"}},
        {6,
         R"(push "x"; getVariable; typeOf; push "a"; strictEquals; if a; jump e; a:; stop; e:; end)",
         {"switch (x) {", "case \"a\" :", "   stop();", "default :", "}"}},
    });
}

// The label given to a function or with names the end of its body. The three labels of a try end
// its body, its catch and its finally in that order, so two equal labels mean that the later part
// is empty.
TEST(Structure, FunctionsWithAndTry) {
    // Traces come out in reverse of the pushes, since each takes the top of the stack: r1 r2 r3
    // print as v3, x, this. There parameter x lives in register 2, while r1 outside the function
    // is just v1. The waitForFrame cases count one action as the body, so play is inside and stop
    // is not. Its frame number is listed one higher, 4 as 5, whereas waitForFrame2 takes 3 from
    // the stack and lists it unchanged.
    expectListings({
        {6,
         R"(defineFunction "f" "a" "b" e; push "a"; getVariable; return; e:; end)",
         {"function f(a, b) {", "   return a;", "}"}},
        {6, R"(defineFunction "f" e; e:; end)", {"function f() {}"}},
        {6, R"(push "g"; defineFunction "" e; e:; setVariable; end)", {"g = function () {};"}},
        // An anonymous function is a value wherever it goes; a named one only defines.
        {6,
         R"(push "valueOf"; defineFunction "" e; push 1; return; e:; push 1; initObject; trace)",
         {"trace({valueOf: function () {", "   return 1;", "}});"}},
        {6, R"(defineFunction "f" e; e:; push 0 "f"; callFunction; pop)", {"function f() {}", "f();"}},
        // A body never takes the values that the code around it pushed.
        {6,
         R"(push "o"; getVariable; push "m"; defineFunction "" e; trace; dup; pop; e:; setMember)",
         {"o.m = function () {", "   trace(EMPTY);", "};", ""}},
        {6,
         R"(defineFunction2 "f" 3 1 2:"x" e; push r1 r2 r3; trace; trace; trace; e:; push r1; trace; end)",
         {"function f(x) {", "   trace(v3);", "   trace(x);", "   trace(this);", "}", "trace(v1);"}},
        {6,
         R"(defineFunction2 "f" 2 7 e; push r1 r2; trace; trace; e:; end)",
         {"function f() {", "   trace(v2);", "   trace(arguments);", "}"}},
        // Registers stay the function's own inside a try and after a nested function.
        // A try without clauses only runs its body, as one with an empty finally does.
        {7,
         R"(defineFunction2 "f" 3 1 2:"x" e; try 0 t t t "err"; push r1 r2; trace; trace; t:;
              defineFunction2 "g" 1 0 g; g:; push r1; trace; e:; end)",
         {"function f(x) {", "   try {", "      trace(x);", "      trace(this);", "   } finally {", "   }",
          "   function g() {}", "   trace(this);", "}"}},
        {7,
         R"(try 3 t c f "e"; stop; jump f; t:; push "e"; getVariable; trace; c:; play; f:; end)",
         {"try {", "   stop();", "} catch (e) {", "   trace(e);", "} finally {", "   play();", "}"}},
        {7,
         R"(try 5 t c c r2; stop; jump c; t:; push r2; trace; c:; end)",
         {"try {", "   stop();", "} catch (error) {", "   trace(error);", "}"}},
        // A try has the clauses its flags give, whatever jumps leave its body and its catch.
        {7,
         R"(try 5 t c c r0; push "t"; trace; jump c; t:; pop; push "e" r0; defineLocal; push "e"; getVariable;
              trace; jump c; c:; end)",
         {"try {", "   trace(\"t\");", "} catch (error) {", "   var e = error;", "   trace(e);", "}"}},
        {7,
         R"(try 7 t c f r0; push "t"; trace; jump c; t:; push r0; trace; jump c; c:; push "f"; trace; f:; end)",
         {"try {", "   trace(\"t\");", "} catch (error) {", "   trace(error);", "} finally {", "   trace(\"f\");",
          "}"}},
        {7,
         R"(push "v"; storeRegister 2; pop; try 5 t c c r0; push "error"; throw; t:; push r2; trace; c:; end)",
         {"var v2 = \"v\";", "try {", "   throw \"error\";", "} catch (error) {", "   trace(v2);", "}"}},
        {7,
         R"(try 1 t c c "e"; top:; push "a"; getVariable; not; if x; push "b"; getVariable; not; if n; jump x; n:;
              stop; jump top; x:; jump c; t:; play; c:; end)",
         {"try {", "   while (a) {", "      if (b) {", "         break;", "      }", "      stop();", "   }",
          "} catch (e) {", "   play();", "}"}},
        {7,
         R"(defineFunction "f" e; try 1 t t t "g"; push "try"; throw; jump t; t:; e:; end)",
         {"function f() {", "   try {", "      throw \"try\";", "   } catch (g) {", "   }", "}"}},
        // A function whose name is no identifier is the variable it defines.
        {6,
         R"(defineFunction "/:f1" e; push "a"; trace; e:; defineFunction "/:f2" g; g:; end)",
         {"set(\"/:f1\", function () {", "   trace(\"a\");", "});", "set(\"/:f2\", function () {});"}},
        {6,
         R"(defineFunction "f" e; push "o"; getVariable; with w; stop; w:; e:; end)",
         {"function f() {", "   with (o) {", "      stop();", "   }", "}"}},
        {5, "waitForFrame 4 1; play; stop", {"ifFrameLoaded(5) {", "   play();", "}", "stop();"}},
        {5, "push 3; waitForFrame2 1; play; stop", {"ifFrameLoaded(3) {", "   play();", "}", "stop();"}},
    });
}

// Each block opened in a listing must be closed even when the actions run out first. The frame
// test asks for nine actions and only play follows, and setTarget is never set back, yet both get
// their closing brace after the last statement.
TEST(Structure, NothingStaysOpen) {
    expectListings({
        // A body whose size reaches past the list, and a frame-loaded test past the end, close at the end.
        {6, "bytes 0x9B 8 0 0x66 0 1 0 0x61 0 0xFF 0; stop", {"function f(a) {", "   stop();", "}"}},
        {6,
         "bytes 0x9B 6 0 0x66 0 0 0 2 0; push 1; trace; stop",
         {"function f() {", "   trace(1);", "   stop();", "}"}},
        {5, "waitForFrame 1 9; play", {"ifFrameLoaded(2) {", "   play();", "}"}},
        {5, R"(setTarget "mc"; play)", {"tellTarget(\"mc\") {", "   play();", "}"}},
        // Bytes that cannot be read leave what was read and one comment.
        {6, "stop; bytes 0x96 0x05", {"stop();", "// The rest of these actions could not be read."}},
    });
}

// Several flags in one mask may be listed in two ways: 0x3 repeats the whole body under load and
// again under enterFrame, while 0x18000 names both mouse events in one header.
TEST(Structure, ClipEvents) {
    struct Case {
        uint32_t flags;
        // Zero except in the keyPress row, where 1 is listed as <Left>.
        int key;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {0x2, 0, {"onClipEvent (enterFrame) {", "   stop();", "}"}},
        {0x3, 0, {"onClipEvent (load) {", "   stop();", "}", "onClipEvent (enterFrame) {", "   stop();", "}"}},
        {0x200, 0, {"onClipEvent (initialize) {", "   stop();", "}"}},
        {0x40000, 0, {"onClipEvent (construct) {", "   stop();", "}"}},
        {0x20000, 1, {"on (keyPress \"<Left>\") {", "   stop();", "}"}},
        {0x400, 0, {"on (press) {", "   stop();", "}"}},
        {0x18000, 0, {"on (dragOut, dragOver) {", "   stop();", "}"}},
    };
    // A new script for each row, because lines gather in the script across calls to parse.
    for (const auto &c : cases) {
        ActionScript script(6);
        // The handler has to be opened before parse, or the statements would have no block to go
        // into.
        ASSERT_TRUE(script.clipEvent(c.flags, c.key));
        SWFData data(assemble("stop; end"));
        script.parse(data);
        // The mask is printed in decimal on a failure, so 0x200 shows as 512.
        EXPECT_EQ(script.scriptArray(), c.lines) << c.flags;
    }
    // With no flag set there is no event to name, and clipEvent answers false.
    ActionScript none(6);
    EXPECT_FALSE(none.clipEvent(0, 0));
}

// One script takes two handlers in turn. The first list leaves behind a pushed value and a jump
// that skips nothing; the If of the second must find its own end and condition, not pair with
// those leftovers.
TEST(Structure, ClipRecordsDoNotPairAcrossHandlers) {
    ActionScript script(6);
    ASSERT_TRUE(script.clipEvent(0x1, 0));
    SWFData first(assemble("push 1; jump e; e:; end"));
    script.parse(first);
    ASSERT_TRUE(script.clipEvent(0x2, 0));
    SWFData second(assemble(R"(push "a"; getVariable; not; if x; stop; x:; end)"));
    script.parse(second);
    // The two lines of bare indentation belong to the expected text, as ElementsAre checks the
    // number of lines too.
    EXPECT_THAT(script.scriptArray(),
                testing::ElementsAre("onClipEvent (load) {", "   ", "   ", "}", "onClipEvent (enterFrame) {",
                                     "   if (a) {", "      stop();", "   }", "}"));
}

// A list of some hundred kilobytes, as generated test suites hold: every statement is in its text, in order,
// inside its own if or else.
TEST(Structure, LongListsKeepEveryStatement) {
    constexpr int count = 4000;
    std::string program;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // For i = 7 this compares a with 7, branches to l7 when unequal, traces then7 or else7,
        // and joins at e7. The number in each label keeps it unique within the one long program.
        program += R"(push "a"; getVariable; push )" + n + "; equals2; not; if l" + n + R"(; push "then)" + n +
                   R"("; trace; jump e)" + n + "; l" + n + R"(:; push "else)" + n + R"("; trace; e)" + n + ":; ";
    }
    program += "end";
    SWFData data(assemble(program));
    // Keeps the test honest about size: 4000 blocks must average more than 25 bytes each.
    ASSERT_GT(data.length(), 100'000u);
    ActionScript script(6);
    script.parse(data);
    const auto &lines = script.scriptArray();
    // Runs on through the whole listing and is never reset, so a lost, repeated or swapped line
    // shows up at once.
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string expected[] = {"if (a == " + n + ") {", "   trace(\"then" + n + "\");", "} else {",
                                        "   trace(\"else" + n + "\");", "}"};
        for (const auto &line : expected) {
            // Stops the test before the index below could read past a listing that is too short.
            ASSERT_LT(at, lines.size()) << line;
            EXPECT_EQ(lines[at], line);
            ++at;
        }
    }
    // Nothing may follow the last block: 4000 blocks of five lines make 20000.
    EXPECT_EQ(at, lines.size());
}

} // namespace

/*
 * Each row pairs a player version and a small assembler program with the exact listing it must
 * give. expectListings assembles the program, parses it in a fresh ActionScript and compares the
 * whole vector of lines, so an extra, missing, reordered or differently indented line fails the
 * row. No state passes from one row to the next, and a mismatch doesn't stop the rows after it.
 * The version is part of the input, since some programs read differently at 5 and 6. Programs use
 * stack order: what is pushed last is taken first, which is the key to reading the expected text.
 */
#include "ListingCase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Frame numbers count from 0 in gotoFrame and from 1 in the listing, so gotoFrame 4 prints as 5,
// while gotoFrame2 takes its frame from the stack and prints it unchanged. One play directly after
// a gotoFrame is folded into it: "gotoFrame 4; play; play" gives gotoAndPlay(5) and a single
// play(). A stop after gotoLabel is not folded and keeps its own line. A setTarget block stays
// open until an empty target closes it, and a second empty target adds no further brace.
TEST(Decompile, TimelineStatements) {
    // Flag operands are read by bits. For getURL2 the low bits give the method, 1 for GET and 2
    // for POST, 0x40 makes it loadMovie and 0x80 loadVariables, so 0x41 is loadMovie with "GET".
    // Sprite depths are stored with 16384 added, which the listing takes off again: 16385 prints
    // as 1, d + 16384 as d, and a plain n as n - 16384. For startDrag the target is on top, then
    // the lock flag, then the flag that says whether four bounds lie below, so "1 2 3 4 1 0"
    // prints false, 1, 2, 3, 4.
    expectListings({
        {5, "stop; end", {"stop();"}},
        {5, "gotoFrame 0", {"gotoAndStop(1);"}},
        {5, "gotoFrame 0; play", {"gotoAndPlay(1);"}},
        {5, "gotoFrame 4; play; play", {"gotoAndPlay(5);", "play();"}},
        {5, R"(gotoLabel "intro"; stop)", {"gotoAndStop(\"intro\");", "stop();"}},
        {5,
         "nextFrame; prevFrame; toggleQuality; stopSounds; endDrag",
         {"nextFrame();", "prevFrame();", "toggleHighQuality();", "stopAllSounds();", "stopDrag();"}},
        {5, R"(getURL "a.swf" "_level1")", {"loadMovie(\"a.swf\", \"_level1\");"}},
        {5, R"(getURL "a.swf" "_level2")", {"getURL(\"a.swf\", \"_level2\");"}},
        {5, R"(getURL "a.swf" "")", {"getURL(\"a.swf\");"}},
        {5, R"(push "u"; getVariable; push "t"; getVariable; getURL2 2)", {"getURL(u, t, \"POST\");"}},
        {5, R"(push "u"; getVariable; push "t"; getVariable; getURL2 1)", {"getURL(u, t, \"GET\");"}},
        {5, R"(push "u"; getVariable; push "t"; getVariable; getURL2 0)", {"getURL(u, t);"}},
        {5, R"(push "u"; getVariable; push ""; getURL2 0x80)", {"loadVariables(u);"}},
        {5, R"(push "u"; getVariable; push ""; getURL2 0x41)", {"loadMovie(u, \"GET\");"}},
        {5,
         "push 5; gotoFrame2 0; push 5; gotoFrame2 1; push 5; gotoFrame2 2",
         {"gotoAndStop(5);", "gotoAndPlay(5);", "gotoAndStop(5);"}},
        {5, R"(setTarget "mc"; play; setTarget ""; setTarget "")", {"tellTarget(\"mc\") {", "   play();", "}"}},
        {5, R"(push "mc"; setTarget2; stop; push ""; setTarget2)", {"tellTarget(\"mc\") {", "   stop();", "}"}},
        {5,
         R"(push "mc" 0; getProperty; trace; push "" 13; getProperty; trace; push "mc" 22; getProperty; trace)",
         {"trace(mc._x);", "trace(_name);", "trace(mc.);"}},
        {5, R"(push "mc" "i"; getVariable; getProperty; trace)", {"trace(mc._x);"}},
        {5, R"(push "mc" 6 50; setProperty)", {"mc._alpha = 50;"}},
        {5,
         R"(push "a" "b" 16385; cloneSprite; push "a" "b" "d"; getVariable; push 16384; swap; add2; cloneSprite)",
         {"duplicateMovieClip(\"a\", \"b\", 1);", "duplicateMovieClip(\"a\", \"b\", d);"}},
        {5, R"(push "a" "b" "n"; getVariable; cloneSprite)", {"duplicateMovieClip(\"a\", \"b\", n - 16384);"}},
        {5, R"(push 0 1 "mc"; getVariable; startDrag)", {"startDrag(mc, true);"}},
        {5, R"(push 1 2 3 4 1 0 "mc"; getVariable; startDrag)", {"startDrag(mc, false, 1, 2, 3, 4);"}},
        {5,
         R"(push "x"; trace; push 10; random; trace; getTime; trace; push "f"; call; push "mc"; removeSprite)",
         {"trace(\"x\");", "trace(random(10));", "trace(getTimer());", "call(\"f\");", "removeMovieClip(\"mc\");"}},
    });
}

// Byte code holds no parentheses, so the listing must add them wherever the text would otherwise
// group differently from the stack. For a - (b - c) with 5, 3 and 1 the stack gives 3, while a - b
// - c would give 1. The left side needs none at equal precedence because these operators group to
// the left. The plus sign is not treated as associative, since it also joins strings: "s" + (1 +
// 2) is "s3" but "s" + 1 + 2 is "s12". Bitwise or has no such trouble and loses its parentheses.
TEST(Decompile, OperatorsAndPrecedence) {
    // Negation is recognised by the type of the pushed zero: a double 0.0 minus x prints as -x,
    // while an integer 0 stays 0 - x. A not directly over a comparison turns the operator round,
    // as less2 becomes >=, but over a compound condition it wraps the whole in !( ). It goes by
    // the node and not by its text, so the string "a<b" is only prefixed with an exclamation mark.
    // Operands missing from the stack print as EMPTY, one for each missing value, and the walk
    // goes on. The version 4 string operators print as words such as lt, ne and add.
    expectListings({
        {6, "push 1 2 3; multiply; add; trace", {"trace(1 + 2 * 3);"}},
        {6, "push 1 2; add; push 3; multiply; trace", {"trace((1 + 2) * 3);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; subtract; multiply; trace)",
         {"trace(a * (b - c));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; multiply; push "c"; getVariable; subtract; trace)",
         {"trace(a * b - c);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; subtract; push "c"; getVariable; subtract; trace)",
         {"trace(a - b - c);"}},
        // Equal precedence on the right keeps its parentheses unless the operator is associative.
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; subtract; subtract; trace)",
         {"trace(a - (b - c));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; divide; divide; trace)",
         {"trace(a / (b / c));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; add2; add2; trace)",
         {"trace(a + (b + c));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; bitOr; bitOr; trace)",
         {"trace(a | b | c);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; or; push "c"; getVariable; and; trace)",
         {"trace((a || b) && c);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; and; or; trace)",
         {"trace(a || b && c);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push 1 "f"; callFunction; add2; push "c";
              getVariable; multiply; trace)",
         {"trace((a + f(b)) * c);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; push "c"; getVariable; modulo; multiply; trace)",
         {"trace(a * (b % c));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; modulo; push "c"; getVariable; multiply; trace)",
         {"trace(a % b * c);"}},
        {6, R"(push "s" "a"; getVariable; push "b"; getVariable; add2; add2; trace)", {"trace(\"s\" + (a + b));"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; and; push "c"; getVariable; equals2; trace)",
         {"trace((a && b) == c);"}},
        {6, R"(push 0.0 "x"; getVariable; subtract; trace)", {"trace(-x);"}},
        {6, R"(push 0.0 "a"; getVariable; push "b"; getVariable; add2; subtract; trace)", {"trace(-(a + b));"}},
        {6, R"(push 0 "x"; getVariable; subtract; trace)", {"trace(0 - x);"}},
        {6, R"(push -5 "a"; getVariable; multiply; trace)", {"trace(-5 * a);"}},
        {6, "add; trace", {"trace(EMPTY + EMPTY);"}},
        // A comparison is what it computes unless an If consumes it.
        {6, R"(push "a"; getVariable; push "b"; getVariable; less2; trace)", {"trace(a < b);"}},
        {6, R"(push "x" "a"; getVariable; push "b"; getVariable; less2; setVariable)", {"x = a < b;"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; less2; push "c"; getVariable; or; trace)",
         {"trace(a < b || c);"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; less2; not; trace)", {"trace(a >= b);"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; equals2; not; trace)", {"trace(a != b);"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; strictEquals; not; trace)", {"trace(a !== b);"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; greater; not; trace)", {"trace(a <= b);"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; less2; push "c"; getVariable; and; not; trace)",
         {"trace(!(a < b && c));"}},
        {6, R"(push "done"; getVariable; not; trace)", {"trace(!done);"}},
        {6, R"(push "a<b"; not; trace)", {"trace(!\"a<b\");"}},
        {4,
         R"(push "a" "b"; stringLess; trace; push "a" "b"; stringGreater; trace; push "a" "b"; stringEquals; not;
              trace)",
         {"trace(\"a\" lt \"b\");", "trace(\"a\" gt \"b\");", "trace(\"a\" ne \"b\");"}},
        {4, R"(push "a" "b"; stringAdd; push "c"; stringAdd; trace)", {"trace(\"a\" add \"b\" add \"c\");"}},
        {6,
         R"(push "s" 1 2; stringExtract; trace; push "s"; stringLength; toInteger; asciiToChar; trace)",
         {"trace(substring(\"s\", 1, 2));", "trace(chr(int(length(\"s\"))));"}},
        {6, R"(push "a"; getVariable; typeOf; toNumber; toString; trace)", {"trace(String(Number(typeof(a))));"}},
        {6, R"(push "o"; getVariable; push "C"; getVariable; instanceOf; trace)", {"trace(o instanceof C);"}},
        {6, R"(push 1 2; bitLShift; push 3; bitURShift; push 4; bitXor; trace)", {"trace(1 << 2 >>> 3 ^ 4);"}},
        {6, R"(push "x"; dup; add2; trace)", {"trace(\"x\" + \"x\");"}},
        {6, R"(push "a" "b"; swap; subtract; trace)", {"trace(\"b\" - \"a\");"}},
    });
}

// A store becomes a compound assignment when the value's outermost operator has the target itself
// on its left, and for modulo it stays written out. In s = s + "a" + b the outer left operand is s
// + "a", so the line is left whole. With s - (b - c) the left operand is s, and the parentheses go
// because the right side of -= is evaluated as a unit. Adding or subtracting one shortens further
// to ++ or --, for variables, members and registers alike, provided the result goes back to where
// it came from.
TEST(Decompile, VariablesAndRegisters) {
    // Order matters when an incremented value goes to both a register and its variable. If c is 4,
    // "var v0 = c + 1" gives 5 and c++ then makes c 5; with the lines swapped v0 would become 6.
    // The two rows that trace after storing register 1 run the same program at versions 5 and 6
    // and expect a and EMPTY, so they need to stay a pair. Register 2 holding this is printed as
    // this where it is read. A target name that is computed instead of constant is written through
    // eval, and returning undefined prints a bare return.
    expectListings({
        {6, R"(push "x" "x"; getVariable; push 1; add2; setVariable)", {"x += 1;"}},
        {6, R"(push "x" "x"; getVariable; push 1; modulo; setVariable)", {"x = x % 1;"}},
        {6, R"(push "y" "x"; getVariable; push 1; add2; setVariable)", {"y = x + 1;"}},
        {6, R"(push "x" "x"; getVariable; push 2; multiply; setVariable)", {"x *= 2;"}},
        // Only the target itself as the left operand makes a compound assignment.
        {6,
         R"(push "s" "s"; getVariable; push "a"; add2; push "b"; getVariable; add2; setVariable)",
         {"s = s + \"a\" + b;"}},
        {6,
         R"(push "s" "s"; getVariable; push "b"; getVariable; push "c"; getVariable; subtract; subtract;
              setVariable)",
         {"s -= b - c;"}},
        {6, R"(push "x" "x"; getVariable; increment; setVariable)", {"x++;"}},
        // Increment computes the next value without storing it; only storing it back is "++".
        {6,
         R"(push "x"; getVariable; increment; trace; push "y" "x"; getVariable; decrement; setVariable)",
         {"trace(x + 1);", "y = x - 1;"}},
        {6,
         R"(push "c" "c"; getVariable; increment; storeRegister 0; setVariable; push r0; trace)",
         {"var v0 = c + 1;", "c++;", "trace(v0);"}},
        {6, "push r2; increment; storeRegister 2; pop", {"v2++;"}},
        {6,
         R"(push "o"; getVariable; push "x"; push "o"; getVariable; push "x"; getMember; decrement; setMember)",
         {"o.x--;"}},
        {6, R"(push "mouse" 5; setVariable; push "mice" 5; setVariable)", {"var mouse = 5;", "mice = 5;"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; stringAdd; push 5; setVariable)", {"eval(a add b) = 5;"}},
        {6, "setVariable", {"EMPTY = EMPTY;"}},
        {6, R"(push 0 "f"; callFunction; pop)", {"f();"}},
        {6, R"(push "v" 1; defineLocal; push "w"; defineLocal2)", {"var v = 1;", "var w;"}},
        {5, R"(push "a"; getVariable; storeRegister 1; pop; trace)", {"var v1 = a;", "trace(a);"}},
        {6, R"(push "a"; getVariable; storeRegister 1; pop; trace)", {"var v1 = a;", "trace(EMPTY);"}},
        {6,
         R"(push "a"; getVariable; storeRegister 3; pop; push "b"; getVariable; storeRegister 3; pop)",
         {"var v3 = a;", "v3 = b;"}},
        {6, R"(push 1.5; storeRegister 3; pop; push "b"; getVariable; storeRegister 3; pop)", {"v3 = 1.5;", "v3 = b;"}},
        {6, R"(push "this"; getVariable; storeRegister 2; pop; push r2; trace)", {"trace(this);"}},
        {6, "push null; storeRegister 2; pop; push r2; trace", {"trace(v2);"}},
        {6, R"(push "o"; getVariable; push "m"; delete; pop)", {"delete o.m;"}},
        {6, R"(push "o"; getVariable; push 3; delete; pop)", {"delete o[3];"}},
        {6, R"(push "o"; getVariable; push "my key"; delete; pop)", {"delete o[\"my key\"];"}},
        {6, R"(push "x"; delete2; pop)", {"delete x;"}},
        {6, "push undefined; return; push 1; return", {"return;", "return 1;"}},
        {6, R"(push "e"; getVariable; throw)", {"throw e;"}},
        {6,
         R"(push "obj"; enumerate; push "k" 0; setVariable; trace; push "z" 1; setVariable)",
         {"trace(k);", "z = 1;"}},
    });
}

// Arguments are pushed last first, then their count, then the name, so pushing b, a, 2 and "f"
// prints f(a, b). The same holds for arrays: "3 2 1 3" has the count 3 on top and lists 1, 2, 3.
// Object literals differ, since their pairs are pushed in reading order: with "a" 1 "b" 2 and the
// count 2, the pair on top is b, yet it must print last. A method name of undefined means that the
// object itself is called, which gives o().
TEST(Decompile, MembersAndCalls) {
    // A member is written with a dot when its name is an identifier and with brackets otherwise,
    // so 0 gives o[0] and "my key" keeps its quotes. The object before the dot gets parentheses
    // only where it binds more loosely than member access: (a + b).x needs them, f(a, b).x does
    // not. A call becomes a statement with its semicolon once a pop discards the result; without
    // the pop, o.addProperty() is printed as a bare expression. For o.x += 5 the object and name
    // are pushed twice, and both copies have to match. The extends row shows that it takes two
    // values and leaves "x" below them untouched.
    expectListings({
        {6, R"(push "b"; getVariable; push "a"; getVariable; push 2 "f"; callFunction; trace)", {"trace(f(a, b));"}},
        {6, R"(push "o"; getVariable; push "x"; getMember; trace)", {"trace(o.x);"}},
        {6, R"(push "o"; getVariable; push 0; getMember; trace)", {"trace(o[0]);"}},
        {6, R"(push "o"; getVariable; push "my key"; getMember; trace)", {"trace(o[\"my key\"]);"}},
        {6, R"(push "a"; getVariable; push "b"; getVariable; add2; push "x"; getMember; trace)", {"trace((a + b).x);"}},
        {6, R"(push 0 "o"; getVariable; push undefined; callMethod; pop)", {"o();"}},
        {6, R"(push 0 "o"; getVariable; push "toString"; callMethod; pop)", {"o.toString();"}},
        {6, R"(push 0 "o"; getVariable; push "addProperty"; callMethod)", {"o.addProperty()"}},
        {6, R"(push "o"; getVariable; push "x" 5; setMember)", {"o.x = 5;"}},
        {6,
         R"(push "o"; getVariable; push "x"; push "o"; getVariable; push "x"; getMember; push 5; add2; setMember)",
         {"o.x += 5;"}},
        {6, R"(push "o"; getVariable; push "my key"; push "v"; getVariable; setMember)", {"o[\"my key\"] = v;"}},
        {6,
         R"(push "a"; getVariable; push "b"; getVariable; add2; push "x"; push "v"; getVariable; setMember)",
         {"(a + b).x = v;"}},
        {6,
         R"(push "b"; getVariable; push "a"; getVariable; push 2 "f"; callFunction; push "x"; push "v";
              getVariable; setMember)",
         {"f(a, b).x = v;"}},
        {6, R"(push "o"; getVariable; push 3; push "v"; getVariable; setMember)", {"o[3] = v;"}},
        {6,
         R"(push "a" 1 "b" 2 2; initObject; trace; push 0; initObject; trace)",
         {"trace({a: 1, b: 2});", "trace({});"}},
        {6, "push 3 2 1 3; initArray; trace", {"trace([1, 2, 3]);"}},
        {6, R"(push 0 "Foo"; getVariable; push "Bar"; newMethod; trace)", {"trace(new Foo.Bar());"}},
        {6, R"(push 3 1 "Array"; newObject; trace)", {"trace(new Array(3));"}},
        {6, "callFunction; trace", {"trace(EMPTY());"}},
        {6, R"(push "C"; getVariable; push "o"; getVariable; castOp; trace)", {"trace(C(o));"}},
        {6, R"(push "x"; push "A"; getVariable; push "B"; getVariable; extends; trace)", {"trace(\"x\");"}},
    });
}

// One push instruction can carry several values, put on the stack from left to right, so the
// traces list them in reverse: the last value pushed is the first line expected. Constants are
// looked up in the pool that is current at the push, and a second constantPool replaces the first
// instead of adding to it, which is why c0 then yields "b". The two reference forms c0 and C0 both
// name entry 0 but treat "../" differently: the first prints "_parent", the second the string as
// stored.
TEST(Decompile, PushedValues) {
    // Numbers must print in their shortest faithful form for the width they were stored in. The
    // single-precision 0.1f prints as 0.1 and not with the extra digits it gains when widened to
    // double, while the double 1.23456789012345 keeps all of its digits. A whole double such as
    // 1.0 loses its fraction, and a large one like 1e21 takes an exponent with a plus sign.
    // Strings are escaped again on output, so quotes, backslashes and tabs come back as they were
    // written in the program. A register that was never stored still has a name, v7.
    expectListings({
        {6,
         "push true false null undefined; trace; trace; trace; trace",
         {"trace(undefined);", "trace(null);", "trace(false);", "trace(true);"}},
        {6,
         R"(constantPool "../" "k"; push c0; trace; push C0; trace; push c1; trace)",
         {"trace(\"_parent\");", "trace(\"../\");", "trace(\"k\");"}},
        {6, R"(constantPool "a"; constantPool "b"; push c0; trace)", {"trace(\"b\");"}},
        {6,
         "push 1.0 1.23456789012345 0.5f 0.1f -7 1e-13 1e21 2.5; trace; trace; trace; trace; trace; trace; trace; "
         "trace",
         {"trace(2.5);", "trace(1e+21);", "trace(1e-13);", "trace(-7);", "trace(0.1);", "trace(0.5);",
          "trace(1.23456789012345);", "trace(1);"}},
        {6, R"(push "a\"b\\n\tc"; trace)", {R"(trace("a\"b\\n\tc");)"}},
        {6, "push r7; trace", {"trace(v7);"}},
    });
}

// The byte E9 alone is a whole character at version 5 and becomes the UTF-8 pair C3 A9 in the
// listing. At version 6 the same byte announces a sequence whose continuation bytes never come, so
// it turns into EF BF BD, which is U+FFFD. The valid pair passes through version 6 unchanged. When
// adding rows, remember that a C++ hex escape swallows any hex digits after it, so a letter from a
// to f right behind \xE9 would alter the byte.
TEST(Decompile, Strings) {
    // Below version 6 bytes above 127 are Windows-1252; from 6 on invalid UTF-8 becomes U+FFFD.
    expectListings({
        {5, "push \"caf\xE9\"; trace", {"trace(\"caf\xC3\xA9\");"}},
        {6, "push \"caf\xC3\xA9\"; trace", {"trace(\"caf\xC3\xA9\");"}},
        {6, "push \"caf\xE9\"; trace", {"trace(\"caf\xEF\xBF\xBD\");"}},
    });
}

} // namespace

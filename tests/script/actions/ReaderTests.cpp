/*
 * Checks how raw action bytes become records and how the cursor under them behaves. Byte
 * sequences, written by hand or assembled, are loaded into an ActionScript, and the resulting
 * offsets, labels and block ends are compared with literal tables. Other tests turn records back
 * into bytes, run PayloadReader side by side with SWFData, and query an ActionWalk that has been
 * given no records. Offsets are counted from the start of the action bytes, and a dropped record
 * still takes up its space, so gaps between expected offsets are meaningful.
 */
#include "Assembler.h"

#include "platform/PlatformException.h"
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionScript.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/PayloadReader.h"
#include "script/actions/PushObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One record as the reader left it: offset, opcode, label, number of branches to it and block ends.
struct RecordState {
    int offset;
    int code;
    // Stays -1 for a record that no kept branch lands on; otherwise it is the label's number,
    // counted from 1.
    int label = -1;
    int labelCount = 0;
    // Counts the blocks that close just before this record, so nested blocks ending together give
    // more than 1.
    int endOfBlock = 0;
    // EXPECT_EQ on the vectors relies on this, and it compares every field, so a new field
    // automatically becomes part of each check.
    bool operator==(const RecordState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const RecordState &r) {
    return out << "{@" << r.offset << " 0x" << std::hex << r.code << std::dec << " label " << r.label << "x"
               << r.labelCount << " ends " << r.endOfBlock << "}";
}

std::vector<RecordState> readAndPrepare(const Bytes &bytes) {
    SWFData data(bytes);
    ActionScript script(6);
    script.loadDataRepresentation(data);
    script.decompile();
    std::vector<RecordState> out;
    // The values are copied out because the script is local and its records can't be relied on
    // after the return.
    for (const auto &record : script.actions())
        out.push_back({record->offset(), static_cast<int>(record->code()), record->label(), record->labelCount(),
                       record->endOfBlock()});
    return out;
}

TEST(ActionReader, RecordsLabelsAndBlockEnds) {
    struct Case {
        const char *what;
        Bytes bytes;
        std::vector<RecordState> records;
    };
    // A branch distance counts from the end of the branch: the jump at 0 takes five bytes, so
    // distance 0 lands on 5. A block end is put on the first record after the body, not on the
    // last one inside it: a function with bodies at 9 and 10 marks 11. When a with body and its
    // function both end at 21, that record carries 2. For waitForFrame the length is in records
    // instead of bytes, so skipping one after the record at 6 marks 7, and a count that runs past
    // the end marks nothing.
    const std::vector<Case> cases = {
        {"empty", {}, {}},
        {"stops after the end record", {0x07, 0x00, 0x07}, {{0, 0x07}, {1, 0x00}}},
        {"jump over nothing", {0x99, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00}, {{0, 0x99}, {5, 0x07, 1, 1}, {6, 0x00}}},
        {"backward jump to a record", assemble("top:; stop; jump top"), {{0, 0x07, 1, 1}, {1, 0x99}}},
        {"backward jump into a record", assemble("gotoFrame 1; bytes 0x99 0xF9 0xFF; stop"), {{0, 0x81}, {8, 0x07}}},
        // After a dropped backward jump to 3, a forward jump beyond 2 is dropped and lifts the limit again.
        {"limit after a dropped backward jump",
         assemble("gotoFrame 1; bytes 0x99 0x02 0x00 0xF9 0xFF; jump a; jump a; a:; stop"),
         {{0, 0x81}, {15, 0x99}, {20, 0x07, 1, 1}}},
        {"payload past the end", {0x07, 0x96, 0x09, 0x00, 0x07}, {{0, 0x07}, {4, 0x07}}},
        {"function of size 0", assemble(R"(defineFunction "f" e; e:; stop)"), {{0, 0x9B}, {9, 0x07, -1, 0, 1}}},
        {"function over two records",
         assemble(R"(defineFunction "f" e; stop; stop; e:; end)"),
         {{0, 0x9B}, {9, 0x07}, {10, 0x07}, {11, 0x00, -1, 0, 1}}},
        // A body ends by offset, whatever the reader dropped inside it or however long a record's header is.
        {"function around a dropped jump",
         assemble(R"(defineFunction "f" e; stop; bytes 0x99 0x02 0x00 0xFD 0xFF; e:; end)"),
         {{0, 0x9B}, {9, 0x07}, {15, 0x00, -1, 0, 1}}},
        {"function around a payload opcode without payload",
         assemble(R"(defineFunction "f" e; call; e:; end)"),
         {{0, 0x9B}, {9, 0x9E}, {12, 0x00, -1, 0, 1}}},
        {"countdown that passes zero",
         Bytes{0x9B, 0x05, 0x00, 0x66, 0x00, 0x00, 0x00, 0x03, 0x07, 0x07, 0x00},
         {{0, 0x9B}, {8, 0x07}, {9, 0x07}, {10, 0x00}}},
        {"try with catch and finally",
         assemble(R"(try 3 t c f "e"; stop; t:; stop; c:; stop; f:; end)"),
         {{0, 0x8F}, {12, 0x07}, {13, 0x07, -1, 0, 1}, {14, 0x07, -1, 0, 1}, {15, 0x00, -1, 0, 1}}},
        {"frame-loaded test skips records",
         assemble("waitForFrame 1 1; stop; stop; stop"),
         {{0, 0x8A}, {6, 0x07}, {7, 0x07, -1, 0, 1}, {8, 0x07}}},
        {"frame-loaded test past the end", assemble("waitForFrame 1 5; stop"), {{0, 0x8A}, {6, 0x07}}},
        {"function ending with a with body",
         assemble(R"(defineFunction "f" e; push "o"; with e; stop; e:; end)"),
         {{0, 0x9B}, {9, 0x96}, {15, 0x94}, {20, 0x07}, {21, 0x00, -1, 0, 2}}},
        {"two branches share a label",
         assemble("push true; if a; jump a; a:; end"),
         {{0, 0x96}, {5, 0x9D}, {10, 0x99}, {15, 0x00, 1, 2}}},
        {"branch to no record start lands on the last record",
         assemble("push true; bytes 0x9D 2 0 1 0; stop; end"),
         {{0, 0x96}, {5, 0x9D}, {10, 0x07}, {11, 0x00, 1, 1}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readAndPrepare(c.bytes), c.records) << c.what;
}

TEST(ActionReader, FarJumpIsKept) {
    // A jump at 0x8100 whose target lies past 0x10000, in a buffer longer than that: long lists jump that far.
    Bytes bytes(0x8100, 0x07);
    // 0x7FFF is the largest forward distance a signed 16-bit operand can hold. The jump ends at
    // 0x8105, so its target is 0x10104, which no longer fits in 16 bits.
    bytes.insert(bytes.end(), {0x99, 0x02, 0x00, 0xFF, 0x7F});
    bytes.insert(bytes.end(), 0x8100, 0x07);
    const auto records = readAndPrepare(bytes);
    // Has to be an ASSERT, since the lines below index into the vector and a shorter one would be
    // read out of bounds.
    ASSERT_EQ(records.size(), 2u * 0x8100 + 1);
    EXPECT_EQ(records[0x8100].code, 0x99);
    // Apart from the jump each record is one byte long, so beyond it the index is the offset minus
    // 4: the five-byte jump counts as a single record.
    const auto &target = records[0x8100 + 1 + 0x7FFF];
    EXPECT_EQ(target.offset, 0x8100 + 5 + 0x7FFF);
    EXPECT_EQ(target.label, 1);
}

TEST(ActionReader, DataRepresentationGivesBackTheBytesRead) {
    const char *programs[] = {
        "stop; end",
        R"(constantPool "a" "b"; push c0 1 2.5 0.5f null undefined true r1; gotoFrame 3; trace; end)",
        R"(top:; push "x"; getVariable; if top; jump top; getURL "u" "t"; op 0x88; end)",
        R"(defineFunction "f" "a" e; push "a"; getVariable; return; e:; try 1 t c c "e"; t:; stop; c:; end)",
    };
    for (const char *program : programs) {
        const Bytes bytes = assemble(program);
        SWFData data(bytes);
        ActionScript script(6);
        script.parse(data);
        EXPECT_EQ(script.dataRepresentation(), bytes) << program;
    }
    // Made with its bytes, the object gives all of them back, whatever was read since.
    const Bytes clip = {0x01, 0x00, 0x07, 0x00, 0xFF};
    // The middle bytes 07 00 are the actions; the two before and the one after are not reached by
    // parsing from position 2, yet they must come back too.
    SWFData data(clip);
    ActionScript script(6, data);
    data.setPosition(2);
    script.parse(data);
    EXPECT_EQ(script.dataRepresentation(), clip);
}

TEST(ActionReader, RecordBytes) {
    NodeArena arena;
    const Bytes frame{0x05, 0x00};
    // Opcodes below 0x80 are a single byte. From 0x80 on, a two-byte little-endian length follows
    // even when there is no payload, which is why the empty constant pool still writes 00 00.
    EXPECT_EQ(makeActionRecord(arena, ActionCode::Stop, 0, {})->dataRepresentation(), Bytes{0x07});
    EXPECT_EQ(makeActionRecord(arena, ActionCode::GotoFrame, 0, PayloadReader(frame))->dataRepresentation(),
              (Bytes{0x81, 0x02, 0x00, 0x05, 0x00}));
    EXPECT_EQ(makeActionRecord(arena, ActionCode::ConstantPool, 0, {})->dataRepresentation(),
              (Bytes{0x88, 0x00, 0x00}));
}

// A record's payload cursor must read exactly as the movie reader does, including where a cut payload
// raises and where the cursor is left.
TEST(PayloadReader, ReadsAsTheMovieReaderOnEveryCut) {
    // The zero at index 2 ends a string begun at 0 or 1. From index 3 on there is no zero, so a
    // string read there runs out of bytes even with the full buffer.
    const Bytes bytes{0x41, 0x62, 0x00, 0xff, 0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x63};
    const auto show = [](const auto &value) { return ::testing::PrintToString(value); };
    // One lambda serves both readers, with the flag choosing between them, so the two calls for a
    // type stand together. Results become text so that different value types fit one signature.
    const std::vector<std::pair<const char *, std::function<std::string(SWFData &, PayloadReader &, bool)>>> reads{
        {"UI8", [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readUI8() : p.readUI8()); }},
        {"UI16", [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readUI16() : p.readUI16()); }},
        {"SI16", [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readSI16() : p.readSI16()); }},
        {"SI32", [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readSI32() : p.readSI32()); }},
        {"Float",
         [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readFloat() : p.readFloat()); }},
        {"Double",
         [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readDouble() : p.readDouble()); }},
        {"String",
         [&](SWFData &d, PayloadReader &p, bool movie) { return show(movie ? d.readString() : p.readString()); }},
    };
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        const ByteView view(bytes.data(), cut);
        for (const auto &[name, read] : reads) {
            // Starting at the cut itself tests a read with nothing left, and cut + 1 a cursor
            // already past the end.
            for (uint32_t start : {0u, 1u, 3u, static_cast<uint32_t>(cut), static_cast<uint32_t>(cut) + 1}) {
                SWFData movie(view);
                PayloadReader payload(view);
                movie.setPosition(start);
                payload.setPosition(start);
                std::string expected, actual;
                // Reading three times in a row shows where a failed read leaves the cursor,
                // because the next read starts from there.
                for (int i = 0; i < 3; ++i) {
                    try {
                        expected += read(movie, payload, true) + ";";
                    } catch (const RangeException &) {
                        expected += "raise;";
                    }
                    try {
                        actual += read(movie, payload, false) + ";";
                    } catch (const RangeException &) {
                        actual += "raise;";
                    }
                    // Recorded after failures as well as successes, so equal values with different
                    // cursor positions still count as a mismatch.
                    expected += std::to_string(movie.position()) + ";";
                    actual += std::to_string(payload.position()) + ";";
                }
                EXPECT_EQ(actual, expected) << name << " from " << start << " of " << cut << " bytes";
            }
        }
    }
}

TEST(ActionWalkState, StackAndRegisters) {
    // Declared before the walk so that it is destroyed after it.
    NodeArena arena;
    ActionWalk script(arena, 6);
    auto first = script.pop();
    auto second = script.pop();
    // Each pop from an empty stack gives a node of its own, so two missing operands are never the
    // same object, and the count below stays at 0 instead of going negative.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->stringValue(), "EMPTY");
    EXPECT_EQ(script.stackCount(), 0);
    EXPECT_EQ(script.registerAtIndex(3)->stringValue(), "v3");
    EXPECT_EQ(script.registerAtIndex(255)->stringValue(), "v255");
    EXPECT_EQ(script.codeWithOffset(-1, 0), std::nullopt);
}

} // namespace

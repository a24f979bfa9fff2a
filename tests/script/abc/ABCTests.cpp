#include "TestBytes.h"
#include "model/DoABC.h"
#include "platform/Log.h"
#include "platform/PlatformException.h"
#include "script/abc/ABCFile.h"
#include "script/abc/AVM2InstructionSet.h"
#include "support/TagVectors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iterator>

namespace {

// Collects what is logged while it lives.
class LogCapture {
public:
    LogCapture() {
        _previous = setLogHandler([this](std::string_view m) { _messages.emplace_back(m); });
    }
    ~LogCapture() { setLogHandler(std::move(_previous)); }
    [[nodiscard]] const std::vector<std::string> &messages() const { return _messages; }

private:
    std::vector<std::string> _messages;
    std::function<void(std::string_view)> _previous;
};

// Byte-code files written by hand: variable-length integers and raw bytes.
struct ABCBytes {
    Bytes bytes;
    ABCBytes &u30(uint32_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            bytes.push_back(v ? (b | 0x80) : b);
        } while (v);
        return *this;
    }
    ABCBytes &u8(std::initializer_list<uint8_t> raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    ABCBytes &add(const Bytes &raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
};

const Bytes kEmptyPool = {0, 0, 0, 0, 0, 0, 0};

// A file with the given pool, one method, no classes or scripts, and one body holding the code.
Bytes fileWithCode(const Bytes &code, const Bytes &pool = kEmptyPool) {
    ABCBytes abc;
    abc.u8({0x10, 0x00, 0x2E, 0x00}).add(pool);
    abc.u30(1).u8({0, 0, 0, 0}); // params, return type, name, flags
    abc.u30(0).u30(0).u30(0);    // metadata, classes, scripts
    abc.u30(1).u8({0, 1, 1, 0, 1}).u30(static_cast<uint32_t>(code.size())).add(code).u30(0).u30(0);
    return abc.bytes;
}

Bytes withTagHeader(const Bytes &abc) {
    Bytes body = {0x01, 0x00, 0x00, 0x00, 'f', 0x00};
    body.insert(body.end(), abc.begin(), abc.end());
    return body;
}

} // namespace

TEST(ABCFile, WalkReadsOperandsAndReportsUnknownOpcodesOncePerBody) {
    struct Case {
        Bytes code;
        std::vector<uint8_t> unknown;
        const char *log; // the one line for the body's first unknown instruction
    } cases[] = {
        {{0x02, 0x22, 0x00}, {0x22, 0x00}, "ABC method body at offset 7: unknown instruction 0x22 at code byte 1"},
        {{0x24, 0xFF}, {}, nullptr},                            // pushbyte takes its byte
        {{0x2C, 0xFF, 0xFF, 0x03, 0x47}, {}, nullptr},          // a three-byte index
        {{0x10, 0xFF, 0xFF, 0xFF, 0x47}, {}, nullptr},          // a branch offset is three bytes
        {{0x1B, 0, 0, 0, 0x01, 1, 0, 0, 2, 0, 0}, {}, nullptr}, // lookupswitch: default, count 1, two case offsets
        {{0xEF, 0x01, 0x81, 0x01, 0x02, 0x03}, {}, nullptr},    // debug: byte, index, byte, index
        {{0x32, 0x01, 0x02, 0x4F, 0x05, 0x01}, {}, nullptr},    // two-operand instructions
        {{0x53, 0x01, 0x01, 0x0A},
         {0x01, 0x0A},
         "ABC method body at offset 7: unknown instruction 0x01 at code byte 2"},
    };
    for (const auto &c : cases) {
        LogCapture log;
        AVM2InstructionSet walk(SWFData(c.code), nullptr, 7);
        EXPECT_EQ(walk.unknownOpcodes(), c.unknown);
        EXPECT_EQ(log.messages(), c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
    }
    // In a whole file the offset is where the body's code starts: after the header, the empty pool, the method
    // and the body's fields.
    LogCapture log;
    SWFData file(fileWithCode({0x02, 0x35, 0x36}));
    ABCFile abc(16, file);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"ABC method body at offset 26: unknown instruction 0x35 at code byte 1"});
}

TEST(ABCFile, OperandsPastTheEndOfTheCodeRaise) {
    for (const Bytes &code : {Bytes{0x24}, Bytes{0x2C, 0x80}, Bytes{0x10, 0x00, 0x00}, Bytes{0x1B, 0, 0, 0, 0x05}}) {
        EXPECT_THROW(AVM2InstructionSet(SWFData(code), nullptr), RangeException);
    }
}

TEST(ABCFile, AnOpcodeHasAMnemonicExactlyWhenTheWalkKnowsIt) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        // Enough no-operation bytes after it for the widest operands (a lookup switch of two cases).
        Bytes code(17, 0x02);
        code[0] = static_cast<uint8_t>(opcode);
        LogCapture log;
        AVM2InstructionSet walk(SWFData(code), nullptr);
        std::string_view name = AVM2InstructionSet::handlerName(static_cast<uint8_t>(opcode));
        EXPECT_EQ(walk.unknownOpcodes().empty(), !name.empty()) << opcode;
        EXPECT_TRUE(name.empty() || name.starts_with("avm2_")) << name;
    }
    EXPECT_FALSE(AVM2InstructionSet::handlerName(0x02).empty()) << "the filler is an instruction";
}

TEST(ABCFile, ConstantPoolReadsEveryPoolAndMultinameKind) {
    ABCBytes pool;
    pool.u30(2).u8({0xFF, 0xFF, 0xFF, 0xFF, 0x0F});       // int -1
    pool.u30(2).u30(0xFFFFFFFF);                          // uint
    pool.u30(2).u8({0, 0, 0, 0, 0, 0, 0xF8, 0x3F});       // double 1.5, little-endian
    pool.u30(3).u30(1).u8({'a'}).u30(2).u8({0xC3, 0xA9}); // "a", "é"
    pool.u30(2).u8({0x16}).u30(1);                        // one namespace
    pool.u30(2).u30(2).u30(1).u30(1);                     // one namespace set of two
    pool.u30(12);
    pool.u8({0x07}).u30(1).u30(1).u8({0x0D}).u30(1).u30(1); // QName, QNameA
    pool.u8({0x0F}).u30(1).u8({0x10}).u30(1);               // RTQName, RTQNameA
    pool.u8({0x11, 0x12});                                  // RTQNameL, RTQNameLA
    pool.u8({0x09}).u30(1).u30(1).u8({0x0E}).u30(1).u30(1); // Multiname, MultinameA
    pool.u8({0x1B}).u30(1).u8({0x1C}).u30(1);               // MultinameL, MultinameLA
    pool.u8({0x1D}).u30(1).u30(2).u30(1).u30(2);            // a type name with two parameters
    SWFData data(pool.bytes);
    CPoolInfo info(data);
    EXPECT_EQ(data.remaining(), 0u);
    EXPECT_EQ(info.ints(), std::vector<int32_t>{-1});
    EXPECT_EQ(info.uints(), std::vector<uint32_t>{0xFFFFFFFF});
    EXPECT_EQ(info.doubles(), std::vector<double>{1.5});
    EXPECT_EQ(info.strings(), (std::vector<std::string>{"THIS", "a", "\u00E9"}));
    EXPECT_EQ(info.getString(2), "\u00E9");
    EXPECT_EQ(info.getString(3), std::nullopt);
    EXPECT_EQ(info.multinameCount(), 12u);

    SWFData empty(kEmptyPool);
    EXPECT_EQ(CPoolInfo(empty).strings(), std::vector<std::string>{"THIS"});
    SWFData badKind(Bytes{0, 0, 0, 0, 0, 0, 2, 0x42});
    EXPECT_THROW(CPoolInfo{badKind}, PlatformException);
}

TEST(ABCFile, TraitsOfEveryKind) {
    struct Case {
        Bytes trait;
        bool fails;
    } cases[] = {
        {{0x01, 0x00, 0x01, 0x02, 0x03, 0x05}, false},       // slot with a value and its kind
        {{0x01, 0x06, 0x01, 0x02, 0x00}, false},             // constant without a value
        {{0x01, 0x41, 0x00, 0x00, 0x02, 0x01, 0x02}, false}, // method with two metadata indexes
        {{0x01, 0x02, 0x00, 0x03}, false},
        {{0x01, 0x03, 0x00, 0x03}, false},
        {{0x01, 0x04, 0x01, 0x00}, false},
        {{0x01, 0x05, 0x01, 0x00}, false},
        {{0x01, 0x07}, true},
        {{0x01, 0x00, 0x01, 0x02, 0x03}, true},
    };
    ABCFile file(9);
    for (const auto &c : cases) {
        SWFData data(c.trait);
        if (c.fails) {
            EXPECT_THROW(file.traits_info(data), PlatformException);
        } else {
            file.traits_info(data);
            EXPECT_EQ(data.remaining(), 0u) << "kind " << int(c.trait[1]);
        }
    }
}

TEST(ABCFile, InstanceReadsTheProtectedNamespaceOnlyWhenFlagged) {
    ABCFile file(9);
    SWFData flagged(Bytes{0x01, 0x02, 0x08, 0x05, 0x01, 0x03, 0x04, 0x00});
    InstanceInfo protectedClass(flagged, &file);
    EXPECT_EQ(protectedClass.protectedNs(), 5u);
    EXPECT_EQ(protectedClass.intrf_count(), 1u);
    EXPECT_EQ(protectedClass.iinit(), 4u);
    EXPECT_EQ(flagged.remaining(), 0u);

    SWFData plain(Bytes{0x01, 0x02, 0x00, 0x00, 0x04, 0x00});
    InstanceInfo plainClass(plain, &file);
    EXPECT_EQ(plainClass.protectedNs(), 0u);
    EXPECT_EQ(plainClass.iinit(), 4u);
    EXPECT_EQ(plain.remaining(), 0u);
}

TEST(ABCFile, WholeFileWithOptionalParametersMetadataClassesAndScripts) {
    ABCBytes abc;
    abc.u8({0x10, 0x00, 0x2E, 0x00}).add(kEmptyPool);
    abc.u30(2);
    abc.u30(2).u30(0).u30(0).u30(0).u30(0).u8({0x88}).u30(1).u30(3).u8({0x03}).u30(1).u30(2); // optional, names
    abc.u30(0).u30(0).u30(0).u8({0x00});
    abc.u30(1).u30(1).u30(2).u30(1).u30(2).u30(3).u30(4); // one metadata entry with two items
    abc.u30(1).u8({0x01, 0x00, 0x00, 0x00, 0x01, 0x00});  // one class: instance
    abc.u30(0).u30(1).u8({0x01, 0x04, 0x00, 0x00});       // and class side with a class trait
    abc.u30(1).u30(0).u30(0);                             // one script without traits
    abc.u30(1).u8({1, 1, 1, 0, 1}).u30(1).u8({0x47});     // one body: returnvoid
    abc.u30(1).u8({0, 1, 1, 0, 0}).u30(0);                // an exception, no traits
    ABCFile file(9, SWFData(abc.bytes));
    EXPECT_EQ(file.majorVersion(), 46u);
    EXPECT_EQ(file.methodCount(), 2u);
    EXPECT_EQ(file.metaDataCount(), 1u);
    EXPECT_EQ(file.classCount(), 1u);
    EXPECT_EQ(file.instances().size(), 1u);
    EXPECT_EQ(file.instances()[0]->abcFile(), &file);
    EXPECT_EQ(file.methodBodyCount(), 1u);
    EXPECT_EQ(file.data().remaining(), 0u);
}

TEST(DoABC, KeepsItsBodyAndLogsAFailedParseOnce) {
    struct Case {
        int code;
        Bytes body;
        bool parses;
    } cases[] = {
        {82, withTagHeader(fileWithCode({0x02, 0x47})), true},
        {72, fileWithCode({0x02, 0x47}), true},
        {82, {0x00, 0x00, 0x00, 0x00}, false},
        {82, withTagHeader({0x10, 0x00}), false},
        {72, fileWithCode({0x24}), false},
    };
    for (const auto &c : cases) {
        LogCapture log;
        SWFData data(c.body);
        DoABC tag(c.code, 9, data);
        EXPECT_EQ(tag.abcFile() != nullptr, c.parses);
        EXPECT_EQ(log.messages().size(), c.parses ? 0u : 1u);
        EXPECT_EQ(tag.minimumFileFormat(), 9);
        EXPECT_EQ(tag.dataRepresentation(), c.body);
    }
    SWFData named(withTagHeader(fileWithCode({})));
    DoABC tag(82, 9, named);
    EXPECT_EQ(tag.flags(), 1u);
    EXPECT_EQ(tag.name(), "f");
}

TEST(DoABC, CorpusVectors) {
    for (const auto &dir : tagvectors::vectorCases("do-abc")) {
        SCOPED_TRACE(dir.string());
        auto [code, body] = tagvectors::vectorRecord(dir);
        auto value = tagvectors::vectorValue(dir);
        LogCapture log;
        DoABC tag(code, 10, body);
        EXPECT_EQ(log.messages(), std::vector<std::string>{});
        ASSERT_NE(tag.abcFile(), nullptr);
        EXPECT_EQ(tag.abcFile()->data().remaining(), 0u);
        // The reference gives the byte-code file alone, which is what the tag finds after any flags and name.
        ByteView file = tag.abcFile()->data().view();
        EXPECT_EQ(Bytes(file.begin(), file.end()), fromHex(value["data"].get<std::string>()));
        EXPECT_EQ(tag.dataRepresentation(), body.copyBytes());
    }
}

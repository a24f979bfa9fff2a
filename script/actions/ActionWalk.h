#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"
#include "script/actions/ActionCode.h"
#include "script/actions/ActionReader.h"
#include "script/actions/ActionStructure.h"
#include "script/actions/Block.h"
#include "script/actions/NodeArena.h"
#include "script/actions/PayloadReader.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptObject.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ActionRecord;
class ActionTry;
class Block;

// The walk of the decompiler: goes through the records of each read in order, and the translator of each
// opcode turns it into an expression on the evaluation stack or a statement; jumps and their targets go
// through the structuring (ActionStructure) into if, else, loops and switch, and block ends close
// function, try and with bodies. The statements stay in their order for the listing.
class ActionWalk {
public:
    ActionWalk(NodeArena &arena, int version) : _arena(arena), _version(version) {}

    // Makes the nodes of a read list the records the walk goes through.
    void read(const ActionList &list);
    // Walks the records of the last read, after the statements already present.
    void parseActions();
    // Appends a statement.
    void add(ScriptObjectPtr statement);
    // The next walk runs under an event header and closes it at its end.
    void openEvent() { onBlock = true; }
    // The statements of the top level.
    [[nodiscard]] const std::vector<ScriptObjectPtr> &writer() const { return _writer; }

    // The records of the last read, in byte order.
    [[nodiscard]] const std::vector<ActionRecord *> &actions() const { return _actions; }
    // Evaluation stack; pop on an empty stack answers a new "EMPTY" node.
    void push(ScriptObjectPtr node);
    ScriptObjectPtr pop();
    [[nodiscard]] int stackCount() const { return static_cast<int>(_stack.size()); }
    // Values the current body may take from the stack, and the top one of them (none when there is none).
    [[nodiscard]] size_t operandCount() const;
    [[nodiscard]] ScriptObjectPtr top() const;
    // The opcode of the record at index + distance; none outside the record list.
    [[nodiscard]] std::optional<ActionCode> codeWithOffset(int distance, int index) const;
    [[nodiscard]] ScriptObjectPtr registerAtIndex(int index);
    void setRegisterAtIndex(int index, ScriptObjectPtr object);
    void setFunctionRegisterAtIndex(int index, ScriptObjectPtr object);
    // Whether a member access after the object would bind into it, and "%@" or "(%@)" to write it with.
    static bool needsWrap(ScriptObjectPtr object);
    static std::string objectFormat(ScriptObjectPtr object);

private:
    using Record = ActionRecord *;
    using Translator = void (ActionWalk::*)(Record);
    static constexpr int registerSlots = 255;
    static const std::array<Translator, 256> &translators();

    [[nodiscard]] bool inFunction2() const;
    [[nodiscard]] std::string decodeText(ByteView bytes) const;
    [[nodiscard]] std::string readText(PayloadReader &data) const;
    // The next string of the payload as text: a view of the payload itself when it is plain ASCII (the same
    // in every encoding), else decoded into the given buffer.
    [[nodiscard]] std::string_view readText(PayloadReader &data, std::string &decoded) const;
    // Whether a text that readText gave is the decoded buffer, not a view of the payload.
    static bool isDecoded(std::string_view text, const std::string &decoded) { return text.data() == decoded.data(); }
    // The text itself when it is a view of the list's bytes, else a copy in the arena.
    [[nodiscard]] std::string_view arenaText(std::string_view text, const std::string &decoded);
    [[nodiscard]] std::optional<ActionCode> codeAfter(int distance) const { return codeWithOffset(distance, _index); }
    friend class ActionStructure;
    // Jumps and their targets go to the structuring; block ends close bodies.
    void label(Record record);
    void endBlock(ActionRecord *opener);
    void closeBlock();
    void openTryClause(ActionTry &tryRecord);
    void closeEverything();
    [[nodiscard]] Block *innermostFunction() const;
    [[nodiscard]] Block::Registers &registerTable();
    // The register's value in the current table; null when never written or out of range.
    [[nodiscard]] const ScriptObject *registerValue(int index);
    static void storeRegister(Block::Registers &table, int index, ScriptObjectPtr object);
    [[nodiscard]] std::span<const ScriptObjectPtr> statements() const;
    void removeStatement(ScriptObjectPtr object);
    void actionIf(Record record);
    void actionJump(Record record);

    // Nodes made in the arena: a value, source text as it stands, a string literal, a closing brace.
    PushObject *makeValue(PushObject::Value value, int type) { return _arena.make<PushObject>(std::move(value), type); }
    PushObject *makeText(std::string_view value, int type) { return _arena.make<PushObject>(value, type); }
    // A value whose text outlives the arena's nodes: the list's bytes, a constant pool entry, a literal.
    PushObject *makeBorrowedText(std::string_view value, int type) {
        return _arena.make<PushObject>(PushObject::Borrowed{value}, type);
    }
    ScriptObjectPtr text(std::string_view value) { return makeText(value, PushObject::RawText); }
    ScriptObjectPtr quoted(std::string_view value) { return makeText(value, PushObject::String); }
    ScriptObjectPtr closingBrace() { return makeText("}", PushObject::ClosingBrace); }

    void actionEnd(Record record);
    // Operators
    void operation(const char *name, int precedence, Record record);
    // A call-like operator of at most three operands.
    static constexpr int maximumUnaryOperands = 3;
    void unary(Record record, std::string_view format, int operands, int precedence = PrecedencePrimary);
    void actionAdd(Record record);
    void actionSubstract(Record record);
    void actionMultiply(Record record);
    void actionDivide(Record record);
    void actionEquals(Record record);
    void actionLess(Record record);
    void actionAnd(Record record);
    void actionOr(Record record);
    void actionNot(Record record);
    void actionStringEquals(Record record);
    void actionStringLength(Record record);
    void actionStringExtract(Record record);
    void actionToInteger(Record record);
    void actionStringAdd(Record record);
    void actionStringLess(Record record);
    void actionMBStringLength(Record record);
    void actionCharToAscii(Record record);
    void actionAsciiToChar(Record record);
    void actionMBStringExtract(Record record);
    void actionMBCharToAscii(Record record);
    void actionMBAsciiToChar(Record record);
    void actionModulo(Record record);
    void actionTypeOf(Record record);
    void actionAdd2(Record record);
    void actionLess2(Record record);
    void actionEquals2(Record record);
    void actionToNumber(Record record);
    void actionToString(Record record);
    void actionPushDuplicate(Record record);
    void actionStackSwap(Record record);
    void actionIncrement(Record record);
    void actionDecrement(Record record);
    void actionInstanceOf(Record record);
    void actionBitAnd(Record record);
    void actionBitOr(Record record);
    void actionBitXOr(Record record);
    void actionBitLShift(Record record);
    void actionBitRShift(Record record);
    void actionBitURShift(Record record);
    void actionStrictEquals(Record record);
    void actionGreater(Record record);
    void actionStringGreater(Record record);
    // Timeline and clips
    void setCurrentFrame(ScriptObjectPtr frame) { _currentFrame = std::move(frame); }
    static std::string getProperty(int index);
    void closeTellTarget();
    void actionNextFrame(Record record);
    void actionPreviousFrame(Record record);
    void actionPlay(Record record);
    void actionStop(Record record);
    void actionToggleQuality(Record record);
    void actionStopSounds(Record record);
    void actionSetTarget2(Record record);
    void actionGetProperty(Record record);
    void actionSetProperty(Record record);
    void actionCloneSprite(Record record);
    void actionRemoveSprite(Record record);
    void actionTrace(Record record);
    void actionStartDrag(Record record);
    void actionEndDrag(Record record);
    void actionRandomNumber(Record record);
    void actionGetTime(Record record);
    void actionTargetPath(Record record);
    void actionGotoFrame(Record record);
    void actionGetURL(Record record);
    ScriptObjectPtr fscommandArgument(ScriptObjectPtr url);
    void actionWaitForFrame(Record record);
    void actionSetTarget(Record record);
    void actionGotoLabel(Record record);
    void actionWaitForFrame2(Record record);
    void actionGetURL2(Record record);
    void actionCall(Record record);
    void actionGotoFrame2(Record record);
    // Variables, registers and stack statements
    bool compoundAssignment(Record record, ScriptObjectPtr target, const std::string &prefix, const std::string &suffix,
                            ScriptObjectPtr value, std::vector<ScriptObjectPtr> head);
    void actionPop(Record record);
    void actionGetVariable(Record record);
    void actionSetVariable(Record record);
    void actionThrow(Record record);
    void actionDelete(Record record);
    void actionDelete2(Record record);
    void actionDefineLocal(Record record);
    void actionReturn(Record record);
    void actionDefineLocal2(Record record);
    void actionEnumerate(Record record);
    void actionEnumerate2(Record record);
    void actionStoreRegister(Record record);
    // Functions, constant pool, push and try
    void actionCastOp(Record record);
    void actionImplementsOp(Record record);
    void actionExtends(Record record);
    void actionConstantPool(Record record);
    void actionDefineFunction2(Record record);
    void actionTry(Record record);
    void actionWith(Record record);
    void actionPush(Record record);
    void actionDefineFunction(Record record);
    void functionHead(Record record, const std::string &name);
    // Whether the function's head is a call of set, which its end closes.
    static bool isDefinedBySet(const ActionRecord &function);
    // Members, calls and object construction
    int popCount();
    // How many values a count stands for: its number, at most the values on the stack; 0 for no number.
    int countOf(ScriptObjectPtr count);
    void appendArguments(Record record, int count, const std::string &close);
    void actionCallFunction(Record record);
    void actionNewObject(Record record);
    void actionInitArray(Record record);
    void actionInitObject(Record record);
    void actionGetMember(Record record);
    void actionSetMember(Record record);
    void actionCallMethod(Record record);
    void actionNewMethod(Record record);

    NodeArena &_arena;
    int _version;
    std::vector<Record> _actions;
    std::vector<PreparedList::BlockEnd> _blockEnds;
    // Views of the list's bytes, or of decoded copies in the arena: pools can hold thousands of names.
    std::optional<std::vector<std::string_view>> _constantPool;
    ScriptObjectPtr _currentFrame = nullptr;
    // Grown to the highest register written: most lists use few or none.
    Block::Registers _register;
    std::vector<ScriptObjectPtr> _stack;
    std::vector<ScriptObjectPtr> _writer;
    std::vector<Block *> _blocks;
    bool onBlock = false;
    int SETTARGET = 0;
    int ENUMERATE = 0;
    int PUSHDUPLICATE = 0;
    // The last read stopped at bytes it could not read.
    bool _readFailed = false;
    // Headers and bodies opened and not yet closed, innermost last.
    std::vector<ActionRecord *> _open;
    // Index of the record being translated.
    int _index = 0;
    ActionStructure _structure{*this};
};

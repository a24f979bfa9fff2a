#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"
#include "script/actions/ActionCode.h"
#include "script/actions/ScriptObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionRecord;
class Block;

// The decompiler of one action list of the first script machine: the actions of one frame or init-action
// tag, of one button or button condition, or of all clip-action records of one placement. It reads action
// records, keeps their bytes for writing back and turns them into indented source lines.
class ActionScript {
public:
    explicit ActionScript(int version);
    // Keeps the given action bytes as those written back by dataRepresentation (clip actions).
    ActionScript(int version, const SWFData &data);
    ~ActionScript();
    ActionScript(const ActionScript &) = delete;
    ActionScript &operator=(const ActionScript &) = delete;

    [[nodiscard]] int version() const { return _version; }

    // Frame, init and clip actions: reads the records from the data's cursor and decompiles them after the
    // statements already present.
    void parse(SWFData &data);
    // Button actions: read first, then the event header, then decompile.
    void loadDataRepresentation(SWFData &data);
    void decompile();
    // Header of a button condition; flags 0 adds nothing.
    void onButtonEvent(int flags);
    // Header of one clip-action record; false when the record's actions are to be skipped.
    bool clipEvent(uint32_t flags, int keyCode);

    // Appends a statement (such as the init-action wrapper lines, PushObject type 255).
    void add(ScriptObjectPtr statement);
    void add(const std::string &text);

    // The listing as indented lines, built on the first call and kept.
    const std::vector<std::string> &scriptArray();
    // The listing as one text, each line followed by a line feed.
    std::string script();
    // The kept bytes when made with data, otherwise the records read, written back.
    [[nodiscard]] Bytes dataRepresentation() const;

    // The records of the last read, in byte order.
    [[nodiscard]] const std::vector<std::shared_ptr<ActionRecord>> &actions() const { return _actions; }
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

private:
    using Record = std::shared_ptr<ActionRecord>;
    using Translator = void (ActionScript::*)(const Record &);
    static constexpr int registerSlots = 255;
    static const std::array<Translator, 256> &translators();

    void cleanData(SWFData &data);
    void createActions();
    void parseActions();
    [[nodiscard]] bool inFunction2() const;
    [[nodiscard]] std::string decodeText(const Bytes &bytes) const;
    [[nodiscard]] std::string readText(SWFData &data) const;
    [[nodiscard]] std::optional<ActionCode> codeAfter(int distance) const { return codeWithOffset(distance, _index); }
    // Structuring of jumps into source blocks
    void label(const Record &record);
    void endBlock(ActionRecord *opener);
    void closeBlock();
    void closeEverything();
    [[nodiscard]] Block *innermostFunction() const;
    [[nodiscard]] std::vector<ScriptObjectPtr> &registerTable();
    // The register's value in the current table; null when never written or out of range.
    [[nodiscard]] const ScriptObject *registerValue(int index);
    static void storeRegister(std::vector<ScriptObjectPtr> &table, int index, ScriptObjectPtr object);
    [[nodiscard]] const std::vector<ScriptObjectPtr> &statements() const;
    void removeStatement(const ScriptObjectPtr &object);
    void removeControl(const ScriptObjectPtr &object);
    void commonEnding(const std::vector<ScriptObjectPtr> &run);
    int controlFlow(ScriptObjectPtr object, int index);
    std::vector<ScriptObjectPtr> matchFromIndex(int index);
    int sweep();
    [[nodiscard]] std::optional<ActionCode> codeBefore(const ScriptObjectPtr &record, int distance = 1) const;
    ScriptObjectPtr sourceCondition(const ScriptObjectPtr &ifRecord);
    ScriptObjectPtr loopCondition(const ScriptObjectPtr &ifRecord);
    int ifRules(const std::vector<ScriptObjectPtr> &run, bool brought);
    bool switchRule(const std::vector<ScriptObjectPtr> &run);
    int jumpRules(const std::vector<ScriptObjectPtr> &run);
    int forLoopEnteredAtTest(const std::vector<ScriptObjectPtr> &run);
    int loopRules(const std::vector<ScriptObjectPtr> &run);
    static std::optional<std::string> leftSideArgument(const ScriptObjectPtr &object);
    void actionIf(const Record &record);
    void actionJump(const Record &record);

    void actionEnd(const Record &record);
    // Operators
    void operation(const std::string &op, int precedence, const Record &record);
    void unary(const Record &record, const std::string &format, int operands, int precedence = PrecedencePrimary);
    void actionAdd(const Record &record);
    void actionSubstract(const Record &record);
    void actionMultiply(const Record &record);
    void actionDivide(const Record &record);
    void actionEquals(const Record &record);
    void actionLess(const Record &record);
    void actionAnd(const Record &record);
    void actionOr(const Record &record);
    void actionNot(const Record &record);
    void actionStringEquals(const Record &record);
    void actionStringLength(const Record &record);
    void actionStringExtract(const Record &record);
    void actionToInteger(const Record &record);
    void actionStringAdd(const Record &record);
    void actionStringLess(const Record &record);
    void actionMBStringLength(const Record &record);
    void actionCharToAscii(const Record &record);
    void actionAsciiToChar(const Record &record);
    void actionMBStringExtract(const Record &record);
    void actionMBCharToAscii(const Record &record);
    void actionMBAsciiToChar(const Record &record);
    void actionModulo(const Record &record);
    void actionTypeOf(const Record &record);
    void actionAdd2(const Record &record);
    void actionLess2(const Record &record);
    void actionEquals2(const Record &record);
    void actionToNumber(const Record &record);
    void actionToString(const Record &record);
    void actionPushDuplicate(const Record &record);
    void actionStackSwap(const Record &record);
    void actionIncrement(const Record &record);
    void actionDecrement(const Record &record);
    void actionInstanceOf(const Record &record);
    void actionBitAnd(const Record &record);
    void actionBitOr(const Record &record);
    void actionBitXOr(const Record &record);
    void actionBitLShift(const Record &record);
    void actionBitRShift(const Record &record);
    void actionBitURShift(const Record &record);
    void actionStrictEquals(const Record &record);
    void actionGreater(const Record &record);
    void actionStringGreater(const Record &record);
    // Timeline and clips
    void setCurrentFrame(ScriptObjectPtr frame) { _currentFrame = std::move(frame); }
    static std::string getProperty(int index);
    void closeTellTarget();
    void actionNextFrame(const Record &record);
    void actionPreviousFrame(const Record &record);
    void actionPlay(const Record &record);
    void actionStop(const Record &record);
    void actionToggleQuality(const Record &record);
    void actionStopSounds(const Record &record);
    void actionSetTarget2(const Record &record);
    void actionGetProperty(const Record &record);
    void actionSetProperty(const Record &record);
    void actionCloneSprite(const Record &record);
    void actionRemoveSprite(const Record &record);
    void actionTrace(const Record &record);
    void actionStartDrag(const Record &record);
    void actionEndDrag(const Record &record);
    void actionRandomNumber(const Record &record);
    void actionGetTime(const Record &record);
    void actionTargetPath(const Record &record);
    void actionGotoFrame(const Record &record);
    void actionGetURL(const Record &record);
    void actionWaitForFrame(const Record &record);
    void actionSetTarget(const Record &record);
    void actionGotoLabel(const Record &record);
    void actionWaitForFrame2(const Record &record);
    void actionGetURL2(const Record &record);
    void actionCall(const Record &record);
    void actionGotoFrame2(const Record &record);
    // Variables, registers and stack statements
    bool compoundAssignment(const Record &record, const ScriptObjectPtr &target, const std::string &prefix,
                            const std::string &suffix, const ScriptObjectPtr &value, std::vector<ScriptObjectPtr> head);
    void actionPop(const Record &record);
    void actionGetVariable(const Record &record);
    void actionSetVariable(const Record &record);
    void actionThrow(const Record &record);
    void actionDelete(const Record &record);
    void actionDelete2(const Record &record);
    void actionDefineLocal(const Record &record);
    void actionReturn(const Record &record);
    void actionDefineLocal2(const Record &record);
    void actionEnumerate(const Record &record);
    void actionEnumerate2(const Record &record);
    void actionStoreRegister(const Record &record);
    // Functions, constant pool, push and try
    void actionCastOp(const Record &record);
    void actionImplementsOp(const Record &record);
    void actionExtends(const Record &record);
    void actionConstantPool(const Record &record);
    void actionDefineFunction2(const Record &record);
    void actionTry(const Record &record);
    void actionWith(const Record &record);
    void actionPush(const Record &record);
    void actionDefineFunction(const Record &record);
    // Members, calls and object construction
    int popCount();
    void appendArguments(const Record &record, int count, const std::string &close);
    void actionCallFunction(const Record &record);
    void actionNewObject(const Record &record);
    void actionInitArray(const Record &record);
    void actionInitObject(const Record &record);
    void actionGetMember(const Record &record);
    void actionSetMember(const Record &record);
    void actionCallMethod(const Record &record);
    void actionNewMethod(const Record &record);

    int _version;
    std::optional<std::vector<std::string>> _script;
    std::vector<Record> _actions;
    std::optional<std::vector<std::string>> _constantPool;
    std::optional<SWFData> _data;
    int _labelCount = 0;
    ScriptObjectPtr _currentFrame;
    // Grown to the highest register written: most lists use few or none.
    std::vector<ScriptObjectPtr> _register;
    int _scriptLimits = 0;
    std::vector<ScriptObjectPtr> _stack;
    std::vector<ScriptObjectPtr> _writer;
    std::vector<std::shared_ptr<Block>> _blocks;
    std::vector<ScriptObjectPtr> _controls;
    bool onBlock = false;
    int SETTARGET = 0;
    int ENUMERATE = 0;
    int PUSHDUPLICATE = 0;
    // The last read stopped at bytes it could not read.
    bool _readFailed = false;
    // Headers and bodies opened and not yet closed, innermost last.
    std::vector<ActionRecord *> _open;
    // Matching steps left for the current action list.
    int64_t _workBudget = 0;
    // Events still to decompile the next clip-action record for, one handler each.
    std::vector<std::string> _pendingHeaders;
    // Index of the record being translated.
    int _index = 0;
    // Records of earlier reads; kept so that long operand chains are released one record at a time.
    std::vector<Record> _retired;
};

#pragma once

#include "platform/Bytes.h"
#include "script/actions/ActionCode.h"
#include "script/actions/PayloadReader.h"
#include "script/actions/ScriptObject.h"
#include "script/actions/TemplateNode.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One action record: opcode, payload and label bookkeeping. Once a translator has given it a template and
// operand objects it is the statement or expression node of that record.
class ActionRecord : public TemplateNode {
public:
    using ReleasedWithArena = ActionRecord;
    [[nodiscard]] Kind kind() const override { return Kind::Record; }
    // The object as a ActionRecord, or null when it is none (or null).
    static ActionRecord *cast(ScriptObject *object) {
        return object && object->kind() == Kind::Record ? static_cast<ActionRecord *>(object) : nullptr;
    }
    ActionRecord(ActionCode code, int offset, PayloadReader data);

    [[nodiscard]] ActionCode code() const { return _actionCode; }
    [[nodiscard]] unsigned length() const { return _length; }
    void setLength(unsigned length) { _length = length; }
    [[nodiscard]] int offset() const { return _offset; }
    [[nodiscard]] int label() const { return _label; }
    void setLabel(int label) { _label = label; }
    [[nodiscard]] int labelCount() const { return _labelCount; }
    void setLabelCount(int count) { _labelCount = count; }
    // How many bodies end right before this record (PreparedList says which).
    [[nodiscard]] int endOfBlock() const { return _endOfBlock; }
    void setEndOfBlock(int count) { _endOfBlock = count; }
    // Position in the record list of its read.
    [[nodiscard]] int position() const { return _position; }
    void setPosition(int position) { _position = position; }
    [[nodiscard]] int stackCount() const { return _stackCount; }
    void setStackCount(int count) { _stackCount = count; }
    // The payload reader; empty (never missing) for a record without payload.
    [[nodiscard]] PayloadReader &data() { return _data; }

    // The operator of an operator node ("+", "<", "eq"), empty for other nodes.
    [[nodiscard]] std::string_view operatorText() const { return _operator; }
    // The text is a literal: nodes are many, and the operators a handful of fixed names.
    void setOperator(const char *text, int precedence) {
        _operator = text;
        _precedence = precedence;
    }
    [[nodiscard]] int precedence() const override { return _precedence; }

    [[nodiscard]] virtual Bytes dataRepresentation() const;

protected:
    void render(std::string &out) override;

private:
    // The small fields together, so that padding does not grow every node.
    ActionCode _actionCode;
    unsigned _length = 0;
    int _offset;
    int _label = -1;
    int _labelCount = 0;
    int _endOfBlock = 0;
    int _stackCount = 0;
    int _position = 0;
    int _precedence = PrecedencePrimary;
    PayloadReader _data;
    const char *_operator = "";
};

// A logical not: folded into a comparison it negates, printed as "!" otherwise.
class ActionNot : public ActionRecord {
public:
    using ReleasedWithArena = ActionNot;
    using ActionRecord::ActionRecord;
    [[nodiscard]] int precedence() const override;

protected:
    void render(std::string &out) override;
};

class ActionPush : public ActionRecord {
public:
    using ReleasedWithArena = ActionPush;
    using ActionRecord::ActionRecord;
};

// makeActionRecord gives the opcodes of the classes below their classes, so the opcode tells the class:
// their casts cost a compare where a dynamic_cast walks the class tree.
class ControlFlowAction : public ActionRecord {
public:
    using ReleasedWithArena = ControlFlowAction;
    using ActionRecord::ActionRecord;
    static ControlFlowAction *cast(ScriptObject *object) {
        auto *record = ActionRecord::cast(object);
        return record && (record->code() == ActionCode::If || record->code() == ActionCode::Jump)
                   ? static_cast<ControlFlowAction *>(record)
                   : nullptr;
    }
    [[nodiscard]] int jumpLabel() const { return _jumpLabel; }
    void setJumpLabel(int label) { _jumpLabel = label; }
    void popStack() { setStackCount(stackCount() - 1); }

private:
    int _jumpLabel = 0;
};

class ActionIf : public ControlFlowAction {
public:
    using ReleasedWithArena = ActionIf;
    using ControlFlowAction::ControlFlowAction;
    static ActionIf *cast(ScriptObject *object) {
        auto *record = ActionRecord::cast(object);
        return record && record->code() == ActionCode::If ? static_cast<ActionIf *>(record) : nullptr;
    }
};

class ActionJump : public ControlFlowAction {
public:
    using ReleasedWithArena = ActionJump;
    using ControlFlowAction::ControlFlowAction;
    static ActionJump *cast(ScriptObject *object) {
        auto *record = ActionRecord::cast(object);
        return record && record->code() == ActionCode::Jump ? static_cast<ActionJump *>(record) : nullptr;
    }
};

class ActionGetURL : public ActionRecord {
public:
    using ReleasedWithArena = ActionGetURL;
    using ActionRecord::ActionRecord;
    [[nodiscard]] ScriptObjectPtr URL() const { return _URL; }
    void setURL(ScriptObjectPtr url) { _URL = url; }
    [[nodiscard]] ScriptObjectPtr target() const { return _target; }
    void setTarget(ScriptObjectPtr target) { _target = target; }

private:
    ScriptObjectPtr _URL = nullptr;
    ScriptObjectPtr _target = nullptr;
};

class ActionGetURL2 : public ActionRecord {
public:
    using ReleasedWithArena = ActionGetURL2;
    using ActionRecord::ActionRecord;
    [[nodiscard]] int flags() const { return _flags; }
    void setFlags(int flags) { _flags = flags; }

private:
    int _flags = 0;
};

class ActionWaitForFrame : public ActionRecord {
public:
    using ReleasedWithArena = ActionWaitForFrame;
    using ActionRecord::ActionRecord;
    [[nodiscard]] int frame() const { return _frame; }
    void setFrame(int frame) { _frame = frame; }
    [[nodiscard]] int skipCount() const { return _skipCount; }
    void setSkipCount(int count) { _skipCount = count; }

private:
    int _frame = 0;
    int _skipCount = 0;
};

class ActionWaitForFrame2 : public ActionRecord {
public:
    using ReleasedWithArena = ActionWaitForFrame2;
    using ActionRecord::ActionRecord;
    [[nodiscard]] int skipCount() const { return _skipCount; }
    void setSkipCount(int count) { _skipCount = count; }

private:
    int _skipCount = 0;
};

class ActionDefineFunction : public ActionRecord {
public:
    using ReleasedWithArena = ActionDefineFunction;
    using ActionRecord::ActionRecord;
};

// One parameter of a DefineFunction2 record; register 0 means the parameter lives in no register.
class RegisterParam {
public:
    RegisterParam(int reg, std::string paramName) : _reg(reg), _paramName(std::move(paramName)) {}
    [[nodiscard]] int reg() const { return _reg; }
    [[nodiscard]] const std::string &paramName() const { return _paramName; }

private:
    int _reg;
    std::string _paramName;
};

// Reads its header from the payload when made; names are UTF-8 whatever the movie version.
class ActionDefineFunction2 : public ActionRecord {
public:
    ActionDefineFunction2(ActionCode code, int offset, PayloadReader data);
    [[nodiscard]] const std::string &functionName() const { return _functionName; }
    [[nodiscard]] int paramCount() const { return _paramCount; }
    [[nodiscard]] int registerCount() const { return _registerCount; }
    [[nodiscard]] int flags() const { return _flags; }
    [[nodiscard]] const std::vector<RegisterParam> &parameters() const { return _parameters; }
    [[nodiscard]] int codeSize() const { return _codeSize; }

private:
    std::string _functionName;
    int _paramCount = 0;
    int _registerCount = 0;
    int _flags = 0;
    std::vector<RegisterParam> _parameters;
    int _codeSize = 0;
};

class ActionTry : public ActionRecord {
public:
    using ActionRecord::ActionRecord;
    static ActionTry *cast(ScriptObject *object) {
        auto *record = ActionRecord::cast(object);
        return record && record->code() == ActionCode::Try ? static_cast<ActionTry *>(record) : nullptr;
    }
    [[nodiscard]] int flags() const { return _flags; }
    void setFlags(int flags) { _flags = flags; }
    [[nodiscard]] const std::string &error() const { return _error; }
    void setError(std::string error) { _error = std::move(error); }
    [[nodiscard]] int block() const { return _block; }
    void setBlock(int block) { _block = block; }
    // Where the catch and the finally end, as offsets in the list: the jumps that leave the body or the catch
    // go there.
    void setClauseEnds(int64_t catchEnd, int64_t finallyEnd) {
        _catchEnd = catchEnd;
        _finallyEnd = finallyEnd;
    }
    [[nodiscard]] bool isClauseEnd(int64_t offset) const { return offset == _catchEnd || offset == _finallyEnd; }

private:
    int _flags = 0;
    std::string _error;
    int _block = 0;
    int64_t _catchEnd = -1;
    int64_t _finallyEnd = -1;
};

// "++" or "--" when the value is an Increment or Decrement of the target's own value, else none.
const char *stepOperator(ScriptObjectPtr value, const std::string &target);

class NodeArena;
// Makes the record of the opcode's class in the arena.
ActionRecord *makeActionRecord(NodeArena &arena, ActionCode code, int offset, PayloadReader data);

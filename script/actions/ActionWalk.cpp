/*
 * Turns lists of action records into script statements by replaying them on a model of the
 * machine's stack. Translators pop operand nodes, push expressions back, and add finished
 * statements to the innermost block, or to _writer when none is open. read() has to load a list
 * before parseActions() walks it; at each record the walk takes labels first, then block ends,
 * then the opcode's translator. _open holds the headers still waiting for a brace, _blocks the
 * bodies that collect statements, and closeBlock keeps the two in step. Function bodies see a
 * stack base, and some a register table, of their own.
 */
#include "script/actions/ActionWalk.h"

#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"
#include "script/actions/ActionRecord.h"
#include "script/actions/Block.h"
#include "script/actions/Label.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

#include <algorithm>
#include <cstring>

namespace {

// Both texts are written into the resulting script, so they must remain valid script comments.
constexpr const char *unreadableRest = "// The rest of these actions could not be read.";
constexpr const char *unreadableRecord = "// An action here could not be read.";

} // namespace
void ActionWalk::read(const ActionList &list) {
    // Records of earlier reads stay in the arena: statements already written may point at them.
    auto prepared = ActionReader::prepare(_arena, list);
    _actions = std::move(prepared.records);
    _blockEnds = std::move(prepared.blockEnds);
    // Values left over from the previous list must not become operands of this one. Statements
    // already written and the list's registers are kept.
    _stack.clear();
    _readFailed = list.failed;
}

std::optional<ActionCode> ActionWalk::codeWithOffset(int distance, int index) const {
    // Computed in 64 bits so that index plus distance can not overflow. A position before the
    // first or after the last record gives no code, which compares unequal to every opcode, so
    // callers can look around at the ends of the list without a check.
    const int64_t at = static_cast<int64_t>(index) + distance;
    if (at < 0 || at >= static_cast<int64_t>(_actions.size()))
        return std::nullopt;
    return _actions[static_cast<size_t>(at)]->code();
}

// MARK: Registers

Block *ActionWalk::innermostFunction() const {
    // Asked at every push and pop: the opcode tells the function records apart (makeActionRecord gives
    // them their classes), which costs less than a cast per open block.
    for (auto block = _blocks.rbegin(); block != _blocks.rend(); ++block)
        if (const auto *action = (*block)->action();
            action && (action->code() == ActionCode::DefineFunction2 || action->code() == ActionCode::DefineFunction))
            return *block;
    // No function around the current record: the code belongs to the list itself.
    return nullptr;
}

bool ActionWalk::inFunction2() const {
    // The nearest function alone decides. In a plain DefineFunction inside a DefineFunction2 this
    // is false.
    auto *function = innermostFunction();
    return function && function->registers();
}

// Registers of the innermost enclosing DefineFunction2 body (try bodies inside it included), else the
// registers of the list.
Block::Registers &ActionWalk::registerTable() {
    auto *function = innermostFunction();
    // A function without registers of its own falls back to the table of the list, and not to that
    // of a function further out.
    return function && function->registers() ? *function->registers() : _register;
}

ScriptObjectPtr ActionWalk::registerAtIndex(int index) {
    auto &table = registerTable();
    if (index >= 0 && static_cast<size_t>(index) < table.size()) {
        const auto &slot = table[static_cast<size_t>(index)];
        // A slot is returned as it is only when it holds plain text or a parameter. For anything
        // else the register's name is given, so an expression stored once is not repeated wherever
        // the register is read.
        if (auto *value = PushObject::cast(slot))
            if (value->type() == PushObject::RawText || value->type() == PushObject::ParameterRegister)
                return slot;
    }
    return makeText(registerName(index), PushObject::UnnamedRegister);
}

const ScriptObject *ActionWalk::registerValue(int index) {
    auto &table = registerTable();
    // The raw slot, whatever its type, or null when it was not filled. actionStoreRegister uses
    // this to tell a first store from a later one.
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : nullptr;
}

void ActionWalk::storeRegister(Block::Registers &table, int index, ScriptObjectPtr object) {
    // The index comes from the movie. One outside the allowed slots is ignored, which also limits
    // how far the table can grow.
    if (index < 0 || index >= registerSlots)
        return;
    // The table grows on demand, and the slots in between become null, which reads as not yet
    // stored.
    if (static_cast<size_t>(index) >= table.size())
        table.resize(static_cast<size_t>(index) + 1);
    table[static_cast<size_t>(index)] = object;
}

void ActionWalk::setRegisterAtIndex(int index, ScriptObjectPtr object) {
    storeRegister(registerTable(), index, object);
}

void ActionWalk::setFunctionRegisterAtIndex(int index, ScriptObjectPtr object) {
    // Differs from setRegisterAtIndex in that it does not fall back to the registers of the list:
    // without a DefineFunction2 body nothing is stored.
    auto *function = innermostFunction();
    if (function && function->registers())
        storeRegister(*function->registers(), index, object);
}

// MARK: Texts

std::string ActionWalk::decodeText(ByteView bytes) const {
    // From version 6 on, strings are UTF-8; before that they are bytes of a code page.
    if (_version >= 6)
        return decodeUTF8Lossy(bytes);
    // Older movies hold bytes of the author's code page; Windows-1252 is the common one. The upper half is
    // converted once, not per byte.
    static const std::array<std::string, 128> upperHalf = [] {
        std::array<std::string, 128> table;
        for (size_t i = 0; i < table.size(); ++i) {
            const auto byte = static_cast<uint8_t>(0x80 + i);
            const uint8_t one[] = {byte};
            if (auto decoded = decodeString(one, StringEncoding::WindowsLatin1)) {
                table[i] = *decoded;
            } else {
                // A byte the code page does not define is kept as the character with the same
                // number, in two bytes of UTF-8: 0x81 would become 0xC2 0x81. No byte is dropped.
                table[i] += static_cast<char>(0xC0 | (byte >> 6));
                table[i] += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        return table;
    }();
    std::string out;
    // A lower bound: bytes from 0x80 up take more than one byte in the result.
    out.reserve(bytes.size());
    for (uint8_t byte : bytes) {
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else
            out += upperHalf[byte - 0x80];
    }
    return out;
}

std::string ActionWalk::readText(PayloadReader &data) const {
    std::string decoded;
    const std::string_view text = readText(data, decoded);
    // The view points either into decoded, which can then be moved out, or into the payload, which
    // has to be copied.
    return isDecoded(text, decoded) ? std::move(decoded) : std::string(text);
}

// Returns a view to avoid a copy. It points into the record's payload or into the caller's decoded
// string, so it is good only while both live and decoded is not changed. A string that can not be
// read gives an empty view.
std::string_view ActionWalk::readText(PayloadReader &data, std::string &decoded) const {
    auto bytes = data.readStringView();
    if (!bytes)
        return {};
    // Bytes below 0x80 mean the same in UTF-8 and in the code page, so such a text needs no
    // decoding whatever the version.
    if (std::all_of(bytes->begin(), bytes->end(), [](uint8_t byte) { return byte < 0x80; }))
        return {reinterpret_cast<const char *>(bytes->data()), bytes->size()};
    decoded = decodeText(*bytes);
    return decoded;
}

std::string_view ActionWalk::arenaText(std::string_view text, const std::string &decoded) {
    // A text that was not decoded points at the payload and is passed on as it is. Only decoded
    // text sits in a buffer of the caller, which may be gone before the statements that use it, so
    // it moves to the arena.
    if (!isDecoded(text, decoded))
        return text;
    auto *copy = static_cast<char *>(_arena.allocate(text.size(), 1));
    std::memcpy(copy, text.data(), text.size());
    // The copy has no terminating zero; its length is known from the view alone.
    return {copy, text.size()};
}

// MARK: Walk

void ActionWalk::parseActions() {
    // Structures never pair across action lists (the clip records of one placement share this object).
    _structure.reset();
    PUSHDUPLICATE = 0;
    const auto &table = translators();
    size_t nextEnd = 0;
    for (size_t i = 0; i < _actions.size(); ++i) {
        const Record record = _actions[i];
        _index = static_cast<int>(i);
        // Labels go before block ends, so the control structure sees the jump target while the
        // blocks that end here are still open.
        if (record->label() != -1)
            label(record);
        // Several blocks may end at one record. nextEnd moves only forwards, so _blockEnds must be
        // ordered by record; an entry out of order would hold up the ones behind it.
        for (; nextEnd < _blockEnds.size() && _blockEnds[nextEnd].record == i; ++nextEnd)
            endBlock(_blockEnds[nextEnd].opener);
        // The payload may have been read before, so each translator is given it from the start.
        record->data().setPosition(0);
        // Opcodes without an entry in the table are passed over without any output.
        if (auto translator = table[static_cast<size_t>(record->code())]) {
            try {
                (this->*translator)(record);
            } catch (const RangeException &) {
                // A payload that ends too early costs this one record. The note marks its place
                // and the walk goes on with the next.
                add(text(unreadableRecord));
            }
        }
    }
    if (_readFailed)
        add(text(unreadableRest));
    closeEverything();
    // The brace of the surrounding block comes after everything inside it is closed. If actionEnd
    // has already written it, onBlock is false and it is not written again.
    if (onBlock) {
        onBlock = false;
        add(closingBrace());
    }
}

void ActionWalk::add(ScriptObjectPtr statement) {
    if (!statement)
        return;
    // The innermost block takes the statement; closeBlock hands it on to the surrounding list
    // later.
    if (!_blocks.empty())
        _blocks.back()->addObject(statement);
    else
        _writer.push_back(statement);
}

// Statements from outside come in order with the reads, so they stand where they were added.
void ActionWalk::push(ScriptObjectPtr node) {
    // Null is not stored, so translators may use what pop() returns without testing it.
    if (node)
        _stack.push_back(node);
}

// A function body starts with a stack of its own: it never takes the values of the code around it.
size_t ActionWalk::operandCount() const {
    const auto *function = innermostFunction();
    // The base is the stack height noted on the function's record. With a base of 2 and 5 values
    // on the stack the body sees 3 operands; a negative count is treated as 0.
    const size_t base = function ? static_cast<size_t>(std::max(0, function->action()->stackCount())) : 0;
    // The comparison comes first because the sizes are unsigned, and a stack lower than the base
    // would wrap to a huge count.
    return _stack.size() > base ? _stack.size() - base : 0;
}

ScriptObjectPtr ActionWalk::top() const {
    return operandCount() > 0 ? _stack.back() : nullptr;
}

ScriptObjectPtr ActionWalk::pop() {
    // An underflow gives a placeholder text instead of null, so a translator short of operands
    // still prints its statement and does not reach into values beneath a function's base.
    if (operandCount() == 0)
        return text("EMPTY");
    auto top = _stack.back();
    _stack.pop_back();
    return top;
}

void ActionWalk::actionEnd(Record) {
    if (onBlock) {
        closeEverything();
        // Cleared here so that the end of parseActions does not write the closing brace a second
        // time.
        onBlock = false;
        add(closingBrace());
    }
}

// MARK: Translators

const std::array<ActionWalk::Translator, 256> &ActionWalk::translators() {
    static const std::array<Translator, 256> table = [] {
        // The braces set the entries to null, which parseActions relies on to recognise an opcode
        // without a translator. With 256 entries a one-byte opcode always has a slot.
        std::array<Translator, 256> t{};
        // Pairs rather than positions, so the order here does not matter. A code listed twice
        // would take the later translator.
        const std::pair<ActionCode, Translator> entries[] = {
            {ActionCode::End, &ActionWalk::actionEnd},
            {ActionCode::NextFrame, &ActionWalk::actionNextFrame},
            {ActionCode::PreviousFrame, &ActionWalk::actionPreviousFrame},
            {ActionCode::Play, &ActionWalk::actionPlay},
            {ActionCode::Stop, &ActionWalk::actionStop},
            {ActionCode::ToggleQuality, &ActionWalk::actionToggleQuality},
            {ActionCode::StopSounds, &ActionWalk::actionStopSounds},
            {ActionCode::Add, &ActionWalk::actionAdd},
            {ActionCode::Subtract, &ActionWalk::actionSubstract},
            {ActionCode::Multiply, &ActionWalk::actionMultiply},
            {ActionCode::Divide, &ActionWalk::actionDivide},
            {ActionCode::Equals, &ActionWalk::actionEquals},
            {ActionCode::Less, &ActionWalk::actionLess},
            {ActionCode::And, &ActionWalk::actionAnd},
            {ActionCode::Or, &ActionWalk::actionOr},
            {ActionCode::Not, &ActionWalk::actionNot},
            {ActionCode::StringEquals, &ActionWalk::actionStringEquals},
            {ActionCode::StringLength, &ActionWalk::actionStringLength},
            {ActionCode::StringExtract, &ActionWalk::actionStringExtract},
            {ActionCode::Pop, &ActionWalk::actionPop},
            {ActionCode::ToInteger, &ActionWalk::actionToInteger},
            {ActionCode::GetVariable, &ActionWalk::actionGetVariable},
            {ActionCode::SetVariable, &ActionWalk::actionSetVariable},
            {ActionCode::SetTarget2, &ActionWalk::actionSetTarget2},
            {ActionCode::StringAdd, &ActionWalk::actionStringAdd},
            {ActionCode::GetProperty, &ActionWalk::actionGetProperty},
            {ActionCode::SetProperty, &ActionWalk::actionSetProperty},
            {ActionCode::CloneSprite, &ActionWalk::actionCloneSprite},
            {ActionCode::RemoveSprite, &ActionWalk::actionRemoveSprite},
            {ActionCode::Trace, &ActionWalk::actionTrace},
            {ActionCode::StartDrag, &ActionWalk::actionStartDrag},
            {ActionCode::EndDrag, &ActionWalk::actionEndDrag},
            {ActionCode::StringLess, &ActionWalk::actionStringLess},
            {ActionCode::Throw, &ActionWalk::actionThrow},
            {ActionCode::CastOp, &ActionWalk::actionCastOp},
            {ActionCode::ImplementsOp, &ActionWalk::actionImplementsOp},
            {ActionCode::RandomNumber, &ActionWalk::actionRandomNumber},
            {ActionCode::MBStringLength, &ActionWalk::actionMBStringLength},
            {ActionCode::CharToAscii, &ActionWalk::actionCharToAscii},
            {ActionCode::AsciiToChar, &ActionWalk::actionAsciiToChar},
            {ActionCode::GetTime, &ActionWalk::actionGetTime},
            {ActionCode::MBStringExtract, &ActionWalk::actionMBStringExtract},
            {ActionCode::MBCharToAscii, &ActionWalk::actionMBCharToAscii},
            {ActionCode::MBAsciiToChar, &ActionWalk::actionMBAsciiToChar},
            {ActionCode::Delete, &ActionWalk::actionDelete},
            {ActionCode::Delete2, &ActionWalk::actionDelete2},
            {ActionCode::DefineLocal, &ActionWalk::actionDefineLocal},
            {ActionCode::CallFunction, &ActionWalk::actionCallFunction},
            {ActionCode::Return, &ActionWalk::actionReturn},
            {ActionCode::Modulo, &ActionWalk::actionModulo},
            {ActionCode::NewObject, &ActionWalk::actionNewObject},
            {ActionCode::DefineLocal2, &ActionWalk::actionDefineLocal2},
            {ActionCode::InitArray, &ActionWalk::actionInitArray},
            {ActionCode::InitObject, &ActionWalk::actionInitObject},
            {ActionCode::TypeOf, &ActionWalk::actionTypeOf},
            {ActionCode::TargetPath, &ActionWalk::actionTargetPath},
            {ActionCode::Enumerate, &ActionWalk::actionEnumerate},
            {ActionCode::Add2, &ActionWalk::actionAdd2},
            {ActionCode::Less2, &ActionWalk::actionLess2},
            {ActionCode::Equals2, &ActionWalk::actionEquals2},
            {ActionCode::ToNumber, &ActionWalk::actionToNumber},
            {ActionCode::ToString, &ActionWalk::actionToString},
            {ActionCode::PushDuplicate, &ActionWalk::actionPushDuplicate},
            {ActionCode::StackSwap, &ActionWalk::actionStackSwap},
            {ActionCode::GetMember, &ActionWalk::actionGetMember},
            {ActionCode::SetMember, &ActionWalk::actionSetMember},
            {ActionCode::Increment, &ActionWalk::actionIncrement},
            {ActionCode::Decrement, &ActionWalk::actionDecrement},
            {ActionCode::CallMethod, &ActionWalk::actionCallMethod},
            {ActionCode::NewMethod, &ActionWalk::actionNewMethod},
            {ActionCode::InstanceOf, &ActionWalk::actionInstanceOf},
            {ActionCode::Enumerate2, &ActionWalk::actionEnumerate2},
            {ActionCode::BitAnd, &ActionWalk::actionBitAnd},
            {ActionCode::BitOr, &ActionWalk::actionBitOr},
            {ActionCode::BitXor, &ActionWalk::actionBitXOr},
            {ActionCode::BitLShift, &ActionWalk::actionBitLShift},
            {ActionCode::BitRShift, &ActionWalk::actionBitRShift},
            {ActionCode::BitURShift, &ActionWalk::actionBitURShift},
            {ActionCode::StrictEquals, &ActionWalk::actionStrictEquals},
            {ActionCode::Greater, &ActionWalk::actionGreater},
            {ActionCode::StringGreater, &ActionWalk::actionStringGreater},
            {ActionCode::Extends, &ActionWalk::actionExtends},
            {ActionCode::GotoFrame, &ActionWalk::actionGotoFrame},
            {ActionCode::GetURL, &ActionWalk::actionGetURL},
            {ActionCode::StoreRegister, &ActionWalk::actionStoreRegister},
            {ActionCode::ConstantPool, &ActionWalk::actionConstantPool},
            {ActionCode::WaitForFrame, &ActionWalk::actionWaitForFrame},
            {ActionCode::SetTarget, &ActionWalk::actionSetTarget},
            {ActionCode::GotoLabel, &ActionWalk::actionGotoLabel},
            {ActionCode::WaitForFrame2, &ActionWalk::actionWaitForFrame2},
            {ActionCode::DefineFunction2, &ActionWalk::actionDefineFunction2},
            {ActionCode::Try, &ActionWalk::actionTry},
            {ActionCode::With, &ActionWalk::actionWith},
            {ActionCode::Jump, &ActionWalk::actionJump},
            {ActionCode::If, &ActionWalk::actionIf},
            {ActionCode::Push, &ActionWalk::actionPush},
            {ActionCode::GetURL2, &ActionWalk::actionGetURL2},
            {ActionCode::DefineFunction, &ActionWalk::actionDefineFunction},
            {ActionCode::Call, &ActionWalk::actionCall},
            {ActionCode::GotoFrame2, &ActionWalk::actionGotoFrame2},
        };
        for (const auto &[code, translator] : entries)
            t[static_cast<size_t>(code)] = translator;
        return t;
    }();
    return table;
}

// MARK: Statement lists, jumps and block ends

namespace {

ActionRecord *asRecord(ScriptObjectPtr object) {
    return ActionRecord::cast(object);
}

} // namespace

// MARK: Statement and control lists

std::span<const ScriptObjectPtr> ActionWalk::statements() const {
    // The result looks into the live list and holds only until a statement is added or removed.
    if (_blocks.empty())
        return _writer;
    return _blocks.back()->objects();
}

void ActionWalk::removeStatement(ScriptObjectPtr object) {
    if (!_blocks.empty()) {
        auto &block = *_blocks.back();
        const auto list = block.objects();
        // Searched from the end, so the last occurrence goes if the object stands there more than
        // once. Only the innermost open list is searched; an object that is not in it leaves
        // everything as it was.
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == object) {
                block.removeObjectAtIndex(i);
                return;
            }
        return;
    }
    for (size_t i = _writer.size(); i-- > 0;)
        if (_writer[i] == object) {
            _writer.erase(_writer.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// MARK: Entering the control list

void ActionWalk::actionIf(Record record) {
    auto condition = pop();
    // Noted after the condition is popped, so the count is the height at which both branches
    // start.
    record->setStackCount(stackCount());
    const auto before = codeAfter(-1);
    // A duplicated value tested by an If is a short circuit: the jump is taken when the value is
    // true and skips the right side, which is what || does. With a Not in between the jump is
    // taken when it is false, which is &&.
    if (before == ActionCode::PushDuplicate) {
        // The first operator of a chain is written bare, and one opened while another is pending
        // gets a parenthesis: "a || " and then "(b || ". PUSHDUPLICATE counts these, and actionPop
        // uses it to recognise the Pop that belongs to the chain.
        record->setFormat(PUSHDUPLICATE == 0 ? "%@ || " : "(%@ || ", {condition});
        record->setOperator("||", PrecedenceOr);
        ++PUSHDUPLICATE;
    } else if (before == ActionCode::Not && codeAfter(-2) == ActionCode::PushDuplicate) {
        record->setFormat(PUSHDUPLICATE == 0 ? "%@ && " : "(%@ && ", {condition});
        record->setOperator("&&", PrecedenceAnd);
        ++PUSHDUPLICATE;
    } else {
        // A plain If prints nothing by itself. The empty template still attaches the condition to
        // the record, where it can be fetched later.
        record->setFormat("", {condition});
    }
    _structure.controlFlow(record, -1);
}

void ActionWalk::actionJump(Record record) {
    record->setStackCount(stackCount());
    _structure.controlFlow(record, -1);
}

// A label count of 2 gives two Label nodes for the same place, one for each.
void ActionWalk::label(Record record) {
    for (int i = 0; i < record->labelCount(); ++i)
        _structure.controlFlow(_arena.make<Label>(record->label(), record->position(), stackCount()), -1);
}

// MARK: Block ends

void ActionWalk::endBlock(ActionRecord *opener) {
    auto open = std::find(_open.begin(), _open.end(), opener);
    // The opener may already have been closed together with a block around it; its own end then
    // has nothing left to do.
    if (open == _open.end())
        return;
    const bool isBody = opener->code() == ActionCode::DefineFunction || opener->code() == ActionCode::DefineFunction2 ||
                        opener->code() == ActionCode::Try;
    if (!isBody) {
        // A with or frame-loaded body; anything opened inside it and still open closes with it.
        while (!_open.empty() && _open.back() != opener)
            closeBlock();
        // The loop stopped at the opener itself, so this removes exactly that header before its
        // brace is written.
        _open.pop_back();
        add(closingBrace());
        return;
    }
    // Whatever was opened inside the body must be closed first, or its statements would end up
    // behind the brace of the body.
    while (!_open.empty() && _open.back() != opener)
        closeBlock();
    // A try with clauses still to come stays in _open. The same record is met again at the end of
    // its next clause, until its block number is 2.
    if (auto *tryRecord = ActionTry::cast(opener); tryRecord && tryRecord->block() != 2) {
        openTryClause(*tryRecord);
        return;
    }
    closeBlock();
}

// A try's body ends where its catch begins, and the catch where its finally begins, whatever jump (if any)
// leaves them.
void ActionWalk::openTryClause(ActionTry &tryRecord) {
    // The block number is the part being written: 0 the body, 1 the catch with a finally to
    // follow, 2 the last part. With both clauses declared (flags 3) it goes 0, 1, 2; with a catch
    // alone (flags 1) it goes from 0 to 2.
    if (tryRecord.block() == 0) {
        add(text("} catch (" + tryRecord.error() + ") {"));
        tryRecord.setBlock(tryRecord.flags() & 2 ? 1 : 2);
    } else if (tryRecord.block() == 1) {
        add(text("} finally {"));
        tryRecord.setBlock(2);
    }
}

// Closes the innermost open header or body.
void ActionWalk::closeBlock() {
    if (_open.empty())
        return;
    ActionRecord *opener = _open.back();
    _open.pop_back();
    // The opener has no body of its own on _blocks, so its statements already stand in the
    // surrounding list and only the brace is missing.
    if (_blocks.empty() || _blocks.back()->action() != opener) {
        add(closingBrace());
        return;
    }
    // A try closed with the body around it (their ends fall together) still has the clauses it declares. One
    // that declares none only runs its body; an empty finally says so in a form that compiles.
    if (auto *tryRecord = ActionTry::cast(opener)) {
        while (tryRecord->block() != 2)
            openTryClause(*tryRecord);
        if ((tryRecord->flags() & 3) == 0)
            add(text("} finally {"));
    }
    auto *block = _blocks.back();
    // Values left above the opener's height are cleared away so that they do not reach the code
    // outside. Calls among them have effects and are kept as statements. This has to happen while
    // the block is still the innermost, so that they land inside it.
    while (stackCount() > opener->stackCount()) {
        auto value = pop();
        if (auto *call = asRecord(value);
            call && (call->code() == ActionCode::CallFunction || call->code() == ActionCode::CallMethod))
            add(value);
    }
    const bool isFunction =
        opener->code() == ActionCode::DefineFunction || opener->code() == ActionCode::DefineFunction2;
    // A function defined through set(...) sits inside that call's parentheses, so its brace must
    // also close the call.
    const bool bySet = isFunction && isDefinedBySet(*opener);
    // With at most one object in the block, the brace is appended to the opener's own text and not
    // added as a separate statement.
    if (isFunction && block->count() <= 1)
        opener->appendFormat(bySet ? "});" : "}");
    else
        add(bySet ? makeText("});", PushObject::ClosingBrace) : closingBrace());
    // Removed before the lines below: push and add must work on the surrounding code, and the loop
    // at the end would otherwise add the block's statements to the block itself.
    _blocks.pop_back();
    // Only an anonymous function leaves a value on the machine's stack; a named one defines and pushes nothing.
    if (isFunction) {
        const auto name = opener->objectAtIndex(0);
        if (name && name->stringValue().empty()) {
            // The whole block becomes one operand, so a function without a name can be assigned or
            // passed as an argument.
            push(block);
            return;
        }
    }
    // Everything else is not a value, and its statements join the surrounding list in their order.
    for (const auto &statement : block->objects())
        add(statement);
}

// Nothing stays open at the end of an action list, so no statement is hidden in an unclosed body.
void ActionWalk::closeEverything() {
    // Each call takes one entry off _open, so the loop ends.
    while (!_open.empty())
        closeBlock();
    // Done last: tellTarget bodies are only counted and not kept in _open, so their braces are
    // written once all other headers are closed.
    while (SETTARGET > 0)
        closeTellTarget();
}

#include "script/actions/ActionScript.h"

#include "model/io/SWFMutableData.h"
#include "platform/PlatformException.h"
#include "platform/StringEncoding.h"
#include "script/actions/ActionRecord.h"
#include "script/actions/Block.h"
#include "script/actions/Label.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

namespace {

constexpr const char *unreadableRest = "// The rest of these actions could not be read.";
constexpr const char *unreadableRecord = "// An action here could not be read.";

} // namespace

ActionScript::ActionScript(int version) : _version(version) {}

ActionScript::ActionScript(int version, const SWFData &data) : _version(version), _data(data) {}

ActionScript::~ActionScript() = default;

// MARK: Reader and pre-pass

void ActionScript::loadDataRepresentation(SWFData &data) {
    _lists.push_back(ActionReader::read(data));
    _steps.push_back({Step::Read, nullptr, _lists.size() - 1});
}

void ActionScript::read(const ActionList &list) {
    // Records of earlier reads stay in the arena: statements already written may point at them.
    _actions = ActionReader::prepare(_arena, list);
    _stack.clear();
    _readFailed = list.failed;
}

Bytes ActionScript::dataRepresentation() const {
    if (_data)
        return _data->copyBytes();
    return _lists.empty() ? Bytes() : _lists.back().dataRepresentation();
}

std::optional<ActionCode> ActionScript::codeWithOffset(int distance, int index) const {
    const int64_t at = static_cast<int64_t>(index) + distance;
    if (at < 0 || at >= static_cast<int64_t>(_actions.size()))
        return std::nullopt;
    return _actions[static_cast<size_t>(at)]->code();
}

// MARK: Registers

Block *ActionScript::innermostFunction() const {
    // Asked at every push and pop: the opcode tells the function records apart (makeActionRecord gives
    // them their classes), which costs less than a cast per open block.
    for (auto block = _blocks.rbegin(); block != _blocks.rend(); ++block)
        if (const auto *action = (*block)->action();
            action && (action->code() == ActionCode::DefineFunction2 || action->code() == ActionCode::DefineFunction))
            return *block;
    return nullptr;
}

bool ActionScript::inFunction2() const {
    auto *function = innermostFunction();
    return function && function->registers();
}

// Registers of the innermost enclosing DefineFunction2 body (try bodies inside it included), else the
// registers of the list.
std::vector<ScriptObjectPtr> &ActionScript::registerTable() {
    auto *function = innermostFunction();
    return function && function->registers() ? *function->registers() : _register;
}

ScriptObjectPtr ActionScript::registerAtIndex(int index) {
    auto &table = registerTable();
    if (index >= 0 && static_cast<size_t>(index) < table.size()) {
        const auto &slot = table[static_cast<size_t>(index)];
        if (auto *value = PushObject::cast(slot))
            if (value->type() == PushObject::RawText || value->type() == PushObject::ParameterRegister)
                return slot;
    }
    return makeValue(registerName(index), PushObject::UnnamedRegister);
}

const ScriptObject *ActionScript::registerValue(int index) {
    auto &table = registerTable();
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : nullptr;
}

void ActionScript::storeRegister(std::vector<ScriptObjectPtr> &table, int index, ScriptObjectPtr object) {
    if (index < 0 || index >= registerSlots)
        return;
    if (static_cast<size_t>(index) >= table.size())
        table.resize(static_cast<size_t>(index) + 1);
    table[static_cast<size_t>(index)] = object;
}

void ActionScript::setRegisterAtIndex(int index, ScriptObjectPtr object) {
    storeRegister(registerTable(), index, object);
}

void ActionScript::setFunctionRegisterAtIndex(int index, ScriptObjectPtr object) {
    auto *function = innermostFunction();
    if (function && function->registers())
        storeRegister(*function->registers(), index, object);
}

// MARK: Texts

std::string ActionScript::decodeText(const Bytes &bytes) const {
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
                table[i] += static_cast<char>(0xC0 | (byte >> 6));
                table[i] += static_cast<char>(0x80 | (byte & 0x3F));
            }
        }
        return table;
    }();
    std::string out;
    out.reserve(bytes.size());
    for (uint8_t byte : bytes) {
        if (byte < 0x80)
            out += static_cast<char>(byte);
        else
            out += upperHalf[byte - 0x80];
    }
    return out;
}

std::string ActionScript::readText(SWFData &data) const {
    auto bytes = data.readString();
    return bytes ? decodeText(*bytes) : std::string();
}

// MARK: Walk

// A load only reads; the walk of every read waits until the text is first asked for, and then runs the
// steps in the order the tags asked for them, so the listing is the one an immediate walk gives.
void ActionScript::parse(SWFData &data) {
    if (_pendingHeaders.empty()) {
        loadDataRepresentation(data);
        decompile();
        return;
    }
    // A clip-action record for several events: the same actions once under each event's header.
    const auto headers = std::move(_pendingHeaders);
    _pendingHeaders.clear();
    _lists.push_back(ActionReader::read(data));
    for (const auto &header : headers) {
        _steps.push_back({Step::Statement, text(header), 0});
        _steps.push_back({Step::OpenEvent, nullptr, 0});
        _steps.push_back({Step::Read, nullptr, _lists.size() - 1});
        _steps.push_back({Step::Walk, nullptr, 0});
    }
}

void ActionScript::decompile() {
    _steps.push_back({Step::Walk, nullptr, 0});
}

void ActionScript::runSteps() {
    for (size_t i = 0; i < _steps.size(); ++i) {
        const Step step = _steps[i];
        switch (step.kind) {
        case Step::Statement:
            add(step.statement);
            break;
        case Step::Read:
            read(_lists[step.value]);
            break;
        case Step::OpenEvent:
            onBlock = true;
            break;
        case Step::ButtonEvent:
            openButtonEvent(static_cast<int>(step.value));
            break;
        case Step::Walk:
            parseActions();
            break;
        }
    }
    _steps.clear();
}

const std::vector<ActionRecord *> &ActionScript::actions() {
    runSteps();
    return _actions;
}

void ActionScript::parseActions() {
    // Structures never pair across action lists (the clip records of one placement share this object).
    _controls.clear();
    _scriptLimits = 0;
    PUSHDUPLICATE = 0;
    _workBudget = 4'000'000;
    _structuringStopped = false;
    const auto &table = translators();
    for (size_t i = 0; i < _actions.size(); ++i) {
        const Record record = _actions[i];
        _index = static_cast<int>(i);
        if (record->label() != -1)
            label(record);
        for (auto *opener : record->blockOpeners())
            endBlock(opener);
        record->data().setPosition(0);
        if (auto translator = table[static_cast<size_t>(record->code())]) {
            try {
                (this->*translator)(record);
            } catch (const RangeException &) {
                add(text(unreadableRecord));
            }
        }
    }
    if (_readFailed)
        add(text(unreadableRest));
    closeEverything();
    if (onBlock) {
        onBlock = false;
        add(closingBrace());
    }
}

void ActionScript::add(ScriptObjectPtr statement) {
    if (!statement)
        return;
    if (!_blocks.empty())
        _blocks.back()->addObject(statement);
    else
        _writer.push_back(statement);
}

// Statements from outside come in order with the reads, so they stand where they were added.
void ActionScript::add(std::unique_ptr<PushObject> statement) {
    if (statement)
        _steps.push_back({Step::Statement, _arena.adopt(std::move(statement)), 0});
}

void ActionScript::add(const std::string &text) {
    _steps.push_back({Step::Statement, this->text(text), 0});
}

void ActionScript::push(ScriptObjectPtr node) {
    if (node)
        _stack.push_back(node);
}

// A function body starts with a stack of its own: it never takes the values of the code around it.
size_t ActionScript::operandCount() const {
    const auto *function = innermostFunction();
    const size_t base = function ? static_cast<size_t>(std::max(0, function->action()->stackCount())) : 0;
    return _stack.size() > base ? _stack.size() - base : 0;
}

ScriptObjectPtr ActionScript::top() const {
    return operandCount() > 0 ? _stack.back() : nullptr;
}

ScriptObjectPtr ActionScript::pop() {
    if (operandCount() == 0)
        return text("EMPTY");
    auto top = _stack.back();
    _stack.pop_back();
    return top;
}

void ActionScript::actionEnd(Record) {
    if (onBlock) {
        closeEverything();
        onBlock = false;
        add(closingBrace());
    }
}

// MARK: Output

namespace {

bool startsWith(const std::string &text, std::string_view prefix) {
    return text.starts_with(prefix);
}

} // namespace

const std::vector<std::string> &ActionScript::scriptArray() {
    if (_script)
        return *_script;
    runSteps();
    std::vector<std::string> lines;
    int level = 0;
    for (const auto &statement : _writer) {
        const std::string text = statement ? statement->stringValue() : std::string();
        size_t start = 0;
        while (true) {
            const size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (startsWith(line, "}") || startsWith(line, "default ") || startsWith(line, "case "))
                --level;
            lines.push_back(std::string(level > 0 ? 3 * static_cast<size_t>(level) : 0, ' ') + line);
            if (!line.empty() && (line.back() == '{' || line.back() == ':'))
                ++level;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    _script = std::move(lines);
    return *_script;
}

std::string ActionScript::script() {
    std::string text;
    for (const auto &line : scriptArray()) {
        text += line;
        text += '\n';
    }
    return text;
}

// MARK: Event headers

namespace {

struct EventName {
    uint32_t mask;
    const char *name;
};

constexpr EventName buttonEvents[] = {
    {0x04, "press"},   {0x08, "release"},         {0x40, "releaseOutside"},  {0x01, "rollOver"},
    {0x02, "rollOut"}, {0x20 | 0x80, "dragOver"}, {0x10 | 0x100, "dragOut"},
};

constexpr EventName clipEvents[] = {
    {0x1, "load"},       {0x2, "enterFrame"},   {0x4, "unload"},        {0x8, "mouseMove"},
    {0x10, "mouseDown"}, {0x20, "mouseUp"},     {0x40, "keyDown"},      {0x80, "keyUp"},
    {0x100, "data"},     {0x200, "initialize"}, {0x40000, "construct"},
};

constexpr EventName clipButtonEvents[] = {
    {0x400, "press"},    {0x800, "release"},   {0x1000, "releaseOutside"}, {0x2000, "rollOver"},
    {0x4000, "rollOut"}, {0x10000, "dragOut"}, {0x8000, "dragOver"},
};

struct KeyName {
    int code;
    const char *name;
};

constexpr KeyName keyNames[] = {
    {1, "<Left>"},    {2, "<Right>"},     {3, "<Home>"},   {4, "<End>"},     {5, "<Insert>"},
    {6, "<Delete>"},  {8, "<Backspace>"}, {13, "<Enter>"}, {14, "<Up>"},     {15, "<Down>"},
    {16, "<PageUp>"}, {17, "<PageDown>"}, {18, "<Tab>"},   {19, "<Escape>"}, {32, "<Space>"},
};

std::string keyText(int code) {
    for (const auto &key : keyNames)
        if (key.code == code)
            return std::string("\"") + key.name + "\"";
    if (code > 32 && code < 127) {
        std::string key(1, static_cast<char>(code));
        if (code == '"' || code == '\\')
            key = "\\" + key;
        return "\"" + key + "\"";
    }
    // Not a printable character: the code itself, so the header stays well-formed.
    return "\"#" + std::to_string(code) + "\"";
}

void appendName(std::string &names, const std::string &name) {
    if (!names.empty())
        names += ", ";
    names += name;
}

} // namespace

void ActionScript::onButtonEvent(int flags) {
    _steps.push_back({Step::ButtonEvent, nullptr, static_cast<size_t>(flags)});
}

void ActionScript::openButtonEvent(int flags) {
    if (flags == 0)
        return;
    onBlock = true;
    std::string names;
    for (const auto &event : buttonEvents)
        if (static_cast<uint32_t>(flags) & event.mask)
            appendName(names, event.name);
    if (flags >= 512)
        appendName(names, "keyPress " + keyText((flags >> 9) & 0x7F));
    add(text("on (" + names + ") {"));
}

bool ActionScript::clipEvent(uint32_t flags, int keyCode) {
    _pendingHeaders.clear();
    for (const auto &event : clipEvents)
        if (flags & event.mask)
            _pendingHeaders.push_back(std::string("onClipEvent (") + event.name + ") {");
    std::string names;
    for (const auto &event : clipButtonEvents)
        if (flags & event.mask)
            appendName(names, event.name);
    if (flags & 0x20000)
        appendName(names, "keyPress " + keyText(keyCode));
    if (!names.empty())
        _pendingHeaders.push_back("on (" + names + ") {");
    return !_pendingHeaders.empty();
}

// MARK: Translators

const std::array<ActionScript::Translator, 256> &ActionScript::translators() {
    static const std::array<Translator, 256> table = [] {
        std::array<Translator, 256> t{};
        const std::pair<ActionCode, Translator> entries[] = {
            {ActionCode::End, &ActionScript::actionEnd},
            {ActionCode::NextFrame, &ActionScript::actionNextFrame},
            {ActionCode::PreviousFrame, &ActionScript::actionPreviousFrame},
            {ActionCode::Play, &ActionScript::actionPlay},
            {ActionCode::Stop, &ActionScript::actionStop},
            {ActionCode::ToggleQuality, &ActionScript::actionToggleQuality},
            {ActionCode::StopSounds, &ActionScript::actionStopSounds},
            {ActionCode::Add, &ActionScript::actionAdd},
            {ActionCode::Subtract, &ActionScript::actionSubstract},
            {ActionCode::Multiply, &ActionScript::actionMultiply},
            {ActionCode::Divide, &ActionScript::actionDivide},
            {ActionCode::Equals, &ActionScript::actionEquals},
            {ActionCode::Less, &ActionScript::actionLess},
            {ActionCode::And, &ActionScript::actionAnd},
            {ActionCode::Or, &ActionScript::actionOr},
            {ActionCode::Not, &ActionScript::actionNot},
            {ActionCode::StringEquals, &ActionScript::actionStringEquals},
            {ActionCode::StringLength, &ActionScript::actionStringLength},
            {ActionCode::StringExtract, &ActionScript::actionStringExtract},
            {ActionCode::Pop, &ActionScript::actionPop},
            {ActionCode::ToInteger, &ActionScript::actionToInteger},
            {ActionCode::GetVariable, &ActionScript::actionGetVariable},
            {ActionCode::SetVariable, &ActionScript::actionSetVariable},
            {ActionCode::SetTarget2, &ActionScript::actionSetTarget2},
            {ActionCode::StringAdd, &ActionScript::actionStringAdd},
            {ActionCode::GetProperty, &ActionScript::actionGetProperty},
            {ActionCode::SetProperty, &ActionScript::actionSetProperty},
            {ActionCode::CloneSprite, &ActionScript::actionCloneSprite},
            {ActionCode::RemoveSprite, &ActionScript::actionRemoveSprite},
            {ActionCode::Trace, &ActionScript::actionTrace},
            {ActionCode::StartDrag, &ActionScript::actionStartDrag},
            {ActionCode::EndDrag, &ActionScript::actionEndDrag},
            {ActionCode::StringLess, &ActionScript::actionStringLess},
            {ActionCode::Throw, &ActionScript::actionThrow},
            {ActionCode::CastOp, &ActionScript::actionCastOp},
            {ActionCode::ImplementsOp, &ActionScript::actionImplementsOp},
            {ActionCode::RandomNumber, &ActionScript::actionRandomNumber},
            {ActionCode::MBStringLength, &ActionScript::actionMBStringLength},
            {ActionCode::CharToAscii, &ActionScript::actionCharToAscii},
            {ActionCode::AsciiToChar, &ActionScript::actionAsciiToChar},
            {ActionCode::GetTime, &ActionScript::actionGetTime},
            {ActionCode::MBStringExtract, &ActionScript::actionMBStringExtract},
            {ActionCode::MBCharToAscii, &ActionScript::actionMBCharToAscii},
            {ActionCode::MBAsciiToChar, &ActionScript::actionMBAsciiToChar},
            {ActionCode::Delete, &ActionScript::actionDelete},
            {ActionCode::Delete2, &ActionScript::actionDelete2},
            {ActionCode::DefineLocal, &ActionScript::actionDefineLocal},
            {ActionCode::CallFunction, &ActionScript::actionCallFunction},
            {ActionCode::Return, &ActionScript::actionReturn},
            {ActionCode::Modulo, &ActionScript::actionModulo},
            {ActionCode::NewObject, &ActionScript::actionNewObject},
            {ActionCode::DefineLocal2, &ActionScript::actionDefineLocal2},
            {ActionCode::InitArray, &ActionScript::actionInitArray},
            {ActionCode::InitObject, &ActionScript::actionInitObject},
            {ActionCode::TypeOf, &ActionScript::actionTypeOf},
            {ActionCode::TargetPath, &ActionScript::actionTargetPath},
            {ActionCode::Enumerate, &ActionScript::actionEnumerate},
            {ActionCode::Add2, &ActionScript::actionAdd2},
            {ActionCode::Less2, &ActionScript::actionLess2},
            {ActionCode::Equals2, &ActionScript::actionEquals2},
            {ActionCode::ToNumber, &ActionScript::actionToNumber},
            {ActionCode::ToString, &ActionScript::actionToString},
            {ActionCode::PushDuplicate, &ActionScript::actionPushDuplicate},
            {ActionCode::StackSwap, &ActionScript::actionStackSwap},
            {ActionCode::GetMember, &ActionScript::actionGetMember},
            {ActionCode::SetMember, &ActionScript::actionSetMember},
            {ActionCode::Increment, &ActionScript::actionIncrement},
            {ActionCode::Decrement, &ActionScript::actionDecrement},
            {ActionCode::CallMethod, &ActionScript::actionCallMethod},
            {ActionCode::NewMethod, &ActionScript::actionNewMethod},
            {ActionCode::InstanceOf, &ActionScript::actionInstanceOf},
            {ActionCode::Enumerate2, &ActionScript::actionEnumerate2},
            {ActionCode::BitAnd, &ActionScript::actionBitAnd},
            {ActionCode::BitOr, &ActionScript::actionBitOr},
            {ActionCode::BitXor, &ActionScript::actionBitXOr},
            {ActionCode::BitLShift, &ActionScript::actionBitLShift},
            {ActionCode::BitRShift, &ActionScript::actionBitRShift},
            {ActionCode::BitURShift, &ActionScript::actionBitURShift},
            {ActionCode::StrictEquals, &ActionScript::actionStrictEquals},
            {ActionCode::Greater, &ActionScript::actionGreater},
            {ActionCode::StringGreater, &ActionScript::actionStringGreater},
            {ActionCode::Extends, &ActionScript::actionExtends},
            {ActionCode::GotoFrame, &ActionScript::actionGotoFrame},
            {ActionCode::GetURL, &ActionScript::actionGetURL},
            {ActionCode::StoreRegister, &ActionScript::actionStoreRegister},
            {ActionCode::ConstantPool, &ActionScript::actionConstantPool},
            {ActionCode::WaitForFrame, &ActionScript::actionWaitForFrame},
            {ActionCode::SetTarget, &ActionScript::actionSetTarget},
            {ActionCode::GotoLabel, &ActionScript::actionGotoLabel},
            {ActionCode::WaitForFrame2, &ActionScript::actionWaitForFrame2},
            {ActionCode::DefineFunction2, &ActionScript::actionDefineFunction2},
            {ActionCode::Try, &ActionScript::actionTry},
            {ActionCode::With, &ActionScript::actionWith},
            {ActionCode::Jump, &ActionScript::actionJump},
            {ActionCode::If, &ActionScript::actionIf},
            {ActionCode::Push, &ActionScript::actionPush},
            {ActionCode::GetURL2, &ActionScript::actionGetURL2},
            {ActionCode::DefineFunction, &ActionScript::actionDefineFunction},
            {ActionCode::Call, &ActionScript::actionCall},
            {ActionCode::GotoFrame2, &ActionScript::actionGotoFrame2},
        };
        for (const auto &[code, translator] : entries)
            t[static_cast<size_t>(code)] = translator;
        return t;
    }();
    return table;
}

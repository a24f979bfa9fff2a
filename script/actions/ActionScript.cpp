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

namespace {

constexpr const char *unreadableRest = "// The rest of these actions could not be read.";
constexpr const char *unreadableRecord = "// An action here could not be read.";

ScriptObjectPtr rawText(const std::string &text) {
    return PushObject::pushObjectWithObject(text, PushObject::RawText);
}

} // namespace

ActionScript::ActionScript(int version) : _version(version) {}

ActionScript::ActionScript(int version, const SWFData &data) : _version(version), _data(data) {}

ActionScript::~ActionScript() {
    // Operand chains run through the records, each holding the one before; releasing the records last to
    // first frees one record at a time instead of recursing down a chain as long as the script.
    _writer.clear();
    _stack.clear();
    _blocks.clear();
    _controls.clear();
    _currentFrame.reset();
    _register.clear();
    while (!_actions.empty())
        _actions.pop_back();
    while (!_retired.empty())
        _retired.pop_back();
}

// MARK: Reader and pre-pass

void ActionScript::loadDataRepresentation(SWFData &data) {
    cleanData(data);
}

void ActionScript::cleanData(SWFData &data) {
    for (auto &record : _actions)
        _retired.push_back(std::move(record));
    _actions.clear();
    _stack.clear();
    _readFailed = false;
    int64_t limit = 0x10000;
    const int64_t end = data.length();
    // Offsets of the records taken so far, one flag per byte of the list.
    std::vector<bool> accepted(static_cast<size_t>(std::max<int64_t>(end, 0)));
    try {
        while (data.position() < end) {
            const int offset = static_cast<int>(data.position());
            const int code = data.readUI8();
            const unsigned length = code >= 0x80 ? static_cast<unsigned>(data.readUI16()) : 0;
            if (data.position() + static_cast<int64_t>(length) > end)
                continue;
            std::optional<SWFData> payload;
            if (length > 0) {
                const uint32_t start = data.position();
                payload = data.read(length);
                data.setPosition(start);
            }
            auto record = makeActionRecord(code, offset, std::move(payload));
            record->setLength(length);
            // makeActionRecord gives these codes their classes.
            if (code == 0x8A) {
                auto &wait = static_cast<ActionWaitForFrame &>(*record);
                wait.setFrame(wait.data().readUI16());
                wait.setSkipCount(wait.data().readUI8());
            } else if (code == 0x8D) {
                auto &wait2 = static_cast<ActionWaitForFrame2 &>(*record);
                wait2.setSkipCount(wait2.data().readUI8());
            }
            if (code == 0x99) {
                const int distance = data.readSI16();
                const int64_t target = static_cast<int64_t>(data.position()) + distance;
                if (target < 0 || target >= end)
                    continue;
                if (distance < 0 && !accepted[static_cast<size_t>(target)]) {
                    limit = target;
                    continue;
                }
                if (limit >= target) {
                    accepted[static_cast<size_t>(target)] = true;
                    _actions.push_back(std::move(record));
                } else {
                    limit = 0x10000;
                }
                continue;
            }
            _actions.push_back(std::move(record));
            accepted[static_cast<size_t>(offset)] = true;
            data.setPosition(data.position() + length);
            if (code == 0)
                break;
        }
    } catch (const RangeException &) {
        _readFailed = true;
    }
}

void ActionScript::createActions() {
    _labelCount = 0;
    struct Countdown {
        int64_t bytes;
        ActionRecord *opener;
    };
    std::vector<Countdown> countdowns;
    std::vector<size_t> branches;
    for (size_t i = 0; i < _actions.size(); ++i) {
        auto &record = *_actions[i];
        const int64_t size = record.length() == 0 ? 1 : record.length() + 3;
        record.setPosition(static_cast<int>(i));
        // A countdown that reached its record or ran past it is done; dropping it keeps the pass linear in
        // scripts with many function bodies.
        std::erase_if(countdowns, [&](Countdown &countdown) {
            if (countdown.bytes == 0) {
                record.addBlockEnd(countdown.opener);
                return true;
            }
            countdown.bytes -= size;
            return countdown.bytes < 0;
        });
        SWFData &payload = record.data();
        try {
            switch (record.code()) {
            case 0x8E:
                countdowns.push_back({static_cast<ActionDefineFunction2 &>(record).codeSize(), &record});
                break;
            case 0x8F: {
                const int flags = payload.readUI8();
                const int64_t trySize = payload.readUI16();
                countdowns.push_back({trySize, &record});
                const int64_t catchSize = payload.readUI16();
                if (flags & 1)
                    countdowns.push_back({trySize + catchSize, &record});
                const int64_t finallySize = payload.readUI16();
                if (flags & 2)
                    countdowns.push_back({trySize + catchSize + finallySize, &record});
                break;
            }
            case 0x9B: {
                payload.readString();
                const int count = payload.readUI16();
                for (int p = 0; p < count; ++p)
                    payload.readString();
                countdowns.push_back({payload.readUI16(), &record});
                break;
            }
            case 0x94:
                countdowns.push_back({payload.readUI16(), &record});
                break;
            case 0x8A:
            case 0x8D: {
                const int skip = record.code() == 0x8A ? static_cast<ActionWaitForFrame &>(record).skipCount()
                                                       : static_cast<ActionWaitForFrame2 &>(record).skipCount();
                const size_t target = i + skip + 1;
                if (target < _actions.size())
                    _actions[target]->addBlockEnd(&record);
                break;
            }
            case 0x9D:
            case 0x99:
                branches.push_back(i);
                break;
            default:
                break;
            }
        } catch (const RangeException &) {
            // A header too short for its sizes opens no block; the walk shows the record as damaged.
        }
    }
    for (size_t index : branches) {
        auto &branch = static_cast<ControlFlowAction &>(*_actions[index]);
        SWFData &payload = branch.data();
        payload.setPosition(0);
        size_t targetIndex = _actions.size() - 1;
        if (payload.length() >= 2) {
            const int64_t target = static_cast<int64_t>(payload.readSI16()) + branch.offset() + 5;
            // The reader takes records in byte order, so the offsets ascend.
            const auto found = std::lower_bound(_actions.begin(), _actions.end(), target,
                                                [](const Record &a, int64_t at) { return a->offset() < at; });
            if (found != _actions.end() && (*found)->offset() == target)
                targetIndex = static_cast<size_t>(found - _actions.begin());
        }
        auto &target = *_actions[targetIndex];
        if (target.label() != -1) {
            branch.setJumpLabel(target.label());
        } else {
            ++_labelCount;
            target.setLabel(_labelCount);
            branch.setJumpLabel(_labelCount);
        }
        target.setLabelCount(target.labelCount() + 1);
    }
}

Bytes ActionScript::dataRepresentation() const {
    if (_data)
        return _data->copyBytes();
    SWFMutableData out;
    for (const auto &record : _actions)
        out.appendBytes(record->dataRepresentation());
    return out.takeData();
}

int ActionScript::codeWithOffset(int distance, int index) const {
    const int64_t at = static_cast<int64_t>(index) + distance;
    if (at < 0 || at >= static_cast<int64_t>(_actions.size()))
        return -1;
    return _actions[static_cast<size_t>(at)]->code();
}

// MARK: Registers

Block *ActionScript::innermostFunction() const {
    // Asked at every push and pop: the opcode tells the function records apart (makeActionRecord gives
    // them their classes), which costs less than a cast per open block.
    for (auto block = _blocks.rbegin(); block != _blocks.rend(); ++block)
        if (const auto *action = (*block)->action().get(); action && (action->code() == 0x8E || action->code() == 0x9B))
            return block->get();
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
        if (auto *value = PushObject::cast(slot.get()))
            if (value->type() == PushObject::RawText || value->type() == PushObject::ParameterRegister)
                return slot;
    }
    return PushObject::pushObjectWithObject(registerName(index), PushObject::UnnamedRegister);
}

const ScriptObject *ActionScript::registerValue(int index) {
    auto &table = registerTable();
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)].get() : nullptr;
}

void ActionScript::storeRegister(std::vector<ScriptObjectPtr> &table, int index, ScriptObjectPtr object) {
    if (index < 0 || index >= registerSlots)
        return;
    if (static_cast<size_t>(index) >= table.size())
        table.resize(static_cast<size_t>(index) + 1);
    table[static_cast<size_t>(index)] = std::move(object);
}

void ActionScript::setRegisterAtIndex(int index, ScriptObjectPtr object) {
    storeRegister(registerTable(), index, std::move(object));
}

void ActionScript::setFunctionRegisterAtIndex(int index, ScriptObjectPtr object) {
    auto *function = innermostFunction();
    if (function && function->registers())
        storeRegister(*function->registers(), index, std::move(object));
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

void ActionScript::parse(SWFData &data) {
    if (_pendingHeaders.empty()) {
        cleanData(data);
        createActions();
        parseActions();
        return;
    }
    // A clip-action record for several events: the same actions once under each event's header.
    const uint32_t start = data.position();
    const auto headers = std::move(_pendingHeaders);
    _pendingHeaders.clear();
    for (const auto &header : headers) {
        data.setPosition(start);
        auto node = rawText(header);
        add(node);
        onBlock = true;
        cleanData(data);
        createActions();
        parseActions();
    }
}

void ActionScript::decompile() {
    createActions();
    parseActions();
}

void ActionScript::parseActions() {
    // Structures never pair across action lists (the clip records of one placement share this object).
    _controls.clear();
    _scriptLimits = 0;
    PUSHDUPLICATE = 0;
    _workBudget = 4'000'000;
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
                add(rawText(unreadableRecord));
            }
        }
    }
    if (_readFailed)
        add(rawText(unreadableRest));
    closeEverything();
    if (onBlock) {
        onBlock = false;
        add(PushObject::pushObjectWithObject("}", PushObject::ClosingBrace));
    }
}

void ActionScript::add(ScriptObjectPtr statement) {
    if (!statement)
        return;
    if (!_blocks.empty())
        _blocks.back()->addObject(std::move(statement));
    else
        _writer.push_back(std::move(statement));
}

void ActionScript::add(const std::string &text) {
    add(rawText(text));
}

void ActionScript::push(ScriptObjectPtr node) {
    if (node)
        _stack.push_back(std::move(node));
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
        return rawText("EMPTY");
    auto top = std::move(_stack.back());
    _stack.pop_back();
    return top;
}

void ActionScript::actionEnd(const Record &) {
    if (onBlock) {
        closeEverything();
        onBlock = false;
        add(PushObject::pushObjectWithObject("}", PushObject::ClosingBrace));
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
    if (flags == 0)
        return;
    onBlock = true;
    std::string names;
    for (const auto &event : buttonEvents)
        if (static_cast<uint32_t>(flags) & event.mask)
            appendName(names, event.name);
    if (flags >= 512)
        appendName(names, "keyPress " + keyText((flags >> 9) & 0x7F));
    add(rawText("on (" + names + ") {"));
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
        const std::pair<int, Translator> entries[] = {
            {0x00, &ActionScript::actionEnd},
            {0x04, &ActionScript::actionNextFrame},
            {0x05, &ActionScript::actionPreviousFrame},
            {0x06, &ActionScript::actionPlay},
            {0x07, &ActionScript::actionStop},
            {0x08, &ActionScript::actionToggleQuality},
            {0x09, &ActionScript::actionStopSounds},
            {0x0A, &ActionScript::actionAdd},
            {0x0B, &ActionScript::actionSubstract},
            {0x0C, &ActionScript::actionMultiply},
            {0x0D, &ActionScript::actionDivide},
            {0x0E, &ActionScript::actionEquals},
            {0x0F, &ActionScript::actionLess},
            {0x10, &ActionScript::actionAnd},
            {0x11, &ActionScript::actionOr},
            {0x12, &ActionScript::actionNot},
            {0x13, &ActionScript::actionStringEquals},
            {0x14, &ActionScript::actionStringLength},
            {0x15, &ActionScript::actionStringExtract},
            {0x17, &ActionScript::actionPop},
            {0x18, &ActionScript::actionToInteger},
            {0x1C, &ActionScript::actionGetVariable},
            {0x1D, &ActionScript::actionSetVariable},
            {0x20, &ActionScript::actionSetTarget2},
            {0x21, &ActionScript::actionStringAdd},
            {0x22, &ActionScript::actionGetProperty},
            {0x23, &ActionScript::actionSetProperty},
            {0x24, &ActionScript::actionCloneSprite},
            {0x25, &ActionScript::actionRemoveSprite},
            {0x26, &ActionScript::actionTrace},
            {0x27, &ActionScript::actionStartDrag},
            {0x28, &ActionScript::actionEndDrag},
            {0x29, &ActionScript::actionStringLess},
            {0x2A, &ActionScript::actionThrow},
            {0x2B, &ActionScript::actionCastOp},
            {0x2C, &ActionScript::actionImplementsOp},
            {0x30, &ActionScript::actionRandomNumber},
            {0x31, &ActionScript::actionMBStringLength},
            {0x32, &ActionScript::actionCharToAscii},
            {0x33, &ActionScript::actionAsciiToChar},
            {0x34, &ActionScript::actionGetTime},
            {0x35, &ActionScript::actionMBStringExtract},
            {0x36, &ActionScript::actionMBCharToAscii},
            {0x37, &ActionScript::actionMBAsciiToChar},
            {0x3A, &ActionScript::actionDelete},
            {0x3B, &ActionScript::actionDelete2},
            {0x3C, &ActionScript::actionDefineLocal},
            {0x3D, &ActionScript::actionCallFunction},
            {0x3E, &ActionScript::actionReturn},
            {0x3F, &ActionScript::actionModulo},
            {0x40, &ActionScript::actionNewObject},
            {0x41, &ActionScript::actionDefineLocal2},
            {0x42, &ActionScript::actionInitArray},
            {0x43, &ActionScript::actionInitObject},
            {0x44, &ActionScript::actionTypeOf},
            {0x45, &ActionScript::actionTargetPath},
            {0x46, &ActionScript::actionEnumerate},
            {0x47, &ActionScript::actionAdd2},
            {0x48, &ActionScript::actionLess2},
            {0x49, &ActionScript::actionEquals2},
            {0x4A, &ActionScript::actionToNumber},
            {0x4B, &ActionScript::actionToString},
            {0x4C, &ActionScript::actionPushDuplicate},
            {0x4D, &ActionScript::actionStackSwap},
            {0x4E, &ActionScript::actionGetMember},
            {0x4F, &ActionScript::actionSetMember},
            {0x50, &ActionScript::actionIncrement},
            {0x51, &ActionScript::actionDecrement},
            {0x52, &ActionScript::actionCallMethod},
            {0x53, &ActionScript::actionNewMethod},
            {0x54, &ActionScript::actionInstanceOf},
            {0x55, &ActionScript::actionEnumerate2},
            {0x60, &ActionScript::actionBitAnd},
            {0x61, &ActionScript::actionBitOr},
            {0x62, &ActionScript::actionBitXOr},
            {0x63, &ActionScript::actionBitLShift},
            {0x64, &ActionScript::actionBitRShift},
            {0x65, &ActionScript::actionBitURShift},
            {0x66, &ActionScript::actionStrictEquals},
            {0x67, &ActionScript::actionGreater},
            {0x68, &ActionScript::actionStringGreater},
            {0x69, &ActionScript::actionExtends},
            {0x81, &ActionScript::actionGotoFrame},
            {0x83, &ActionScript::actionGetURL},
            {0x87, &ActionScript::actionStoreRegister},
            {0x88, &ActionScript::actionConstantPool},
            {0x8A, &ActionScript::actionWaitForFrame},
            {0x8B, &ActionScript::actionSetTarget},
            {0x8C, &ActionScript::actionGotoLabel},
            {0x8D, &ActionScript::actionWaitForFrame2},
            {0x8E, &ActionScript::actionDefineFunction2},
            {0x8F, &ActionScript::actionTry},
            {0x94, &ActionScript::actionWith},
            {0x99, &ActionScript::actionJump},
            {0x9D, &ActionScript::actionIf},
            {0x96, &ActionScript::actionPush},
            {0x9A, &ActionScript::actionGetURL2},
            {0x9B, &ActionScript::actionDefineFunction},
            {0x9E, &ActionScript::actionCall},
            {0x9F, &ActionScript::actionGotoFrame2},
        };
        for (const auto &[code, translator] : entries)
            t[static_cast<size_t>(code)] = translator;
        return t;
    }();
    return table;
}

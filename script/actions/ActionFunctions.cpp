// Translators of pushes, the constant pool, function, with and try headers and the class opcodes.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/Block.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

#include <algorithm>
#include <cmath>

void ActionWalk::actionPush(Record record) {
    PayloadReader &data = record->data();
    while (data.position() < data.length()) {
        const int type = data.readUI8();
        PushObject *value;
        switch (type) {
        case PushObject::String: {
            std::string decoded;
            const std::string_view text = readText(data, decoded);
            value = isDecoded(text, decoded) ? makeText(text, type) : makeBorrowedText(text, type);
            break;
        }
        case PushObject::Float:
            value = makeValue(data.readFloat(), type);
            break;
        case PushObject::Null:
            value = makeBorrowedText("null", type);
            break;
        case PushObject::Undefined:
            value = makeBorrowedText("undefined", type);
            break;
        case PushObject::Register:
            value = makeValue(registerAtIndex(data.readUI8()), type);
            break;
        case PushObject::Boolean:
            value = makeBorrowedText(data.readUI8() != 0 ? "true" : "false", type);
            break;
        case PushObject::Double:
            value = makeValue(data.readDouble(), type);
            break;
        case PushObject::Integer:
            value = makeValue(data.readSI32(), type);
            break;
        case PushObject::Constant8:
        case PushObject::Constant16: {
            const size_t index = type == PushObject::Constant8 ? data.readUI8() : data.readUI16();
            if (_constantPool && index < _constantPool->size()) {
                const std::string_view entry = (*_constantPool)[index];
                // Pool entries are views of the list's bytes or copies in the arena.
                value = makeBorrowedText(
                    type == PushObject::Constant8 && entry == "../" ? std::string_view("_parent") : entry, type);
            } else {
                // No such entry: a name that shows which one was meant.
                value = makeText("constant" + std::to_string(index), type);
            }
            break;
        }
        default:
            value = makeValue(std::monostate(), type);
            break;
        }
        push(value);
    }
}

void ActionWalk::actionConstantPool(Record record) {
    PayloadReader &data = record->data();
    const int count = data.readUI16();
    _constantPool.emplace();
    std::string decoded;
    // Every entry takes at least its terminator, which bounds the count by the bytes left.
    _constantPool->reserve(std::min<size_t>(static_cast<size_t>(count), data.length() - data.position()));
    for (int i = 0; i < count && data.position() < data.length(); ++i)
        _constantPool->push_back(arenaText(readText(data, decoded), decoded));
}

void ActionWalk::actionCastOp(Record record) {
    auto object = pop();
    auto constructor = pop();
    record->setFormat("%@(%@)", {constructor, object});
    push(record);
}

// Extends makes the subclass's prototype a new object that inherits from the superclass's prototype and
// names the superclass as its constructor: written as that assignment, it does what the opcode does.
void ActionWalk::actionExtends(Record record) {
    auto superclass = pop();
    auto subclass = pop();
    const std::string base = objectFormat(superclass) + ".prototype";
    record->setFormat(objectFormat(subclass) + ".prototype = {__proto__: " + base + ", __constructor__: %@};",
                      {subclass, superclass, superclass});
    add(record);
}

// ImplementsOp has no statement of its own; a comment names the class and its interfaces, in the order of
// the source (the first pushed is the first named).
void ActionWalk::actionImplementsOp(Record record) {
    auto constructor = pop();
    auto count = pop();
    if (auto *number = PushObject::cast(count->objectValue()); !number || !number->number()) {
        // A count computed at run time: the interfaces are not known here.
        record->setFormat("// %@ implements %@ interfaces.", {constructor, count});
        add(record);
        return;
    }
    std::vector<ScriptObjectPtr> names(static_cast<size_t>(countOf(count)));
    for (size_t i = names.size(); i-- > 0;)
        names[i] = pop();
    record->setFormat(names.empty() ? "// %@ implements no interface." : "// %@ implements ", {constructor});
    for (size_t i = 0; i < names.size(); ++i)
        record->appendFormat(i == 0 ? "%@" : ", %@", {names[i]});
    if (!names.empty())
        record->appendFormat(".");
    add(record);
}

// A function whose name is no identifier ("/:f1") can only be declared as the variable it defines, whose
// name a string gives.
void ActionWalk::functionHead(Record record, const std::string &name) {
    if (name.empty() || isIdentifier(name))
        record->setFormat("function %@(", {makeText(name, PushObject::RawText)});
    else
        record->setFormat("set(%@, function (", {quoted(name)});
}

bool ActionWalk::isDefinedBySet(const ActionRecord &function) {
    auto *name = PushObject::cast(function.objectAtIndex(0));
    return name && name->isQuoted();
}

void ActionWalk::actionDefineFunction(Record record) {
    record->setStackCount(stackCount());
    _blocks.push_back(_arena.make<Block>(record));
    _open.push_back(record);
    PayloadReader &data = record->data();
    functionHead(record, readText(data));
    const int count = data.readUI16();
    for (int i = 0; i < count; ++i)
        record->appendFormat(i == 0 ? "%@" : ", %@", {makeText(readText(data), PushObject::RawText)});
    record->appendFormat(") {");
    add(record);
}

namespace {

struct Preload {
    int bit;
    int suppress;
    const char *name;
};

// Values a DefineFunction2 body finds in its first registers, in register order.
constexpr Preload preloads[] = {
    {0x0001, 0x0002, "this"}, {0x0004, 0x0008, "arguments"}, {0x0010, 0x0020, "super"},
    {0x0040, 0, "_root"},     {0x0080, 0, "_parent"},        {0x0100, 0, "_global"},
};

} // namespace

void ActionWalk::actionDefineFunction2(Record record) {
    auto &function = static_cast<ActionDefineFunction2 &>(*record);
    record->setStackCount(stackCount());
    auto block = _arena.make<Block>(record);
    block->makeRegisters();
    _blocks.push_back(block);
    _open.push_back(record);
    int next = 1;
    for (const auto &preload : preloads)
        if ((function.flags() & preload.bit) && !(function.flags() & preload.suppress))
            setFunctionRegisterAtIndex(next++, makeText(preload.name, PushObject::RawText));
    functionHead(record, function.functionName());
    bool first = true;
    for (const auto &parameter : function.parameters()) {
        if (parameter.reg() != 0)
            setFunctionRegisterAtIndex(parameter.reg(), makeText(parameter.paramName(), PushObject::ParameterRegister));
        record->appendFormat(first ? "%@" : ", %@", {makeText(parameter.paramName(), PushObject::RawText)});
        first = false;
    }
    record->appendFormat(") {");
    add(record);
}

void ActionWalk::actionWith(Record record) {
    record->setFormat("with (%@) {", {pop()});
    add(record);
    _open.push_back(record);
}

void ActionWalk::actionTry(Record record) {
    auto &tryRecord = static_cast<ActionTry &>(*record);
    record->setStackCount(stackCount());
    _blocks.push_back(_arena.make<Block>(record));
    _open.push_back(record);
    PayloadReader &data = record->data();
    const int flags = data.readUI8();
    tryRecord.setFlags(flags);
    const int64_t bodyStart = record->offset() + 3 + static_cast<int64_t>(record->length());
    const int64_t catchEnd = bodyStart + data.readUI16() + data.readUI16();
    tryRecord.setClauseEnds(catchEnd, catchEnd + data.readUI16());
    if (flags & 4) {
        setRegisterAtIndex(data.readUI8(), makeText("error", PushObject::RawText));
        tryRecord.setError("error");
    } else {
        tryRecord.setError(data.readUTF8String());
    }
    tryRecord.setBlock(flags & 1 ? 0 : flags & 2 ? 1 : 2);
    record->setFormat("try {");
    add(record);
}

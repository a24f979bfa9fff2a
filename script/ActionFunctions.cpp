// Translators of pushes, the constant pool, function, with and try headers and the class opcodes.
#include "script/ActionRecord.h"
#include "script/ActionScript.h"
#include "script/Block.h"
#include "script/PushObject.h"

#include <cmath>

// One record can carry several values, each led by a type byte. They are pushed in reading order,
// so the last one ends on top of the stack.
void ActionScript::actionPush(const Record &record) {
    SWFData &data = record->data();
    while (data.position() < data.length()) {
        const int type = data.readUI8();
        PushObject::Value value;
        switch (type) {
        case PushObject::String: value = readText(data); break;
        case PushObject::Float: value = data.readFloat(); break;
        // Null, undefined and booleans become plain words; the type passed on beside them is what
        // tells them from strings with the same text.
        case PushObject::Null: value = std::string("null"); break;
        case PushObject::Undefined: value = std::string("undefined"); break;
        case PushObject::Register: value = registerAtIndex(data.readUI8()); break;
        case PushObject::Boolean: value = std::string(data.readUI8() != 0 ? "true" : "false"); break;
        case PushObject::Double: value = data.readDouble(); break;
        case PushObject::Integer: value = data.readSI32(); break;
        case PushObject::Constant8:
        case PushObject::Constant16: {
            const size_t index = type == PushObject::Constant8 ? data.readUI8() : data.readUI16();
            // Without a pool, or with index 5 in a pool of three entries, the value becomes the
            // name constant5.
            if (_constantPool && index < _constantPool->size()) {
                const std::string &entry = (*_constantPool)[index];
                // Only the one-byte index form turns "../" into _parent; the two-byte form pushes
                // the entry unchanged.
                value = type == PushObject::Constant8 && entry == "../" ? std::string("_parent") : entry;
            } else {
                // No such entry: a name that shows which one was meant.
                value = "constant" + std::to_string(index);
            }
            break;
        }
        default: break;
        }
        push(PushObject::pushObjectWithObject(std::move(value), type));
    }
}

void ActionScript::actionConstantPool(const Record &record) {
    SWFData &data = record->data();
    const int count = data.readUI16();
    // Replaces any earlier pool, so later pushes resolve against this one alone.
    _constantPool.emplace();
    // A count larger than the data holds ends the loop early and leaves a shorter pool.
    for (int i = 0; i < count && data.position() < data.length(); ++i)
        _constantPool->push_back(readText(data));
}

void ActionScript::actionCastOp(const Record &record) {
    // The object lies above the constructor, so the pops run opposite to the order in the
    // template.
    auto object = pop();
    auto constructor = pop();
    record->setFormat("%@(%@)", {constructor, object});
    push(record);
}

void ActionScript::actionExtends(const Record &) {
    pop();
    pop();
}

// Takes the class, the count and then that many interfaces off the stack: with a count of 2, two
// more values go after the count. No statement is added.
void ActionScript::actionImplementsOp(const Record &) {
    pop();
    const int count = popCount();
    for (int i = 0; i < count; ++i)
        pop();
}

void ActionScript::actionDefineFunction(const Record &) {}
void ActionScript::actionDefineFunction2(const Record &) {}
void ActionScript::actionWith(const Record &) {}
void ActionScript::actionTry(const Record &) {}

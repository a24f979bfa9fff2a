// Translators of variables, registers and stack statements: assignments, declarations, deletes,
// enumerations, returns, throws and register stores.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/Block.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

namespace {

PushObject *valueOf(ScriptObjectPtr object) {
    return PushObject::cast(object);
}

bool isNumberObject(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object ? object->objectValue() : nullptr);
    // Tests that a number is present, not its value, so a literal 0 counts as a number too.
    return value && value->number();
}

// An opcode together with the operator text it has to print. Two opcodes share "+", so neither
// field alone identifies an entry.
struct CompoundOperator {
    ActionCode code;
    const char *op;
};

// Only these operators have a compound assignment form in the output.
constexpr CompoundOperator compoundOperators[] = {{ActionCode::Add, "+"},
                                                  {ActionCode::Add2, "+"},
                                                  {ActionCode::Subtract, "-"},
                                                  {ActionCode::Multiply, "*"},
                                                  {ActionCode::Divide, "/"}};

// A name that source can not write as it stands, so that only eval and set read back to the same actions: an
// expression, a literal that is no variable name ("Test string", "/4.1"), or, as a target, a reserved word.
bool needsNameFunction(ScriptObjectPtr name, bool assigned) {
    // Anything that is not a pushed value is an expression, whose result is known only at run
    // time.
    if (!valueOf(name))
        return true;
    const auto text = PushObject::literalText(name);
    // A pushed value without literal text, such as a register, needs no function. Reserved words
    // matter only for assignment: as a target they would not parse, so set is used there.
    return text && (!isVariableName(*text) || (assigned && isReservedWord(*text)));
}

} // namespace

// The compound form "target op= right" when the value is an operator node whose left operand is the target
// itself; head holds the objects that print the target, prefix and suffix the template around them.
bool ActionWalk::compoundAssignment(Record record, ScriptObjectPtr target, const std::string &prefix,
                                    const std::string &suffix, ScriptObjectPtr value,
                                    std::vector<ScriptObjectPtr> head) {
    auto *operation = ActionRecord::cast(value);
    // Each refusal comes before the record is touched, so the caller is free to give it another
    // format when this returns false.
    if (!operation || operation->objects().size() != 2 || !operation->format())
        return false;
    for (const auto &entry : compoundOperators) {
        if (operation->code() != entry.code || operation->operatorText() != entry.op)
            continue;
        // Operand and target are compared by their printed text, and only on the left side: x = x
        // - 2 qualifies, x = 2 - x does not.
        if (operation->objects()[0]->stringValue() != target->stringValue())
            return false;
        // The right operand follows the objects that print the target. With prefix "%@", suffix
        // ";" and head {x}, the value x + 5 gives the template "%@ += %@;" filled with x and 5.
        head.push_back(operation->objects()[1]);
        record->setFormat(prefix + " " + entry.op + "= %@" + suffix, std::move(head));
        return true;
    }
    return false;
}

void ActionWalk::actionPop(Record record) {
    // With nothing to discard no statement is written; pop() would otherwise supply its
    // placeholder and that would be printed.
    if (operandCount() == 0)
        return;
    // Only the Pop right after the If of an and/or chain drops the duplicated value; any other Pop, even
    // while a chain is open, is a statement of its own.
    if (PUSHDUPLICATE > 0 && codeAfter(-1) == ActionCode::If) {
        pop();
        return;
    }
    // actionStoreRegister has already dealt with this value, so writing it as a statement here
    // could print the same expression twice.
    if (codeAfter(-1) == ActionCode::StoreRegister) {
        if (_version >= 6)
            pop();
        return;
    }
    // actionReturn took the returned value off the stack itself. Another pop would remove an
    // operand that belongs to earlier code.
    if (codeAfter(-1) == ActionCode::Return)
        return;
    // A value that is thrown away was computed for its effect, as with a call whose result is
    // unused, so it becomes a statement.
    record->setFormat("%@;", {pop()});
    add(record);
}

void ActionWalk::actionGetVariable(Record record) {
    auto name = pop();
    // The test needs the literal as it was pushed, so it comes before destring.
    if (!needsNameFunction(name, false)) {
        name->destring();
        record->setFormat("%@", {name});
    } else {
        record->setFormat("eval(%@)", {name});
    }
    push(record);
}

void ActionWalk::actionSetVariable(Record record) {
    auto value = pop();
    auto name = pop();
    // The first assignment after an Enumerate names the loop variable of a for..in. Its name goes
    // back on the stack as an expression, the value is not printed, and one pending enumeration is
    // used up.
    if (ENUMERATE > 0) {
        --ENUMERATE;
        name->destring();
        record->setFormat("%@", {name});
        push(record);
        return;
    }
    // Names that can not stand on the left of an assignment go through set: the literal "/4.1"
    // with value v prints set("/4.1", v);.
    if (needsNameFunction(name, true)) {
        record->setFormat("set(%@, %@);", {name, value});
        add(record);
        return;
    }
    name->destring();
    // Tried before the compound form, so that a step is printed as such and not as an addition.
    // The name must have gone through destring by now, as its text is what the value is checked
    // against.
    if (auto *step = stepOperator(value, name->stringValue())) {
        record->setFormat(std::string("%@") + step + ";", {name});
        add(record);
        return;
    }
    if (valueOf(name) && compoundAssignment(record, name, "%@", ";", value, {name})) {
        add(record);
        return;
    }
    record->setFormat(name->stringValue() == "mouse" ? "var %@ = %@;" : "%@ = %@;", {name, value});
    add(record);
}

void ActionWalk::actionDefineLocal(Record record) {
    auto value = pop();
    auto name = pop();
    name->destring();
    // The loop variable of a for..in again, this time declared in the loop header, hence the var.
    if (ENUMERATE > 0) {
        --ENUMERATE;
        record->setFormat("var %@", {name});
        push(record);
        return;
    }
    record->setFormat("var %@ = %@;", {name, value});
    add(record);
}

void ActionWalk::actionDefineLocal2(Record record) {
    auto name = pop();
    name->destring();
    record->setFormat("var %@;", {name});
    add(record);
}

void ActionWalk::actionDelete(Record record) {
    auto member = pop();
    auto object = pop();
    // Settled once for both forms below: an object that needs it is put in parentheses, so that
    // the member applies to the whole expression.
    const bool wrap = needsWrap(object);
    if (!isNumberObject(member) && isQuotedLiteral(member->stringValue())) {
        auto *literal = valueOf(member);
        const auto *name = literal ? std::get_if<PushObject::Text>(&literal->value()) : nullptr;
        // The dot form needs a literal that is an identifier: "name" gives delete o.name, while "a
        // b" keeps its quotes and gives delete o["a b"]. Numbers were ruled out above and print as
        // delete o[0].
        if (name && isIdentifier(name->view())) {
            member->destring();
            record->setFormat(wrap ? "delete (%@).%@" : "delete %@.%@", {object, member});
            record->setOperator("", PrecedenceUnary);
            // delete yields a value, so it is pushed. When the script ignores the result, the Pop
            // that follows turns it into a statement.
            push(record);
            return;
        }
    }
    record->setFormat(wrap ? "delete (%@)[%@]" : "delete %@[%@]", {object, member});
    record->setOperator("", PrecedenceUnary);
    push(record);
}

void ActionWalk::actionDelete2(Record record) {
    auto name = pop();
    name->destring();
    record->setFormat("delete %@", {name});
    record->setOperator("", PrecedenceUnary);
    push(record);
}

// Enumerate names the variable that holds the object (a literal that is no name reads as eval does);
// Enumerate2 takes the object itself.
void ActionWalk::actionEnumerate(Record record) {
    // Announces a loop variable: the next actionSetVariable, actionDefineLocal or
    // actionStoreRegister that sees the count above 0 takes it as that variable and lowers the
    // count.
    ++ENUMERATE;
    auto name = pop();
    if (valueOf(name) && needsNameFunction(name, false)) {
        record->setFormat("eval(%@)", {name});
    } else {
        name->destring();
        record->setFormat("%@", {name});
    }
    push(record);
}

void ActionWalk::actionEnumerate2(Record record) {
    ++ENUMERATE;
    record->setFormat("%@", {pop()});
    push(record);
}

void ActionWalk::actionReturn(Record record) {
    auto value = pop();
    // Judged by the printed text: a return of undefined is the same as a return without a value.
    if (value->stringValue() == "undefined")
        record->setFormat("return;");
    else
        record->setFormat("return %@;", {value});
    add(record);
}

void ActionWalk::actionThrow(Record record) {
    record->setFormat("throw %@;", {pop()});
    add(record);
}

void ActionWalk::actionStoreRegister(Record record) {
    const int number = record->data().readUI8();
    auto value = pop();
    // The store leaves its value on the stack, so what was popped for a look goes straight back.
    push(value);
    const std::string name = registerName(number);
    const std::string valueText = value->stringValue();
    // The value already prints as this register, and an assignment of a register to itself would
    // say nothing.
    if (valueText == name)
        return;
    if (ENUMERATE > 0) {
        --ENUMERATE;
        // Puts a marker with the register's name beneath the value, so the stack ends as marker,
        // value. The branch for unnamed registers further down looks for this marker.
        auto marker = makeText(name, PushObject::StoredRegisterValue);
        pop();
        push(marker);
        push(value);
        setRegisterAtIndex(number, value);
        return;
    }
    if (auto *step = stepOperator(value, name)) {
        record->setFormat(std::string("%@") + step + ";", {text(name)});
        add(record);
        return;
    }
    // The value is about to be used by a member assignment. It is written once as a declaration,
    // and the operand on the stack is replaced by the register's name, so the expression is not
    // printed a second time.
    if (codeAfter(1) == ActionCode::SetMember) {
        auto stored = makeText(name, PushObject::StoredRegister);
        record->setFormat("var %@ = %@;\n", {stored, value});
        add(record);
        setRegisterAtIndex(number, stored);
        pop();
        push(stored);
        return;
    }
    auto *pushed = valueOf(value);
    if (pushed && pushed->type() == PushObject::Double) {
        record->setFormat("%@ = %@;", {text(name), value});
        add(record);
        setRegisterAtIndex(number, value);
        return;
    }
    // These words stand for fixed objects, so no assignment is written; the table keeps the word
    // itself as the register's content.
    if (valueText == "this" || valueText == "super" || valueText == "_root" || valueText == "_parent" ||
        valueText == "_global") {
        setRegisterAtIndex(number, text(valueText));
        return;
    }
    // Two operands are required because the one beneath the value is examined next.
    if (pushed && pushed->type() == PushObject::Register && operandCount() > 1) {
        auto *inner = PushObject::cast(pushed->objectValue());
        if (inner && inner->type() == PushObject::UnnamedRegister) {
            auto top = pop();
            auto below = pop();
            auto *marker = valueOf(below);
            if (marker && marker->type() == PushObject::StoredRegisterValue) {
                // The marker left by an enumeration is used up: "var name" takes its place on the
                // stack, with the value back on top.
                record->setFormat("var %@", {text(name)});
                push(record);
                push(top);
                return;
            }
            // No marker, so both operands go back in their old order and the store is handled
            // below as an ordinary one.
            push(below);
            push(top);
        }
    }
    if (pushed && pushed->type() == PushObject::Null)
        return;
    // Read before setRegisterAtIndex fills the slot, since afterwards it would look used. A first
    // store prints var r = a; and a later one r = b;.
    const bool empty = !registerValue(number);
    record->setFormat(empty ? "var %@ = %@;" : "%@ = %@;", {text(name), value});
    add(record);
    setRegisterAtIndex(number, value);
}

// Translators of members, calls and object construction.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/Block.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

#include <cmath>

namespace {

// True for a member known to be a number, which a member read prints in brackets, as in "a[0]".
bool isNumberMember(ScriptObjectPtr member) {
    auto *value = PushObject::cast(member->objectValue());
    return value && value->number();
}

// A string member whose name can follow a dot.
bool isNameMember(ScriptObjectPtr member) {
    const auto name = PushObject::literalText(member);
    return name && isIdentifier(*name);
}

// The object's text as its member access prints it.
std::string objectText(ScriptObjectPtr object) {
    // Must wrap exactly as objectFormat() does: actionSetMember() compares this text with the
    // operand text that actionGetMember() built, and a difference in parentheses would hide that
    // both name the same member.
    const bool wrap = ActionWalk::needsWrap(object);
    std::string out = wrap ? "(" : "";
    out += object->stringValue();
    if (wrap)
        out += ")";
    return out;
}

} // namespace

// An object that a member access would bind into must be wrapped, and so must a number, whose point the
// access would otherwise continue ("(5).valueOf()").
bool ActionWalk::needsWrap(ScriptObjectPtr object) {
    return object->precedence() < PrecedencePostfix || isNumberMember(object);
}

std::string ActionWalk::objectFormat(ScriptObjectPtr object) {
    return needsWrap(object) ? "(%@)" : "%@";
}

int ActionWalk::popCount() {
    return countOf(pop());
}

int ActionWalk::countOf(ScriptObjectPtr count) {
    auto *value = PushObject::cast(count->objectValue());
    auto number = value ? value->number() : std::nullopt;
    // Written as a negated comparison so that NaN, which is not >= 1 either, also gives 0.
    if (!number || !(*number >= 1))
        return 0;
    // More values than the stack holds would only pop "EMPTY"; a huge count must not make huge output.
    const double available = static_cast<double>(operandCount());
    // With three operands left, 2.7 gives 2 and 1000000 gives 3. The count itself must be popped
    // before this call, or it would be taken for an operand.
    return static_cast<int>(std::min(std::floor(*number), available));
}

// The top of the stack is the first argument, so popping yields them in printing order. The format
// must already hold the opening part, and with a count of 0 nothing but the closing text is added.
void ActionWalk::appendArguments(Record record, int count, const std::string &close) {
    for (int i = 0; i < count; ++i)
        record->appendFormat(i == 0 ? "%@" : ", %@", {pop()});
    record->appendFormat(close);
}

// From the top down the stack holds the name, the argument count and the arguments, so these pops
// cannot be reordered.
void ActionWalk::actionCallFunction(Record record) {
    auto name = pop();
    name->destring();
    const int count = popCount();
    record->setFormat("%@(", {name});
    appendArguments(record, count, ")");
    push(record);
}

void ActionWalk::actionNewObject(Record record) {
    auto name = pop();
    name->destring();
    const int count = popCount();
    record->setFormat("new %@(", {name});
    appendArguments(record, count, ")");
    // Postfix precedence keeps needsWrap() from putting parentheses around the expression when a
    // member of it is accessed.
    record->setOperator("", PrecedencePostfix);
    push(record);
}

void ActionWalk::actionNewMethod(Record record) {
    auto method = pop();
    auto object = pop();
    const int count = popCount();
    if (isNameMember(method) || !isQuotedLiteral(method->stringValue())) {
        method->destring();
        record->setFormat("new " + objectFormat(object) + ".%@(", {object, method});
    } else {
        record->setFormat("new " + objectFormat(object) + "[%@](", {object, method});
    }
    appendArguments(record, count, ")");
    record->setOperator("", PrecedencePostfix);
    push(record);
}

void ActionWalk::actionInitArray(Record record) {
    const int count = popCount();
    record->setFormat("[");
    appendArguments(record, count, "]");
    push(record);
}

void ActionWalk::actionInitObject(Record record) {
    const int count = std::min(popCount(), static_cast<int>(operandCount() / 2));
    std::vector<std::pair<ScriptObjectPtr, ScriptObjectPtr>> pairs;
    for (int i = 0; i < count; ++i) {
        auto value = pop();
        auto name = pop();
        name->destring();
        pairs.emplace_back(name, value);
    }
    record->setFormat("{");
    // Pairs came off the stack last first, so walking backwards restores the order they were
    // pushed in: a, 1, b, 2 prints as {a: 1, b: 2}. The highest index is printed first and takes
    // no comma.
    for (size_t i = pairs.size(); i-- > 0;)
        record->appendFormat(i + 1 == pairs.size() ? "%@: %@" : ", %@: %@", {pairs[i].first, pairs[i].second});
    record->appendFormat("}");
    push(record);
}

void ActionWalk::actionGetMember(Record record) {
    auto member = pop();
    auto object = pop();
    // An identifier follows a dot, anything else goes in brackets: "a.b", but "a["b c"]" or
    // "a[0]".
    if (!isNumberMember(member) && isNameMember(member)) {
        member->destring();
        // An object with no text leaves the member to stand alone as a plain name.
        if (object->stringValue().empty())
            record->setFormat("%@", {member});
        else
            record->setFormat(objectFormat(object) + ".%@", {object, member});
    } else {
        record->setFormat(objectFormat(object) + "[%@]", {object, member});
    }
    push(record);
}

void ActionWalk::actionCallMethod(Record record) {
    auto method = pop();
    auto object = pop();
    const int count = popCount();
    if (!isNumberMember(method) && isNameMember(method)) {
        method->destring();
        if (object->stringValue().empty())
            record->setFormat("%@(", {method});
        else
            record->setFormat(objectFormat(object) + ".%@(", {object, method});
    } else if (method->stringValue() == "undefined") {
        // An undefined method means that the object is itself the function, so the arguments
        // follow it directly.
        record->setFormat(objectFormat(object) + "(", {object});
    } else {
        record->setFormat(objectFormat(object) + "[%@](", {object, method});
    }
    appendArguments(record, count, ")");
    // A call of addProperty becomes a statement at once and leaves no value on the stack; other
    // calls wait there for the action that uses them.
    if (method->stringValue() == "addProperty")
        add(record);
    else
        push(record);
}

void ActionWalk::actionSetMember(Record record) {
    auto value = pop();
    auto member = pop();
    auto object = pop();
    if (PushObject::cast(object))
        object->destring();
    if (object->stringValue().empty()) {
        member->destring();
        if (auto *step = stepOperator(value, member->stringValue()))
            record->setFormat(std::string("%@") + step + ";", {member});
        else
            record->setFormat("%@ = %@;", {member, value});
    } else if (isNameMember(member)) {
        member->destring();
        const std::string head = objectFormat(object) + ".%@";
        // The target's text decides between the forms: a value that increments "a.b", stored into
        // "a.b", prints "a.b++;". Otherwise a compound assignment is tried, and the plain one is
        // the fallback.
        auto target = text(objectText(object) + "." + member->stringValue());
        if (auto *step = stepOperator(value, target->stringValue()))
            record->setFormat(head + step + ";", {object, member});
        else if (!compoundAssignment(record, target, head, ";", value, {object, member}))
            record->setFormat(head + " = %@;", {object, member, value});
    } else {
        const std::string head = objectFormat(object) + "[%@]";
        auto target = text(objectText(object) + "[" + member->stringValue() + "]");
        if (auto *step = stepOperator(value, target->stringValue()))
            record->setFormat(head + step + ";", {object, member});
        else if (!compoundAssignment(record, target, head, ";", value, {object, member}))
            record->setFormat(head + " = %@;", {object, member, value});
    }
    // The added line break makes the listing print an empty line after the block.
    if (Block::cast(value))
        record->appendFormat("\n");
    add(record);
}

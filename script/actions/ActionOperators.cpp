// Translators of the operator opcodes: arithmetic, comparison, logical, bit and string operators.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionScript.h"
#include "script/actions/PushObject.h"

#include <string>
#include <string_view>

namespace {

bool isZeroDouble(const ScriptObjectPtr &object) {
    auto *value = PushObject::cast(object.get());
    return value && value->type() == PushObject::Double && value->number() && *value->number() == 0.0;
}

// Operators whose result does not depend on how a chain of them is grouped.
bool isAssociative(const std::string &op) {
    return op == "&" || op == "|" || op == "^" || op == "&&" || op == "||";
}

const char *wrapped(bool wrap) {
    return wrap ? "(%@)" : "%@";
}

} // namespace

void ActionScript::operation(const std::string &op, int precedence, const Record &record) {
    auto right = pop();
    auto left = pop();
    if (op == "-" && isZeroDouble(left)) {
        const std::string text = right->stringValue();
        const bool wrap = right->precedence() < PrecedenceUnary || text.starts_with("-") || text.starts_with("+");
        record->setFormat(wrap ? "-(%@)" : "-%@", {right});
        record->setOperator("", PrecedenceUnary);
        push(record);
        return;
    }
    const bool wrapLeft = left->precedence() < precedence;
    const bool wrapRight =
        right->precedence() < precedence || (right->precedence() == precedence && !isAssociative(op));
    std::string format = wrapped(wrapLeft);
    format += ' ';
    format += op == "%" ? std::string_view("%%") : std::string_view(op);
    format += ' ';
    format += wrapped(wrapRight);
    record->setFormat(std::move(format), {left, right});
    record->setOperator(op, precedence);
    push(record);
}

void ActionScript::unary(const Record &record, const std::string &format, int operands, int precedence) {
    std::vector<ScriptObjectPtr> objects(static_cast<size_t>(operands));
    for (int i = operands - 1; i >= 0; --i)
        objects[static_cast<size_t>(i)] = pop();
    record->setFormat(format, std::move(objects));
    record->setOperator("", precedence);
    push(record);
}

void ActionScript::actionAdd(const Record &record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionScript::actionSubstract(const Record &record) {
    operation("-", PrecedenceAdditive, record);
}
void ActionScript::actionMultiply(const Record &record) {
    operation("*", PrecedenceMultiplicative, record);
}
void ActionScript::actionDivide(const Record &record) {
    operation("/", PrecedenceMultiplicative, record);
}
void ActionScript::actionEquals(const Record &record) {
    operation("==", PrecedenceEquality, record);
}
void ActionScript::actionLess(const Record &record) {
    operation("<", PrecedenceRelational, record);
}
void ActionScript::actionAnd(const Record &record) {
    operation("&&", PrecedenceAnd, record);
}
void ActionScript::actionOr(const Record &record) {
    operation("||", PrecedenceOr, record);
}
void ActionScript::actionModulo(const Record &record) {
    operation("%", PrecedenceMultiplicative, record);
}
void ActionScript::actionAdd2(const Record &record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionScript::actionEquals2(const Record &record) {
    operation("==", PrecedenceEquality, record);
}
void ActionScript::actionBitAnd(const Record &record) {
    operation("&", PrecedenceBitAnd, record);
}
void ActionScript::actionBitOr(const Record &record) {
    operation("|", PrecedenceBitOr, record);
}
void ActionScript::actionBitXOr(const Record &record) {
    operation("^", PrecedenceBitXor, record);
}
void ActionScript::actionBitLShift(const Record &record) {
    operation("<<", PrecedenceShift, record);
}
void ActionScript::actionBitRShift(const Record &record) {
    operation(">>", PrecedenceShift, record);
}
void ActionScript::actionBitURShift(const Record &record) {
    operation(">>>", PrecedenceShift, record);
}
void ActionScript::actionStrictEquals(const Record &record) {
    operation("===", PrecedenceEquality, record);
}
void ActionScript::actionGreater(const Record &record) {
    operation(">", PrecedenceRelational, record);
}
void ActionScript::actionStringEquals(const Record &record) {
    operation("eq", PrecedenceEquality, record);
}
void ActionScript::actionStringAdd(const Record &record) {
    operation("add", PrecedenceAdditive, record);
}
void ActionScript::actionStringLess(const Record &record) {
    operation("lt", PrecedenceRelational, record);
}
void ActionScript::actionStringGreater(const Record &record) {
    operation("gt", PrecedenceRelational, record);
}
void ActionScript::actionInstanceOf(const Record &record) {
    operation("instanceof", PrecedenceRelational, record);
}

// An If that consumes the comparison prints the condition it stands for (the negation) itself.
void ActionScript::actionLess2(const Record &record) {
    operation("<", PrecedenceRelational, record);
}

void ActionScript::actionNot(const Record &record) {
    if (codeAfter(1) == ActionCode::If)
        return;
    record->setFormat("%@", {pop()});
    push(record);
}

void ActionScript::actionStringLength(const Record &record) {
    unary(record, "length(%@)", 1);
}
void ActionScript::actionStringExtract(const Record &record) {
    unary(record, "substring(%@, %@, %@)", 3);
}
void ActionScript::actionToInteger(const Record &record) {
    unary(record, "int(%@)", 1);
}
void ActionScript::actionMBStringLength(const Record &record) {
    unary(record, "mblength(%@)", 1);
}
void ActionScript::actionCharToAscii(const Record &record) {
    unary(record, "ord(%@)", 1);
}
void ActionScript::actionAsciiToChar(const Record &record) {
    unary(record, "chr(%@)", 1);
}
void ActionScript::actionMBStringExtract(const Record &record) {
    unary(record, "mbsubstring(%@, %@, %@)", 3);
}
void ActionScript::actionMBCharToAscii(const Record &record) {
    unary(record, "mbord(%@)", 1);
}
void ActionScript::actionMBAsciiToChar(const Record &record) {
    unary(record, "mbchr(%@)", 1);
}
void ActionScript::actionTypeOf(const Record &record) {
    unary(record, "typeof(%@)", 1);
}
void ActionScript::actionToNumber(const Record &record) {
    unary(record, "Number(%@)", 1);
}
void ActionScript::actionToString(const Record &record) {
    unary(record, "String(%@)", 1);
}

// Increment and Decrement compute the value plus or minus one without storing it; an assignment of that
// value back to its operand prints as "x++;" (stepOperator).
void ActionScript::actionIncrement(const Record &record) {
    auto operand = pop();
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) + 1" : "%@ + 1", {operand});
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

void ActionScript::actionDecrement(const Record &record) {
    auto operand = pop();
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) - 1" : "%@ - 1", {operand});
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

const char *stepOperator(const ScriptObjectPtr &value, const std::string &target) {
    auto *step = ActionRecord::cast(value.get());
    if (!step || (step->code() != ActionCode::Increment && step->code() != ActionCode::Decrement) ||
        step->objects().size() != 1 || !step->objects()[0] || step->objects()[0]->stringValue() != target)
        return nullptr;
    return step->code() == ActionCode::Increment ? "++" : "--";
}

void ActionScript::actionPushDuplicate(const Record &) {
    if (auto value = top())
        push(value);
}

void ActionScript::actionStackSwap(const Record &) {
    auto a = pop();
    auto b = pop();
    push(a);
    push(b);
}

// Translators of the operator opcodes: arithmetic, comparison, logical, bit and string operators.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionScript.h"
#include "script/actions/PushObject.h"

#include <string>
#include <string_view>

namespace {

bool isZeroDouble(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object);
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

void ActionScript::operation(const std::string &op, int precedence, Record record) {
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

void ActionScript::unary(Record record, const std::string &format, int operands, int precedence) {
    std::vector<ScriptObjectPtr> objects(static_cast<size_t>(operands));
    for (int i = operands - 1; i >= 0; --i)
        objects[static_cast<size_t>(i)] = pop();
    record->setFormat(format, std::move(objects));
    record->setOperator("", precedence);
    push(record);
}

void ActionScript::actionAdd(Record record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionScript::actionSubstract(Record record) {
    operation("-", PrecedenceAdditive, record);
}
void ActionScript::actionMultiply(Record record) {
    operation("*", PrecedenceMultiplicative, record);
}
void ActionScript::actionDivide(Record record) {
    operation("/", PrecedenceMultiplicative, record);
}
void ActionScript::actionEquals(Record record) {
    operation("==", PrecedenceEquality, record);
}
void ActionScript::actionLess(Record record) {
    operation("<", PrecedenceRelational, record);
}
void ActionScript::actionAnd(Record record) {
    operation("&&", PrecedenceAnd, record);
}
void ActionScript::actionOr(Record record) {
    operation("||", PrecedenceOr, record);
}
void ActionScript::actionModulo(Record record) {
    operation("%", PrecedenceMultiplicative, record);
}
void ActionScript::actionAdd2(Record record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionScript::actionEquals2(Record record) {
    operation("==", PrecedenceEquality, record);
}
void ActionScript::actionBitAnd(Record record) {
    operation("&", PrecedenceBitAnd, record);
}
void ActionScript::actionBitOr(Record record) {
    operation("|", PrecedenceBitOr, record);
}
void ActionScript::actionBitXOr(Record record) {
    operation("^", PrecedenceBitXor, record);
}
void ActionScript::actionBitLShift(Record record) {
    operation("<<", PrecedenceShift, record);
}
void ActionScript::actionBitRShift(Record record) {
    operation(">>", PrecedenceShift, record);
}
void ActionScript::actionBitURShift(Record record) {
    operation(">>>", PrecedenceShift, record);
}
void ActionScript::actionStrictEquals(Record record) {
    operation("===", PrecedenceEquality, record);
}
void ActionScript::actionGreater(Record record) {
    operation(">", PrecedenceRelational, record);
}
void ActionScript::actionStringEquals(Record record) {
    operation("eq", PrecedenceEquality, record);
}
void ActionScript::actionStringAdd(Record record) {
    operation("add", PrecedenceAdditive, record);
}
void ActionScript::actionStringLess(Record record) {
    operation("lt", PrecedenceRelational, record);
}
void ActionScript::actionStringGreater(Record record) {
    operation("gt", PrecedenceRelational, record);
}
void ActionScript::actionInstanceOf(Record record) {
    operation("instanceof", PrecedenceRelational, record);
}

// An If that consumes the comparison prints the condition it stands for (the negation) itself.
void ActionScript::actionLess2(Record record) {
    operation("<", PrecedenceRelational, record);
}

void ActionScript::actionNot(Record record) {
    if (codeAfter(1) == ActionCode::If)
        return;
    record->setFormat("%@", {pop()});
    push(record);
}

void ActionScript::actionStringLength(Record record) {
    unary(record, "length(%@)", 1);
}
void ActionScript::actionStringExtract(Record record) {
    unary(record, "substring(%@, %@, %@)", 3);
}
void ActionScript::actionToInteger(Record record) {
    unary(record, "int(%@)", 1);
}
void ActionScript::actionMBStringLength(Record record) {
    unary(record, "mblength(%@)", 1);
}
void ActionScript::actionCharToAscii(Record record) {
    unary(record, "ord(%@)", 1);
}
void ActionScript::actionAsciiToChar(Record record) {
    unary(record, "chr(%@)", 1);
}
void ActionScript::actionMBStringExtract(Record record) {
    unary(record, "mbsubstring(%@, %@, %@)", 3);
}
void ActionScript::actionMBCharToAscii(Record record) {
    unary(record, "mbord(%@)", 1);
}
void ActionScript::actionMBAsciiToChar(Record record) {
    unary(record, "mbchr(%@)", 1);
}
void ActionScript::actionTypeOf(Record record) {
    unary(record, "typeof(%@)", 1);
}
void ActionScript::actionToNumber(Record record) {
    unary(record, "Number(%@)", 1);
}
void ActionScript::actionToString(Record record) {
    unary(record, "String(%@)", 1);
}

// Increment and Decrement compute the value plus or minus one without storing it; an assignment of that
// value back to its operand prints as "x++;" (stepOperator).
void ActionScript::actionIncrement(Record record) {
    auto operand = pop();
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) + 1" : "%@ + 1", {operand});
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

void ActionScript::actionDecrement(Record record) {
    auto operand = pop();
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) - 1" : "%@ - 1", {operand});
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

const char *stepOperator(ScriptObjectPtr value, const std::string &target) {
    auto *step = ActionRecord::cast(value);
    if (!step || (step->code() != ActionCode::Increment && step->code() != ActionCode::Decrement) ||
        step->objects().size() != 1 || !step->objects()[0] || step->objects()[0]->stringValue() != target)
        return nullptr;
    return step->code() == ActionCode::Increment ? "++" : "--";
}

void ActionScript::actionPushDuplicate(Record) {
    if (auto value = top())
        push(value);
}

void ActionScript::actionStackSwap(Record) {
    auto a = pop();
    auto b = pop();
    push(a);
    push(b);
}

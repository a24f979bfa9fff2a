// Translators of the operator opcodes: arithmetic, comparison, logical, bit and string operators.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/PushObject.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace {

// Matches a pushed double only; an integer 0 is not taken, so a subtraction from it keeps both
// operands.
bool isZeroDouble(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object);
    return value && value->type() == PushObject::Double && value->number() && *value->number() == 0.0;
}

// Operators whose result does not depend on how a chain of them is grouped.
bool isAssociative(std::string_view op) {
    return op == "&" || op == "|" || op == "^" || op == "&&" || op == "||";
}

const char *wrapped(bool wrap) {
    return wrap ? "(%@)" : "%@";
}

} // namespace

// Combines the two topmost values into one infix expression and pushes it back. The right operand
// was pushed last, so it is popped first. An operand that binds more loosely is wrapped, as in "(a
// + b) * c". On the right, equal precedence is wrapped too, because "a - (b - c)" is not "a - b -
// c"; chains of && or & need no parentheses.
void ActionWalk::operation(const char *name, int precedence, Record record) {
    const std::string_view op = name;
    auto right = pop();
    auto left = pop();
    // Subtraction from a double zero is printed as a negation: 0 and x give "-x".
    if (op == "-" && isZeroDouble(left)) {
        const std::string text = right->stringValue();
        // Without parentheses a text that starts with a sign would run into the minus: "-(-x)"
        // would become "--x", a decrement.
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
    // A percent sign introduces a placeholder in formats, so a literal one is doubled.
    format += op == "%" ? std::string_view("%%") : op;
    format += ' ';
    format += wrapped(wrapRight);
    record->setFormat(std::move(format), {left, right});
    // An enclosing operation reads this precedence to decide whether to wrap the result.
    record->setOperator(name, precedence);
    push(record);
}

// Prints a function-like form with up to maximumUnaryOperands operands, then pushes it. The count
// is clamped because it bounds the use of a fixed array.
void ActionWalk::unary(Record record, std::string_view format, int operands, int precedence) {
    std::array<ScriptObjectPtr, maximumUnaryOperands> objects{};
    const auto count = static_cast<size_t>(std::clamp(operands, 0, maximumUnaryOperands));
    // Filling from the back undoes the stack's order: s, 1, 3 pushed for a substring prints as
    // "substring(s, 1, 3)".
    for (size_t i = count; i-- > 0;)
        objects[i] = pop();
    record->setFormat(format, std::span<const ScriptObjectPtr>(objects.data(), count));
    record->setOperator("", precedence);
    push(record);
}

void ActionWalk::actionAdd(Record record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionWalk::actionSubstract(Record record) {
    operation("-", PrecedenceAdditive, record);
}
void ActionWalk::actionMultiply(Record record) {
    operation("*", PrecedenceMultiplicative, record);
}
void ActionWalk::actionDivide(Record record) {
    operation("/", PrecedenceMultiplicative, record);
}
void ActionWalk::actionEquals(Record record) {
    operation("==", PrecedenceEquality, record);
}
void ActionWalk::actionLess(Record record) {
    operation("<", PrecedenceRelational, record);
}
void ActionWalk::actionAnd(Record record) {
    operation("&&", PrecedenceAnd, record);
}
void ActionWalk::actionOr(Record record) {
    operation("||", PrecedenceOr, record);
}
void ActionWalk::actionModulo(Record record) {
    operation("%", PrecedenceMultiplicative, record);
}
// Prints the same operator as actionAdd(), so the text does not tell the two opcodes apart.
void ActionWalk::actionAdd2(Record record) {
    operation("+", PrecedenceAdditive, record);
}
void ActionWalk::actionEquals2(Record record) {
    operation("==", PrecedenceEquality, record);
}
void ActionWalk::actionBitAnd(Record record) {
    operation("&", PrecedenceBitAnd, record);
}
void ActionWalk::actionBitOr(Record record) {
    operation("|", PrecedenceBitOr, record);
}
void ActionWalk::actionBitXOr(Record record) {
    operation("^", PrecedenceBitXor, record);
}
void ActionWalk::actionBitLShift(Record record) {
    operation("<<", PrecedenceShift, record);
}
void ActionWalk::actionBitRShift(Record record) {
    operation(">>", PrecedenceShift, record);
}
void ActionWalk::actionBitURShift(Record record) {
    operation(">>>", PrecedenceShift, record);
}
void ActionWalk::actionStrictEquals(Record record) {
    operation("===", PrecedenceEquality, record);
}
void ActionWalk::actionGreater(Record record) {
    operation(">", PrecedenceRelational, record);
}
// String comparisons and concatenation are printed as word operators, which sets them apart from
// == and + in the output while they wrap by the same precedence.
void ActionWalk::actionStringEquals(Record record) {
    operation("eq", PrecedenceEquality, record);
}
void ActionWalk::actionStringAdd(Record record) {
    operation("add", PrecedenceAdditive, record);
}
void ActionWalk::actionStringLess(Record record) {
    operation("lt", PrecedenceRelational, record);
}
void ActionWalk::actionStringGreater(Record record) {
    operation("gt", PrecedenceRelational, record);
}
void ActionWalk::actionInstanceOf(Record record) {
    operation("instanceof", PrecedenceRelational, record);
}

// An If that consumes the comparison prints the condition it stands for (the negation) itself.
void ActionWalk::actionLess2(Record record) {
    operation("<", PrecedenceRelational, record);
}

void ActionWalk::actionNot(Record record) {
    // Here the operand stays on the stack for the If, and this record is not pushed.
    if (codeAfter(1) == ActionCode::If)
        return;
    record->setFormat("%@", {pop()});
    push(record);
}

void ActionWalk::actionStringLength(Record record) {
    unary(record, "length(%@)", 1);
}
void ActionWalk::actionStringExtract(Record record) {
    unary(record, "substring(%@, %@, %@)", 3);
}
void ActionWalk::actionToInteger(Record record) {
    unary(record, "int(%@)", 1);
}
void ActionWalk::actionMBStringLength(Record record) {
    unary(record, "mblength(%@)", 1);
}
void ActionWalk::actionCharToAscii(Record record) {
    unary(record, "ord(%@)", 1);
}
void ActionWalk::actionAsciiToChar(Record record) {
    unary(record, "chr(%@)", 1);
}
void ActionWalk::actionMBStringExtract(Record record) {
    unary(record, "mbsubstring(%@, %@, %@)", 3);
}
void ActionWalk::actionMBCharToAscii(Record record) {
    unary(record, "mbord(%@)", 1);
}
void ActionWalk::actionMBAsciiToChar(Record record) {
    unary(record, "mbchr(%@)", 1);
}
void ActionWalk::actionTypeOf(Record record) {
    unary(record, "typeof(%@)", 1);
}
void ActionWalk::actionToNumber(Record record) {
    unary(record, "Number(%@)", 1);
}
void ActionWalk::actionToString(Record record) {
    unary(record, "String(%@)", 1);
}

// Increment and Decrement compute the value plus or minus one without storing it; an assignment of that
// value back to its operand prints as "x++;" (stepOperator).
void ActionWalk::actionIncrement(Record record) {
    auto operand = pop();
    // The operand is on the left, so equal precedence needs no parentheses: "a + b + 1", but "(a <
    // b) + 1".
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) + 1" : "%@ + 1", {operand});
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

void ActionWalk::actionDecrement(Record record) {
    auto operand = pop();
    record->setFormat(operand->precedence() < PrecedenceAdditive ? "(%@) - 1" : "%@ - 1", {operand});
    // Additive precedence makes a tighter operator wrap the whole step, as in "(x - 1) * 2".
    record->setOperator("", PrecedenceAdditive);
    push(record);
}

// Tells whether storing the value into the target is a step by one. The opcode is checked as well
// as the operand's text: for target "i", an Increment of "i" gives "++", but an addition that
// prints "i + 1" gives null. Callers test for null and then print another form of assignment.
const char *stepOperator(ScriptObjectPtr value, const std::string &target) {
    auto *step = ActionRecord::cast(value);
    if (!step || (step->code() != ActionCode::Increment && step->code() != ActionCode::Decrement) ||
        step->objects().size() != 1 || !step->objects()[0] || step->objects()[0]->stringValue() != target)
        return nullptr;
    return step->code() == ActionCode::Increment ? "++" : "--";
}

void ActionWalk::actionPushDuplicate(Record) {
    // The same object is pushed again, not a new one; with nothing on top the stack stays as it
    // is.
    if (auto value = top())
        push(value);
}

// The former top goes back first and so ends up below: x, y becomes y, x.
void ActionWalk::actionStackSwap(Record) {
    auto a = pop();
    auto b = pop();
    push(a);
    push(b);
}

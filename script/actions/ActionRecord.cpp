/*
 * Makes the nodes of action records and turns them into bytes or text. makeActionRecord picks the
 * class from the opcode and places the node in the arena, and the node can write its payload back
 * behind that opcode. A not decides how to print from its operand: a comparison is printed with
 * the opposite operator, other operands behind "!". A DefineFunction2 reads its whole header while
 * it is constructed.
 */
#include "script/actions/ActionRecord.h"

#include "model/io/SWFMutableData.h"
#include "script/actions/NodeArena.h"

#include <algorithm>
#include <utility>

ActionRecord::ActionRecord(ActionCode code, int offset, PayloadReader data)
    : _actionCode(code), _offset(offset), _data(data) {}

Bytes ActionRecord::dataRepresentation() const {
    SWFMutableData out;
    out.writeUI8(static_cast<int>(_actionCode));
    if (hasPayload(_actionCode)) {
        // The payload's own size, not length(), which stays 0 until setLength is called.
        out.writeUI16(static_cast<int>(_data.length()));
        out.appendBytes(_data.view());
    }
    return out.takeData();
}

void ActionRecord::render(std::string &out) {
    renderFormat(out, true);
}

namespace {

struct Negation {
    const char *op;
    const char *negated;
};

// Negated comparisons, so that a not over a comparison prints as the opposite comparison.
constexpr Negation negations[] = {
    {"<", ">="},    {">", "<="},  {"<=", ">"},  {">=", "<"},  {"==", "!="}, {"!=", "=="}, {"===", "!=="},
    {"!==", "==="}, {"eq", "ne"}, {"ne", "eq"}, {"lt", "ge"}, {"gt", "le"}, {"le", "gt"}, {"ge", "lt"},
};

const char *negatedOperator(std::string_view op) {
    for (const auto &entry : negations)
        if (op == entry.op)
            return entry.negated;
    return nullptr;
}

// The first operand if it is a record with a format and an operator from the table, else null.
// ActionNot::render dereferences the format relying on this check.
ActionRecord *comparisonOperand(std::span<const ScriptObjectPtr> objects) {
    if (objects.empty())
        return nullptr;
    auto *record = ActionRecord::cast(objects[0]);
    if (record && record->format() && negatedOperator(record->operatorText()))
        return record;
    return nullptr;
}

} // namespace

// A folded not prints as a comparison, so it reports that comparison's precedence for the
// expression around it.
int ActionNot::precedence() const {
    if (auto *comparison = comparisonOperand(objects()))
        return comparison->precedence();
    return PrecedenceUnary;
}

void ActionNot::render(std::string &out) {
    if (!format() || objects().empty())
        return;
    if (auto *comparison = comparisonOperand(objects())) {
        // The blanks make the search match the whole operator: " < " becomes " >= ", but is not
        // found inside " <= ".
        std::string pattern = " ";
        pattern += comparison->operatorText();
        pattern += ' ';
        std::string negatedFormat(std::string_view(*comparison->format()));
        const size_t at = negatedFormat.find(pattern);
        if (at != std::string::npos) {
            negatedFormat.replace(at, pattern.size(),
                                  std::string(" ") + negatedOperator(comparison->operatorText()) + " ");
            // A copy, so the comparison's own operands stay as they are; nulls fill it up to the
            // number of placeholders.
            std::vector<ScriptObjectPtr> operands(comparison->objects().begin(), comparison->objects().end());
            if (!operands.empty())
                operands.resize(std::max(operands.size(), countPlaceholders(negatedFormat)));
            renderTemplate(out, negatedFormat, operands);
            return;
        }
    }
    const auto &operand = objects()[0];
    // An operand that binds looser than the not needs brackets; a null one gets them too, giving
    // "!(UNDEFINED)".
    const bool bare = operand && operand->precedence() >= PrecedenceUnary;
    out += bare ? "!" : "!(";
    if (operand)
        operand->appendText(out);
    else
        out += "UNDEFINED";
    if (!bare)
        out += ')';
}

ActionDefineFunction2::ActionDefineFunction2(ActionCode code, int offset, PayloadReader data)
    : ActionRecord(code, offset, data) {
    // The member's cursor moves here, not the parameter's. The reads must keep this order: the
    // code size stands behind the variable-length parameter list, so it is found only after every
    // register and name before it. A payload that is too short throws out of the constructor.
    PayloadReader &payload = this->data();
    payload.setPosition(0);
    _functionName = payload.readUTF8String();
    _paramCount = payload.readUI16();
    _registerCount = payload.readUI8();
    _flags = payload.readUI16();
    for (int i = 0; i < _paramCount; ++i) {
        const int reg = payload.readUI8();
        _parameters.emplace_back(reg, payload.readUTF8String());
    }
    _codeSize = payload.readUI16();
}

// The casts in the header and in ActionReader::prepare are static and trust this mapping, so an
// opcode must keep its class here.
ActionRecord *makeActionRecord(NodeArena &arena, ActionCode code, int offset, PayloadReader data) {
    switch (code) {
    case ActionCode::Not:
        return arena.make<ActionNot>(code, offset, data);
    case ActionCode::Push:
        return arena.make<ActionPush>(code, offset, data);
    case ActionCode::GetURL:
        return arena.make<ActionGetURL>(code, offset, data);
    case ActionCode::GetURL2:
        return arena.make<ActionGetURL2>(code, offset, data);
    case ActionCode::DefineFunction:
        return arena.make<ActionDefineFunction>(code, offset, data);
    case ActionCode::DefineFunction2:
        return arena.make<ActionDefineFunction2>(code, offset, data);
    case ActionCode::Try:
        return arena.make<ActionTry>(code, offset, data);
    case ActionCode::If:
        return arena.make<ActionIf>(code, offset, data);
    case ActionCode::Jump:
        return arena.make<ActionJump>(code, offset, data);
    case ActionCode::WaitForFrame:
        return arena.make<ActionWaitForFrame>(code, offset, data);
    case ActionCode::WaitForFrame2:
        return arena.make<ActionWaitForFrame2>(code, offset, data);
    default:
        return arena.make<ActionRecord>(code, offset, data);
    }
}

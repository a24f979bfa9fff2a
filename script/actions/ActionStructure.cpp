// Structuring: jumps and their targets become if, else, ternaries, and/or chains, loops and switch while the
// walk goes on; block ends close function, try, with and frame-loaded bodies.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/Block.h"
#include "script/actions/Label.h"
#include "script/actions/PushObject.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <unordered_map>

namespace {

constexpr const char *structuringStopped =
    "// Structuring stops here: this list has too many jumps, which stay as they are from here on.";

ControlFlowAction *asBranch(ScriptObjectPtr object) {
    return dynamic_cast<ControlFlowAction *>(ActionRecord::cast(object));
}
ActionIf *asIf(ScriptObjectPtr object) {
    return dynamic_cast<ActionIf *>(ActionRecord::cast(object));
}
ActionJump *asJump(ScriptObjectPtr object) {
    return dynamic_cast<ActionJump *>(ActionRecord::cast(object));
}
Label *asLabel(ScriptObjectPtr object) {
    return Label::cast(object);
}
ActionRecord *asRecord(ScriptObjectPtr object) {
    return ActionRecord::cast(object);
}

// The number a control object pairs by: its target for a branch, its own for a label.
int keyOf(ScriptObjectPtr object) {
    if (auto *branch = asBranch(object))
        return branch->jumpLabel();
    if (auto *label = asLabel(object))
        return label->label();
    return 0;
}

int depthOf(ScriptObjectPtr object) {
    if (auto *record = asRecord(object))
        return record->stackCount();
    if (auto *label = asLabel(object))
        return label->stackCount();
    return 0;
}

ScriptObjectPtr operand(ScriptObjectPtr object, size_t index) {
    auto *record = asRecord(object);
    return record ? record->objectAtIndex(index) : nullptr;
}

void setTemplate(ScriptObjectPtr object, const std::string &format, std::vector<ScriptObjectPtr> objects = {}) {
    if (auto *record = asRecord(object))
        record->setFormat(format, std::move(objects));
    else if (auto *label = asLabel(object))
        label->setFormat(format, std::move(objects));
}

bool isBooleanFalse(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object);
    return value && value->type() == PushObject::Boolean && value->stringValue() == "false";
}

} // namespace

// MARK: Statement and control lists

const std::vector<ScriptObjectPtr> &ActionWalk::statements() const {
    return _blocks.empty() ? _writer : _blocks.back()->objects();
}

void ActionWalk::removeStatement(ScriptObjectPtr object) {
    if (!_blocks.empty()) {
        auto &block = *_blocks.back();
        const auto &list = block.objects();
        for (size_t i = list.size(); i-- > 0;)
            if (list[i] == object) {
                block.removeObjectAtIndex(i);
                return;
            }
        return;
    }
    for (size_t i = _writer.size(); i-- > 0;)
        if (_writer[i] == object) {
            _writer.erase(_writer.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ActionWalk::removeControl(ScriptObjectPtr object) {
    for (size_t i = _controls.size(); i-- > 0;)
        if (_controls[i] == object) {
            _controls.erase(_controls.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ActionWalk::commonEnding(const std::vector<ScriptObjectPtr> &run) {
    for (const auto &object : run)
        removeControl(object);
}

std::optional<ActionCode> ActionWalk::codeBefore(ScriptObjectPtr record, int distance) const {
    auto *action = asRecord(record);
    return action ? codeWithOffset(-distance, action->position()) : std::nullopt;
}

// The condition an if or while stands for: the If branches past the body when its value is true, so the
// body runs when it is false. A Not before the If already holds the source condition.
ScriptObjectPtr ActionWalk::sourceCondition(ScriptObjectPtr ifRecord) {
    auto condition = operand(ifRecord, 0);
    if (codeBefore(ifRecord) == ActionCode::Not)
        return condition;
    if (isBooleanFalse(condition))
        return text("true");
    auto *negation = _arena.make<ActionNot>(ActionCode::Not, -1, std::nullopt);
    negation->setFormat("%@", {condition});
    return negation;
}

// The condition of a loop-closing If that jumps back while it holds.
ScriptObjectPtr ActionWalk::loopCondition(ScriptObjectPtr ifRecord) {
    auto condition = operand(ifRecord, 0);
    auto *action = asRecord(ifRecord);
    if (action && codeBefore(ifRecord) == ActionCode::Not) {
        auto *notRecord = _actions[static_cast<size_t>(action->position() - 1)];
        notRecord->setFormat("%@", {condition});
        return notRecord;
    }
    return condition;
}

// MARK: Entering the control list

void ActionWalk::actionIf(Record record) {
    auto condition = pop();
    record->setStackCount(stackCount());
    const auto before = codeAfter(-1);
    if (before == ActionCode::PushDuplicate) {
        record->setFormat(PUSHDUPLICATE == 0 ? "%@ || " : "(%@ || ", {condition});
        record->setOperator("||", PrecedenceOr);
        ++PUSHDUPLICATE;
    } else if (before == ActionCode::Not && codeAfter(-2) == ActionCode::PushDuplicate) {
        record->setFormat(PUSHDUPLICATE == 0 ? "%@ && " : "(%@ && ", {condition});
        record->setOperator("&&", PrecedenceAnd);
        ++PUSHDUPLICATE;
    } else {
        record->setFormat("", {condition});
    }
    controlFlow(record, -1);
}

void ActionWalk::actionJump(Record record) {
    record->setStackCount(stackCount());
    controlFlow(record, -1);
}

void ActionWalk::label(Record record) {
    for (int i = 0; i < record->labelCount(); ++i)
        controlFlow(_arena.make<Label>(record->label(), record->position(), stackCount()), -1);
}

// MARK: Matching

std::vector<ScriptObjectPtr> ActionWalk::matchFromIndex(int index) {
    if (index <= 0 || index >= static_cast<int>(_controls.size()))
        return {};
    // Open objects of one kind and number are interchangeable, so counts stand for the open list.
    // The counts of a match usually fit in a buffer on the stack; only long walks take heap memory.
    std::array<std::byte, 4096> buffer;
    std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
    std::pmr::unordered_map<int, int> openLabels(&memory);
    std::pmr::unordered_map<int, int> openBranches(&memory);
    size_t open = 1;
    const auto &last = _controls[static_cast<size_t>(index)];
    ++(asLabel(last) ? openLabels : openBranches)[keyOf(last)];
    for (int j = index - 1; j >= 0; --j) {
        if (--_workBudget < 0)
            return {};
        const auto &object = _controls[static_cast<size_t>(j)];
        // One cast per step rather than three.
        const Label *labelObject = asLabel(object);
        const bool isLabel = labelObject != nullptr;
        const int key = isLabel ? labelObject->label() : keyOf(object);
        auto &partners = isLabel ? openBranches : openLabels;
        if (auto found = partners.find(key); found != partners.end() && found->second > 0) {
            --found->second;
            if (--open == 0)
                return {_controls.begin() + j, _controls.begin() + index + 1};
        } else {
            ++(isLabel ? openLabels : openBranches)[key];
            ++open;
        }
    }
    return {};
}

bool ActionWalk::outOfBudget() {
    if (!_structuringStopped) {
        _structuringStopped = true;
        add(text(structuringStopped));
    }
    return true;
}

int ActionWalk::sweep() {
    const int n = static_cast<int>(_controls.size());
    for (int index = n - 2; index >= 1; --index)
        if (controlFlow(nullptr, index) != -1)
            break;
    controlFlow(nullptr, -1);
    return 1;
}

int ActionWalk::controlFlow(ScriptObjectPtr object, int index) {
    const bool brought = object != nullptr;
    if (brought) {
        _scriptLimits = 0;
        add(object);
        _controls.push_back(object);
    } else {
        ++_scriptLimits;
    }
    // Past the budget the remaining jumps stay unmatched, and the rest of the script still prints, after a
    // line that says so.
    if (--_workBudget < 0 && outOfBudget())
        return -1;
    if (_controls.size() < 2)
        return -1;
    const bool explicitIndex = index != -1;
    if (!explicitIndex)
        index = static_cast<int>(_controls.size()) - 1;
    auto run = matchFromIndex(index);
    if (_workBudget < 0 && outOfBudget())
        return -1;
    if (run.empty())
        return -1;
    if (explicitIndex && run.size() > 4)
        return -1;
    if (_scriptLimits > 1000) {
        for (const auto &member : run) {
            removeControl(member);
            removeStatement(member);
        }
        return 1;
    }
    if (asIf(run[0]))
        return switchRule(run) ? 1 : ifRules(run, brought);
    if (asJump(run[0]))
        return jumpRules(run);
    if (asLabel(run[0]))
        return loopRules(run);
    return 1;
}

// MARK: Runs that begin with an If

int ActionWalk::ifRules(const std::vector<ScriptObjectPtr> &run, bool brought) {
    const auto &first = run[0];
    auto *r0 = asIf(first);
    auto condition = operand(first, 0);
    if (run.size() == 2) {
        if (PUSHDUPLICATE > 0) {
            auto right = pop();
            r0->appendFormat(PUSHDUPLICATE >= 2 ? "%@)" : "%@", {right});
            push(first);
            --PUSHDUPLICATE;
            removeStatement(first);
            removeStatement(run[1]);
        } else {
            r0->setFormat("if (%@) {", {sourceCondition(first)});
            setTemplate(run[1], "}");
        }
        commonEnding(run);
        return 1;
    }
    if (run.size() == 4) {
        if (asJump(run[1]) && asLabel(run[2]) && asLabel(run[3])) {
            if (depthOf(run[3]) - depthOf(first) == 2) {
                auto whenFalse = pop();
                auto whenTrue = pop();
                if (codeBefore(first) == ActionCode::Not)
                    r0->setFormat("(%@) ? %@ : %@", {condition, whenTrue, whenFalse});
                else
                    r0->setFormat("(%@) ? %@ : %@", {condition, whenFalse, whenTrue});
                r0->setOperator("?:", PrecedenceConditional);
                push(first);
                for (const auto &member : run)
                    removeStatement(member);
            } else {
                r0->setFormat("if (%@) {", {sourceCondition(first)});
                setTemplate(run[1], "} else {");
                setTemplate(run[3], "}");
                removeStatement(run[2]);
            }
            commonEnding(run);
            return 1;
        }
        if (asIf(run[1]) && asLabel(run[2]) && asLabel(run[3])) {
            r0->setFormat("if (%@) {", {sourceCondition(first)});
            asIf(run[1])->setFormat("if (%@) {", {sourceCondition(run[1])});
            setTemplate(run[2], "}");
            setTemplate(run[3], "}");
            commonEnding(run);
            return 1;
        }
        return 1;
    }
    auto *last = asLabel(run.back());
    if (last && top() && top()->stringValue() == "NULL") {
        for (size_t p = run.size() - 1; p-- > 1;) {
            if (auto *jump = asJump(run[p]); jump && jump->jumpLabel() == last->label()) {
                removeStatement(run[p]);
                removeControl(run[p]);
                removeStatement(run.back());
                removeControl(run.back());
                break;
            }
        }
    } else if (last && brought) {
        const int number = last->label();
        auto held = pop();
        size_t limit = run.size() - 1;
        for (size_t p = run.size() - 1; p >= 1 && limit >= 1; --p) {
            auto *jump = asJump(run[p]);
            if (!jump || jump->jumpLabel() != number)
                continue;
            size_t found = 0;
            for (size_t q = limit; q >= 1; --q)
                if (auto *label = asLabel(run[q]); label && label->label() == number) {
                    found = q;
                    break;
                }
            if (found == 0) {
                limit = 0;
                break;
            }
            if (auto *before = asBranch(run[p - 1]))
                before->popStack();
            jump->setFormat("return %@;", {pop()});
            removeStatement(run[found]);
            removeControl(run[p]);
            removeControl(run[found]);
            limit = found - 1;
        }
        push(held);
    }
    return sweep();
}

bool ActionWalk::switchRule(const std::vector<ScriptObjectPtr> &run) {
    const auto &first = run[0];
    auto *subjectTest = asRecord(operand(first, 0));
    // A plain "if (a === b)" tests with a Not before the If; a switch branches on the equality itself.
    if (_version < 6 || !subjectTest || subjectTest->code() != ActionCode::StrictEquals ||
        codeBefore(first) == ActionCode::Not)
        return false;
    size_t k = 0;
    while (k < run.size() && asIf(run[k])) {
        auto test = operand(run[k], 0);
        const int target = keyOf(run[k]);
        auto value = operand(test, 1);
        if (auto *inner = asRecord(value); inner && inner->code() == ActionCode::Equals2)
            value = inner->objectAtIndex(1);
        for (size_t m = k; m < run.size(); ++m)
            if (auto *label = asLabel(run[m]); label && label->label() == target)
                label->setFormat("case %@ :", {value ? value : text("EMPTY")});
        if (k > 0)
            removeStatement(run[k]);
        ++k;
    }
    if (k < run.size() && asJump(run[k])) {
        const int target = keyOf(run[k]);
        for (size_t m = k; m < run.size(); ++m)
            if (auto *label = asLabel(run[m]); label && label->label() == target) {
                label->setFormat("default :");
                break;
            }
        removeStatement(run[k]);
    }
    for (size_t m = k + 1; m < run.size(); ++m) {
        auto *jump = asJump(run[m]);
        if (!jump)
            continue;
        jump->setFormat("break;");
        for (size_t n = m; n < run.size(); ++n)
            if (auto *label = asLabel(run[n]); label && !label->format() && label->label() == jump->jumpLabel()) {
                label->setFormat("XXX");
                removeStatement(run[n]);
                break;
            }
    }
    auto subject = subjectTest->objectAtIndex(0);
    if (auto *type = asRecord(subject); type && type->code() == ActionCode::TypeOf)
        subject = type->objectAtIndex(0);
    asIf(first)->setFormat("switch (%@) {", {subject ? subject : text("EMPTY")});
    add(closingBrace());
    commonEnding(run);
    return true;
}

// MARK: Runs that begin with a Jump

int ActionWalk::jumpRules(const std::vector<ScriptObjectPtr> &run) {
    auto *jump = asJump(run[0]);
    if (run.size() == 2 && asLabel(run[1])) {
        auto *tryRecord = _blocks.empty() ? nullptr : dynamic_cast<ActionTry *>(_blocks.back()->action());
        if (tryRecord) {
            jump->setFormat("} catch (%@) {", {text(tryRecord->error())});
            removeStatement(run[1]);
            commonEnding(run);
            return 1;
        }
        if (depthOf(run[1]) - depthOf(run[0]) != 1)
            return -1;
        if (top() && top()->stringValue() == "undefined")
            pop();
        removeStatement(run[0]);
        removeStatement(run[1]);
        commonEnding(run);
        return 1;
    }
    // A loop entered at its test: jump to the test, body, test, If back to the body.
    if (run.size() == 4 && asLabel(run[1]) && asLabel(run[2]) && asIf(run[3]) && keyOf(run[0]) == keyOf(run[2]) &&
        keyOf(run[3]) == keyOf(run[1])) {
        jump->setFormat("while (%@) {", {loopCondition(run[3])});
        removeStatement(run[1]);
        removeStatement(run[2]);
        setTemplate(run[3], "}");
        commonEnding(run);
        return 1;
    }
    // A for loop that jumps over its step into its test: jump T; I: step; T: If out; body; jump I; out:
    if (run.size() == 6 && asLabel(run[1]) && asLabel(run[2]) && asIf(run[3]) && asJump(run[4]) && asLabel(run[5]) &&
        keyOf(run[0]) == keyOf(run[2]) && keyOf(run[4]) == keyOf(run[1]) && keyOf(run[3]) == keyOf(run[5]))
        return forLoopEnteredAtTest(run);
    return 1;
}

int ActionWalk::forLoopEnteredAtTest(const std::vector<ScriptObjectPtr> &run) {
    const auto &list = statements();
    auto positionOf = [&](ScriptObjectPtr object) -> std::ptrdiff_t {
        auto found = std::find(list.begin(), list.end(), object);
        return found == list.end() ? -1 : found - list.begin();
    };
    const auto jumpAt = positionOf(run[0]);
    const auto stepLabelAt = positionOf(run[1]);
    if (jumpAt < 0 || stepLabelAt != jumpAt + 1 || positionOf(run[2]) != stepLabelAt + 2)
        return 1;
    auto step = list[static_cast<size_t>(stepLabelAt + 1)];
    const std::string stepText = step->stringValue();
    if (stepText.empty() || stepText.back() != ';' || stepText.find('\n') != std::string::npos)
        return 1;
    auto condition = sourceCondition(run[3]);
    ScriptObjectPtr init;
    if (jumpAt > 0) {
        auto before = list[static_cast<size_t>(jumpAt - 1)];
        const std::string initText = before->stringValue();
        auto name = leftSideArgument(before);
        if (name && name->starts_with("var "))
            name = name->substr(4);
        if (asRecord(before) && initText.find('=') != std::string::npos && initText.back() == ';' &&
            initText.find('\n') == std::string::npos && name && !name->empty() &&
            condition->stringValue().find(*name) != std::string::npos)
            init = before;
    }
    auto stepHead = text(stepText.substr(0, stepText.size() - 1));
    if (init)
        asIf(run[3])->setFormat("for (%@ %@; %@) {", {init, condition, stepHead});
    else
        asIf(run[3])->setFormat("for (; %@; %@) {", {condition, stepHead});
    setTemplate(run[4], "}");
    if (init)
        removeStatement(init);
    for (const auto &object : {run[0], run[1], step, run[2], run[5]})
        removeStatement(object);
    commonEnding(run);
    return 1;
}

// MARK: Runs that begin with a Label: loops

std::optional<std::string> ActionWalk::leftSideArgument(ScriptObjectPtr object) {
    if (!object)
        return std::nullopt;
    const std::string t = object->stringValue();
    const size_t equals = t.find('=');
    if (equals == std::string::npos)
        return t;
    if (equals == 0)
        return std::nullopt;
    return t.substr(0, equals - 1);
}

int ActionWalk::loopRules(const std::vector<ScriptObjectPtr> &run) {
    const auto &head = run[0];
    if (run.size() == 2 && asIf(run[1])) {
        auto condition = operand(run[1], 0);
        auto right = operand(condition, 1);
        auto *null = PushObject::cast(right);
        if (null && null->type() == PushObject::Null) {
            push(operand(condition, 0) ? operand(condition, 0) : text("EMPTY"));
            removeStatement(head);
            removeStatement(run[1]);
        } else {
            setTemplate(head, "do {");
            asIf(run[1])->setFormat("} while (%@);", {loopCondition(run[1])});
        }
        commonEnding(run);
        return 1;
    }
    if (run.size() == 4) {
        if (asIf(run[1]) && asJump(run[2]) && asLabel(run[3])) {
            auto *x = asIf(run[1]);
            auto condition = operand(run[1], 0);
            const int headIndex = asLabel(head)->index();
            const auto before = codeWithOffset(-1, headIndex);
            if (before == ActionCode::Enumerate || before == ActionCode::Enumerate2) {
                auto variable = pop();
                auto object = operand(condition, 0);
                x->setFormat("for (%@ in %@) {", {variable, object ? object : condition});
                setTemplate(run[3], "}");
                removeStatement(head);
                removeStatement(run[2]);
                commonEnding(run);
                return 1;
            }
            const auto &list = statements();
            auto positionOf = [&](ScriptObjectPtr object) -> std::ptrdiff_t {
                auto found = std::find(list.begin(), list.end(), object);
                return found == list.end() ? -1 : found - list.begin();
            };
            const auto headAt = positionOf(head);
            const auto jumpAt = positionOf(run[2]);
            if (headAt > 0 && jumpAt > 0) {
                auto init = list[static_cast<size_t>(headAt - 1)];
                auto step = list[static_cast<size_t>(jumpAt - 1)];
                const std::string initText = init->stringValue();
                const std::string stepText = step->stringValue();
                auto name = leftSideArgument(init);
                auto source = sourceCondition(run[1]);
                const std::string conditionText = source->stringValue();
                if (initText.find('=') != std::string::npos && name && !name->empty() &&
                    conditionText.find(*name) != std::string::npos &&
                    stepText.find_first_of("+-") != std::string::npos && stepText.find(*name) != std::string::npos &&
                    !stepText.empty() && init != step) {
                    x->setFormat("for (%@ %@; %@) {", {init, source, text(stepText.substr(0, stepText.size() - 1))});
                    setTemplate(run[2], "}");
                    removeStatement(init);
                    removeStatement(step);
                    removeStatement(head);
                    removeStatement(run[3]);
                    commonEnding(run);
                    return 1;
                }
            }
            x->setFormat("while (%@) {", {sourceCondition(run[1])});
            setTemplate(run[3], "}");
            removeStatement(head);
            removeStatement(run[2]);
            commonEnding(run);
            return 1;
        }
        if (asJump(run[1]) && asIf(run[2]) && asLabel(run[3])) {
            setTemplate(head, "do {");
            asJump(run[1])->setFormat("break;");
            asIf(run[2])->setFormat("} while (%@);", {loopCondition(run[2])});
            removeStatement(run[3]);
            commonEnding(run);
            return 1;
        }
        if (asJump(run[1]) && asLabel(run[2]) && asIf(run[3])) {
            setTemplate(head, "do {");
            asJump(run[1])->setFormat("continue;");
            asIf(run[3])->setFormat("} while (%@);", {loopCondition(run[3])});
            removeStatement(run[2]);
            commonEnding(run);
            return 1;
        }
        return -1;
    }
    if (run.size() >= 6) {
        for (size_t j = 1; j < run.size(); ++j) {
            auto *jump = asJump(run[j]);
            if (!jump)
                continue;
            for (size_t s = 1; s < run.size(); ++s)
                if (auto *label = asLabel(run[s]); label && label->label() == jump->jumpLabel()) {
                    jump->setFormat(s < j || s == j + 1 ? "continue;" : "break;");
                    removeStatement(run[s]);
                    auto jumpObject = run[j];
                    auto labelObject = run[s];
                    removeControl(jumpObject);
                    removeControl(labelObject);
                    break;
                }
            break;
        }
        return sweep();
    }
    return -1;
}

// MARK: Block ends

void ActionWalk::endBlock(ActionRecord *opener) {
    auto open = std::find(_open.begin(), _open.end(), opener);
    if (open == _open.end())
        return;
    const bool isBody = opener->code() == ActionCode::DefineFunction || opener->code() == ActionCode::DefineFunction2 ||
                        opener->code() == ActionCode::Try;
    if (!isBody) {
        // A with or frame-loaded body; anything opened inside it and still open closes with it.
        while (!_open.empty() && _open.back() != opener)
            closeBlock();
        _open.pop_back();
        add(closingBrace());
        return;
    }
    while (!_open.empty() && _open.back() != opener)
        closeBlock();
    auto *tryRecord = dynamic_cast<ActionTry *>(opener);
    if (tryRecord && tryRecord->block() == 0) {
        tryRecord->setBlock(tryRecord->flags() & 2 ? 1 : 2);
        return;
    }
    if (tryRecord && tryRecord->block() == 1) {
        auto *finally = makeValue(std::string("} finally {"), PushObject::String);
        finally->destring();
        add(finally);
        tryRecord->setBlock(2);
        return;
    }
    closeBlock();
}

// Closes the innermost open header or body.
void ActionWalk::closeBlock() {
    if (_open.empty())
        return;
    ActionRecord *opener = _open.back();
    _open.pop_back();
    if (_blocks.empty() || _blocks.back()->action() != opener) {
        add(closingBrace());
        return;
    }
    auto *block = _blocks.back();
    while (stackCount() > opener->stackCount()) {
        auto value = pop();
        if (auto *call = asRecord(value);
            call && (call->code() == ActionCode::CallFunction || call->code() == ActionCode::CallMethod))
            add(value);
    }
    const bool isFunction =
        opener->code() == ActionCode::DefineFunction || opener->code() == ActionCode::DefineFunction2;
    if (isFunction && block->count() <= 1)
        opener->appendFormat("}");
    else
        add(closingBrace());
    _blocks.pop_back();
    // Only an anonymous function leaves a value on the machine's stack; a named one defines and pushes nothing.
    if (isFunction) {
        const auto name = opener->objectAtIndex(0);
        if (name && name->stringValue().empty()) {
            push(block);
            return;
        }
    }
    for (const auto &statement : block->objects())
        add(statement);
}

// Nothing stays open at the end of an action list, so no statement is hidden in an unclosed body.
void ActionWalk::closeEverything() {
    while (!_open.empty())
        closeBlock();
    while (SETTARGET > 0)
        closeTellTarget();
}

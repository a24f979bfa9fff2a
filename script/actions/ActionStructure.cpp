/*
 * Turns the branches and labels of one action list into source statements by giving templates to
 * nodes that already stand in the walk's statements. controlFlow adds each new object to those
 * statements and to _controls, then asks matchFromIndex for the shortest run ending there in which
 * branches and labels pair off. The first member of the run, an If, a Jump or a Label, chooses the
 * rules, which rewrite some members, drop others from the statements and move values on the walk's
 * stack. A finished run leaves _controls through commonEnding, so that an enclosing structure can
 * match next. Long runs are worn down by sweep, which calls controlFlow again. reset has to come
 * before the first object of a list, because the step budget starts at zero.
 */
#include "script/actions/ActionStructure.h"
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

// Added to the statements once per list by outOfBudget; it is a script comment, so the listing
// around it still reads as script.
constexpr const char *structuringStopped =
    "// Structuring stops here: this list has too many jumps, which stay as they are from here on.";

// This cast and the four below give null for an object of another kind, so the rules use them both
// to reach a member and to test the shape of a run.
ControlFlowAction *asBranch(ScriptObjectPtr object) {
    return ControlFlowAction::cast(object);
}
ActionIf *asIf(ScriptObjectPtr object) {
    return ActionIf::cast(object);
}
ActionJump *asJump(ScriptObjectPtr object) {
    return ActionJump::cast(object);
}
Label *asLabel(ScriptObjectPtr object) {
    return Label::cast(object);
}
ActionRecord *asRecord(ScriptObjectPtr object) {
    return ActionRecord::cast(object);
}

// The number a control object pairs by: its target for a branch, its own for a label.
int keyOf(ScriptObjectPtr object) {
    // Anything that is neither a branch nor a label gets 0, so a key means something only for
    // members of _controls.
    if (auto *branch = asBranch(object))
        return branch->jumpLabel();
    if (auto *label = asLabel(object))
        return label->label();
    return 0;
}

// The stack depth kept in a record or label. The rules compare the depths of two members to tell
// whether the code between them left values behind: a difference of 2 marks a conditional
// expression, 0 plain statements.
int depthOf(ScriptObjectPtr object) {
    if (auto *record = asRecord(object))
        return record->stackCount();
    if (auto *label = asLabel(object))
        return label->stackCount();
    return 0;
}

// Null when the object is no record, so calls can be nested, as in the operand of an operand;
// callers that print the result put EMPTY in place of null.
ScriptObjectPtr operand(ScriptObjectPtr object, size_t index) {
    auto *record = asRecord(object);
    return record ? record->objectAtIndex(index) : nullptr;
}

// Gives a record or label a template without objects.
void setTemplate(ScriptObjectPtr object, std::string_view format) {
    if (auto *record = asRecord(object))
        record->setFormat(format);
    else if (auto *label = asLabel(object))
        label->setFormat(format);
}

// Tests for a pushed Boolean literal that prints as false, not for an expression that happens to
// be false.
bool isBooleanFalse(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object);
    return value && value->type() == PushObject::Boolean && value->stringValue() == "false";
}

} // namespace

// Searches from the back, where the members of the newest run stand, and takes out one entry at
// most. An object that is already gone is ignored, so rules may remove members singly before a
// whole run is removed.
void ActionStructure::removeControl(ScriptObjectPtr object) {
    for (size_t i = _controls.size(); i-- > 0;)
        if (_controls[i] == object) {
            _controls.erase(_controls.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

// Closes a run for matching only: its nodes stay in the statements unless a rule removed them
// there as well.
void ActionStructure::commonEnding(const std::vector<ScriptObjectPtr> &run) {
    for (const auto &object : run)
        removeControl(object);
}

// Looks back in the action list by position, not in the statements, so actions that print nothing
// of their own, such as Not, are still found.
std::optional<ActionCode> ActionStructure::codeBefore(ScriptObjectPtr record, int distance) const {
    auto *action = asRecord(record);
    return action ? _walk.codeWithOffset(-distance, action->position()) : std::nullopt;
}

// The condition an if or while stands for: the If branches past the body when its value is true, so the
// body runs when it is false. A Not before the If already holds the source condition.
ScriptObjectPtr ActionStructure::sourceCondition(ScriptObjectPtr ifRecord) {
    auto condition = operand(ifRecord, 0);
    if (codeBefore(ifRecord) == ActionCode::Not)
        return condition;
    // An If on the literal false never branches, so its body is always entered: the condition
    // prints as true instead of a negated false.
    if (isBooleanFalse(condition))
        return _walk.text("true");
    // No Not stands in the bytes here, so one is made to carry the negation. It comes from the
    // walk's arena because the If's template keeps pointing to it after this method returns.
    auto *negation = _walk._arena.make<ActionNot>(ActionCode::Not, -1, PayloadReader());
    negation->setFormat("%@", {condition});
    return negation;
}

// The condition of a loop-closing If that jumps back while it holds.
ScriptObjectPtr ActionStructure::loopCondition(ScriptObjectPtr ifRecord) {
    // The opposite case to sourceCondition: this If branches back into the body, so the loop goes
    // on while its value is true and no negation has to be added.
    auto condition = operand(ifRecord, 0);
    auto *action = asRecord(ifRecord);
    if (action && codeBefore(ifRecord) == ActionCode::Not) {
        // codeBefore has just found a Not one position earlier, so the index is valid. That record
        // is given the condition as its object and reused, where sourceCondition would make a new
        // node.
        auto *notRecord = _walk._actions[static_cast<size_t>(action->position() - 1)];
        notRecord->setFormat("%@", {condition});
        return notRecord;
    }
    return condition;
}

// MARK: Matching

namespace {

// Open counts per label number: a match usually has a few open numbers, searched in place; beyond those the
// counts move to a hash map, so a long walk stays linear.
class OpenCounts {
public:
    explicit OpenCounts(std::pmr::memory_resource *memory) : _map(memory) {}

    // The count of the key, if it has one (it may have dropped to zero).
    int *find(int key) {
        // After the spill the arrays are stale, so lookups must go to the map alone.
        if (_spilled) {
            auto found = _map.find(key);
            return found == _map.end() ? nullptr : &found->second;
        }
        // Keys keep their slot when their count falls to zero, so _size is the number of different
        // keys seen, not of those still open.
        for (size_t i = 0; i < _size; ++i)
            if (_keys[i] == key)
                return &_counts[i];
        return nullptr;
    }
    void increment(int key) {
        if (int *count = find(key)) {
            ++*count;
            return;
        }
        if (!_spilled && _size < inlineCount) {
            _keys[_size] = key;
            _counts[_size] = 1;
            ++_size;
            return;
        }
        // Reached by the 17th different key: the 16 counts move over, zeros included, and the flag
        // is set once so that they are not copied again.
        if (!_spilled) {
            for (size_t i = 0; i < _size; ++i)
                _map.emplace(_keys[i], _counts[i]);
            _spilled = true;
        }
        // A key new to the map starts from zero, so this gives 1.
        ++_map[key];
    }

private:
    static constexpr size_t inlineCount = 16;
    std::array<int, inlineCount> _keys{};
    std::array<int, inlineCount> _counts{};
    size_t _size = 0;
    bool _spilled = false;
    std::pmr::unordered_map<int, int> _map;
};

} // namespace

// Walks back from index and pairs each object with an open one of the other kind and the same
// number, until nothing is open. For If 5, Jump 9, Label 5, Label 9 the open total goes 1, 2, 1, 0
// and all four are returned. A branch uses up one label object, so two jumps to one place need two
// labels. The result is empty when the list runs out first, when the index is 0 or out of range,
// or when the budget ends.
std::vector<ScriptObjectPtr> ActionStructure::matchFromIndex(int index) {
    if (index <= 0 || index >= static_cast<int>(_controls.size()))
        return {};
    // Open objects of one kind and number are interchangeable, so counts stand for the open list.
    // The counts of a match usually fit in a buffer on the stack; only long walks take heap memory.
    std::array<std::byte, 4096> buffer;
    // Shared by both counters and declared before them, so it outlives their maps. It gives
    // nothing back until it is destroyed, which suits counts that live for one match.
    std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
    OpenCounts openLabels(&memory);
    OpenCounts openBranches(&memory);
    // The total over both counters, kept apart so that the end of a run is seen without adding up
    // the counts.
    size_t open = 1;
    const auto &last = _controls[static_cast<size_t>(index)];
    (asLabel(last) ? openLabels : openBranches).increment(keyOf(last));
    for (int j = index - 1; j >= 0; --j) {
        // Each step back costs one unit of the list's budget. The empty result looks like a failed
        // match, so controlFlow checks the budget again afterwards.
        if (--_workBudget < 0)
            return {};
        const auto &object = _controls[static_cast<size_t>(j)];
        // One cast per step rather than three.
        const Label *labelObject = asLabel(object);
        const bool isLabel = labelObject != nullptr;
        const int key = isLabel ? labelObject->label() : keyOf(object);
        auto &partners = isLabel ? openBranches : openLabels;
        // A count of zero means the number was seen but all its partners are taken, so the object
        // opens a new entry, just as for a number not seen before.
        if (int *count = partners.find(key); count && *count > 0) {
            --*count;
            if (--open == 0)
                return {_controls.begin() + j, _controls.begin() + index + 1};
        } else {
            (isLabel ? openLabels : openBranches).increment(key);
            ++open;
        }
    }
    return {};
}

// The budget of four million steps is for the whole list, not for one match. Clearing the stopped
// flag lets each list print its own notice.
void ActionStructure::reset() {
    _controls.clear();
    _scriptLimits = 0;
    _workBudget = 4'000'000;
    _structuringStopped = false;
}

// The constant result lets callers write it as the second half of a condition: the notice is added
// only when the budget test before it holds.
bool ActionStructure::outOfBudget() {
    if (!_structuringStopped) {
        _structuringStopped = true;
        _walk.add(_walk.text(structuringStopped));
    }
    return true;
}

// Tries shorter runs that end before the last control, from the back, and stops at the first that
// controlFlow accepts. The last control is then matched again, since the removal may have brought
// its run down to a size the rules know. Indexes shift once a run is removed, which is why the
// loop ends there.
int ActionStructure::sweep() {
    const int n = static_cast<int>(_controls.size());
    for (int index = n - 2; index >= 1; --index)
        if (controlFlow(nullptr, index) != -1)
            break;
    controlFlow(nullptr, -1);
    return 1;
}

// Returns -1 when nothing was matched or the run is left open, and 1 when the run was taken, even
// if no rule rewrote it; sweep stops its search on anything but -1. An index of -1 stands for the
// last control.
int ActionStructure::controlFlow(ScriptObjectPtr object, int index) {
    const bool brought = object != nullptr;
    if (brought) {
        // Counts the calls made without an object since the last new one, so each new object gives
        // the sweeps a fresh allowance.
        _scriptLimits = 0;
        _walk.add(object);
        _controls.push_back(object);
    } else {
        ++_scriptLimits;
    }
    // Past the budget the remaining jumps stay unmatched, and the rest of the script still prints, after a
    // line that says so.
    if (--_workBudget < 0 && outOfBudget())
        return -1;
    // A pair needs two members, so the first control of a list only waits.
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
    // Inner matches asked for by sweep accept only runs of two or four. A run of six that ends
    // inside the list stays until its parts have been reduced.
    if (explicitIndex && run.size() > 4)
        return -1;
    // sweep and the rules call each other, and a run that no rule makes smaller would come back
    // forever. After 1000 calls without a new object the run is dropped from both the controls and
    // the statements, which ends the recursion.
    if (_scriptLimits > 1000) {
        for (const auto &member : run) {
            removeControl(member);
            _walk.removeStatement(member);
        }
        return 1;
    }
    // The switch rule goes first because a switch also begins with an If; when it declines it has
    // changed nothing, so ifRules gets the run as it was.
    if (asIf(run[0]))
        return switchRule(run) ? 1 : ifRules(run, brought);
    if (asJump(run[0]))
        return jumpRules(run);
    if (asLabel(run[0]))
        return loopRules(run);
    return 1;
}

// MARK: Runs that begin with an If

int ActionStructure::ifRules(const std::vector<ScriptObjectPtr> &run, bool brought) {
    const auto &first = run[0];
    auto *r0 = asIf(first);
    auto condition = operand(first, 0);
    if (run.size() == 2) {
        // An open duplicate means that this If is the short circuit of an and/or chain, not a
        // statement. The right operand is taken from the stack and added to the text the If
        // already holds, and the If goes back as the value of the whole chain. With two or more
        // open, a parenthesis is closed as well.
        if (_walk.PUSHDUPLICATE > 0) {
            auto right = _walk.pop();
            r0->appendFormat(_walk.PUSHDUPLICATE >= 2 ? "%@)" : "%@", {right});
            _walk.push(first);
            --_walk.PUSHDUPLICATE;
            _walk.removeStatement(first);
            _walk.removeStatement(run[1]);
        } else {
            r0->setFormat("if (%@) {", {sourceCondition(first)});
            setTemplate(run[1], "}");
        }
        commonEnding(run);
        return 1;
    }
    if (run.size() == 4) {
        if (asJump(run[1]) && asLabel(run[2]) && asLabel(run[3])) {
            // Both arms are walked one after the other, so a conditional expression shows at its
            // end label as two values more than at the If. Arms made of statements leave the depth
            // alone and become if and else.
            if (depthOf(run[3]) - depthOf(first) == 2) {
                // The later arm lies on top, so it is popped first. That is the arm the If
                // branches to: without a Not before the If it is the value for a true condition,
                // hence the swapped order in the second template.
                auto whenFalse = _walk.pop();
                auto whenTrue = _walk.pop();
                if (codeBefore(first) == ActionCode::Not)
                    r0->setFormat("(%@) ? %@ : %@", {condition, whenTrue, whenFalse});
                else
                    r0->setFormat("(%@) ? %@ : %@", {condition, whenFalse, whenTrue});
                // The node now stands for an expression, so it needs its operator and precedence
                // for use inside a larger one.
                r0->setOperator("?:", PrecedenceConditional);
                _walk.push(first);
                for (const auto &member : run)
                    _walk.removeStatement(member);
            } else {
                r0->setFormat("if (%@) {", {sourceCondition(first)});
                setTemplate(run[1], "} else {");
                setTemplate(run[3], "}");
                _walk.removeStatement(run[2]);
            }
            commonEnding(run);
            return 1;
        }
        // Two tests in a row with both labels behind them print as nested ifs, one closing brace
        // per label.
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
    // With NULL on top, one jump to the end label is dropped, the last one in the run, together
    // with that label. Nothing is popped, and the sweep below goes on with the shorter run.
    if (last && _walk.top() && _walk.top()->stringValue() == "NULL") {
        for (size_t p = run.size() - 1; p-- > 1;) {
            if (auto *jump = asJump(run[p]); jump && jump->jumpLabel() == last->label()) {
                _walk.removeStatement(run[p]);
                removeControl(run[p]);
                _walk.removeStatement(run.back());
                removeControl(run.back());
                break;
            }
        }
    } else if (last && brought) {
        // Several jumps to the end label are returns whose values still lie on the stack under the
        // value on top. That one is held aside, the jumps are taken from last to first so that
        // each pops its own value, and it is put back at the end. This is done only for a new
        // object, since a repeat from sweep would pop the values again.
        const int number = last->label();
        auto held = _walk.pop();
        size_t limit = run.size() - 1;
        for (size_t p = run.size() - 1; p >= 1 && limit >= 1; --p) {
            auto *jump = asJump(run[p]);
            if (!jump || jump->jumpLabel() != number)
                continue;
            size_t found = 0;
            // Each return uses up one label object with the end number. The search starts below
            // the last one taken, so no label is used twice, and the loop ends when none is left.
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
            jump->setFormat("return %@;", {_walk.pop()});
            _walk.removeStatement(run[found]);
            removeControl(run[p]);
            removeControl(run[found]);
            limit = found - 1;
        }
        _walk.push(held);
    }
    return sweep();
}

// Makes all its checks before the first change, because a false result hands the same run to
// ifRules.
bool ActionStructure::switchRule(const std::vector<ScriptObjectPtr> &run) {
    const auto &first = run[0];
    auto *subjectTest = asRecord(operand(first, 0));
    // A plain "if (a === b)" tests with a Not before the If, and an or chain duplicates the equality before
    // its If; a switch branches on the equality itself.
    if (_walk._version < 6 || !subjectTest || subjectTest->code() != ActionCode::StrictEquals ||
        codeBefore(first) == ActionCode::Not || codeBefore(first) == ActionCode::PushDuplicate)
        return false;
    // A switch compares one subject with each case, one If each, and its first case follows these tests (and
    // the jump to the default or the end) at once, with nothing left on the stack. An if/else of one strict
    // equality has statements before its second branch, or a value when it is a conditional expression.
    const auto subjectOf = [](ScriptObjectPtr test) -> ScriptObjectPtr {
        auto *equality = asRecord(test);
        return equality && equality->code() == ActionCode::StrictEquals ? equality->objectAtIndex(0) : nullptr;
    };
    // The first test may take the subject as it is stored in a register, and the others read that register.
    const std::string subjectText = subjectOf(subjectTest) ? subjectOf(subjectTest)->stringValue() : "";
    size_t tests = 0;
    for (; tests < run.size() && asIf(run[tests]); ++tests) {
        auto compared = subjectOf(operand(run[tests], 0));
        auto *value = PushObject::cast(compared);
        if (!compared ||
            (compared->stringValue() != subjectText && (tests == 0 || !value || value->type() != PushObject::Register)))
            return false;
    }
    // The jump to the default or the end is optional. With three tests and a jump firstCase is 4,
    // without the jump it is 3.
    const size_t firstCase = tests < run.size() && asJump(run[tests]) ? tests + 1 : tests;
    if (firstCase >= run.size() || !asLabel(run[firstCase]) || depthOf(run[firstCase]) != depthOf(first))
        return false;
    const auto list = _walk.statements();
    const auto dispatch = std::find(list.begin(), list.end(), first);
    // The length test has to come first, as the comparison reads firstCase + 1 statements from the
    // dispatch on. The comparison makes sure that no other statement stands between the tests and
    // the first case.
    if (static_cast<size_t>(list.end() - dispatch) <= firstCase ||
        !std::equal(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(firstCase) + 1, dispatch))
        return false;
    size_t k = 0;
    while (k < run.size() && asIf(run[k])) {
        auto test = operand(run[k], 0);
        const int target = keyOf(run[k]);
        auto value = operand(test, 1);
        // When the compared value is itself an Equals2 record, its second operand is what the case
        // prints.
        if (auto *inner = asRecord(value); inner && inner->code() == ActionCode::Equals2)
            value = inner->objectAtIndex(1);
        // Cases that share their code share its label: each takes one label object of its own, in order.
        for (size_t m = k; m < run.size(); ++m)
            if (auto *label = asLabel(run[m]); label && label->label() == target && !label->format()) {
                label->setFormat("case %@ :", {value ? value : _walk.text("EMPTY")});
                break;
            }
        // The first If stays in the statements, as it becomes the switch header further down; the
        // other tests would print a second time.
        if (k > 0)
            _walk.removeStatement(run[k]);
        ++k;
    }
    if (k < run.size() && asJump(run[k])) {
        const int target = keyOf(run[k]);
        for (size_t m = k; m < run.size(); ++m)
            if (auto *label = asLabel(run[m]); label && label->label() == target) {
                label->setFormat("default :");
                break;
            }
        _walk.removeStatement(run[k]);
    }
    for (size_t m = k + 1; m < run.size(); ++m) {
        auto *jump = asJump(run[m]);
        if (!jump)
            continue;
        jump->setFormat("break;");
        for (size_t n = m; n < run.size(); ++n)
            if (auto *label = asLabel(run[n]); label && !label->format() && label->label() == jump->jumpLabel()) {
                // The text never prints, since the label is removed next. It marks the label as
                // taken, so the next break to the same place finds another label object.
                label->setFormat("XXX");
                _walk.removeStatement(run[n]);
                break;
            }
    }
    auto subject = subjectTest->objectAtIndex(0);
    if (auto *type = asRecord(subject); type && type->code() == ActionCode::TypeOf)
        subject = type->objectAtIndex(0);
    asIf(first)->setFormat("switch (%@) {", {subject ? subject : _walk.text("EMPTY")});
    // No member of the run is left to carry the closing brace, so one is added after the last
    // statement.
    _walk.add(_walk.closingBrace());
    commonEnding(run);
    return true;
}

// MARK: Runs that begin with a Jump

int ActionStructure::jumpRules(const std::vector<ScriptObjectPtr> &run) {
    auto *jump = asJump(run[0]);
    if (run.size() == 2 && asLabel(run[1])) {
        // In a try, the jumps that leave the try body or a catch for the code after them print nothing: the
        // block ends write the clauses.
        auto *tryRecord = _walk._blocks.empty() ? nullptr : ActionTry::cast(_walk._blocks.back()->action());
        // A negative index turns into a huge number here and fails the bounds test below.
        const auto target = static_cast<size_t>(asLabel(run[1])->index());
        if (tryRecord && target < _walk._actions.size() && tryRecord->isClauseEnd(_walk._actions[target]->offset())) {
            _walk.removeStatement(run[0]);
            _walk.removeStatement(run[1]);
            commonEnding(run);
            return 1;
        }
        // Only a jump over code that left exactly one value is dropped. Otherwise the pair stays
        // in the controls, open to a later and longer match.
        if (depthOf(run[1]) - depthOf(run[0]) != 1)
            return -1;
        if (_walk.top() && _walk.top()->stringValue() == "undefined")
            _walk.pop();
        _walk.removeStatement(run[0]);
        _walk.removeStatement(run[1]);
        commonEnding(run);
        return 1;
    }
    // A loop entered at its test: jump to the test, body, test, If back to the body.
    if (run.size() == 4 && asLabel(run[1]) && asLabel(run[2]) && asIf(run[3]) && keyOf(run[0]) == keyOf(run[2]) &&
        keyOf(run[3]) == keyOf(run[1])) {
        // The jump stands before the body, so it becomes the header, while the If at the bottom
        // gives the condition and then prints the closing brace.
        jump->setFormat("while (%@) {", {loopCondition(run[3])});
        _walk.removeStatement(run[1]);
        _walk.removeStatement(run[2]);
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

// Returns 1 without touching anything when the step is not a single statement between its label
// and the test label. Otherwise the If becomes the header and the jump back to the step becomes
// the closing brace.
int ActionStructure::forLoopEnteredAtTest(const std::vector<ScriptObjectPtr> &run) {
    const auto &list = _walk.statements();
    auto positionOf = [&](ScriptObjectPtr object) -> std::ptrdiff_t {
        auto found = std::find(list.begin(), list.end(), object);
        return found == list.end() ? -1 : found - list.begin();
    };
    const auto jumpAt = positionOf(run[0]);
    const auto stepLabelAt = positionOf(run[1]);
    // The step label must follow the jump directly and the test label must come two places later,
    // which leaves room for exactly one step statement.
    if (jumpAt < 0 || stepLabelAt != jumpAt + 1 || positionOf(run[2]) != stepLabelAt + 2)
        return 1;
    auto step = list[static_cast<size_t>(stepLabelAt + 1)];
    const std::string stepText = step->stringValue();
    // The step moves into the header without its semicolon, so it has to be one line that ends in
    // one.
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
        // The statement before the loop is taken as its start only if it is a one-line assignment
        // to a name that occurs in the condition. Otherwise it stays where it is and the header
        // begins with an empty part.
        if (asRecord(before) && initText.find('=') != std::string::npos && initText.back() == ';' &&
            initText.find('\n') == std::string::npos && name && !name->empty() &&
            condition->stringValue().find(*name) != std::string::npos)
            init = before;
    }
    auto stepHead = _walk.text(stepText.substr(0, stepText.size() - 1));
    // The start keeps its own semicolon, so the template has none after it: "i = 0;", "i < 3" and
    // "i++" give "for (i = 0; i < 3; i++) {".
    if (init)
        asIf(run[3])->setFormat("for (%@ %@; %@) {", {init, condition, stepHead});
    else
        asIf(run[3])->setFormat("for (; %@; %@) {", {condition, stepHead});
    setTemplate(run[4], "}");
    if (init)
        _walk.removeStatement(init);
    // The nodes were fetched before this point because each removal shifts the positions in the
    // statement list.
    for (const auto &object : {run[0], run[1], step, run[2], run[5]})
        _walk.removeStatement(object);
    commonEnding(run);
    return 1;
}

// MARK: Runs that begin with a Label: loops

std::optional<std::string> ActionStructure::leftSideArgument(ScriptObjectPtr object) {
    if (!object)
        return std::nullopt;
    const std::string t = object->stringValue();
    const size_t equals = t.find('=');
    if (equals == std::string::npos)
        return t;
    if (equals == 0)
        return std::nullopt;
    // Drops the equals sign and the character before it, normally a space: "i = 0;" gives "i" and
    // "var i = 0;" gives "var i". Without a space, "i=0;" gives an empty name, which callers
    // reject. A text without an equals sign comes back whole.
    return t.substr(0, equals - 1);
}

int ActionStructure::loopRules(const std::vector<ScriptObjectPtr> &run) {
    const auto &head = run[0];
    if (run.size() == 2 && asIf(run[1])) {
        auto condition = operand(run[1], 0);
        auto right = operand(condition, 1);
        auto *null = PushObject::cast(right);
        // A backward If that compares with null prints no loop: the left operand goes back on the
        // stack as a value and both members vanish from the listing.
        if (null && null->type() == PushObject::Null) {
            _walk.push(operand(condition, 0) ? operand(condition, 0) : _walk.text("EMPTY"));
            _walk.removeStatement(head);
            _walk.removeStatement(run[1]);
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
            const auto before = _walk.codeWithOffset(-1, headIndex);
            // An enumerating action just before the head label marks a for-in loop. Its variable
            // is on the stack, and the first operand of the test gives the object.
            if (before == ActionCode::Enumerate || before == ActionCode::Enumerate2) {
                auto variable = _walk.pop();
                auto object = operand(condition, 0);
                x->setFormat("for (%@ in %@) {", {variable, object ? object : condition});
                setTemplate(run[3], "}");
                _walk.removeStatement(head);
                _walk.removeStatement(run[2]);
                commonEnding(run);
                return 1;
            }
            const auto &list = _walk.statements();
            auto positionOf = [&](ScriptObjectPtr object) -> std::ptrdiff_t {
                auto found = std::find(list.begin(), list.end(), object);
                return found == list.end() ? -1 : found - list.begin();
            };
            const auto headAt = positionOf(head);
            const auto jumpAt = positionOf(run[2]);
            // Both places need a statement before them: the one before the head may be the start
            // of a for loop, the one before the jump back its step.
            if (headAt > 0 && jumpAt > 0) {
                auto init = list[static_cast<size_t>(headAt - 1)];
                auto step = list[static_cast<size_t>(jumpAt - 1)];
                const std::string initText = init->stringValue();
                const std::string stepText = step->stringValue();
                auto name = leftSideArgument(init);
                auto source = sourceCondition(run[1]);
                const std::string conditionText = source->stringValue();
                // The assigned name has to occur in the condition and in the step, and the step
                // must hold a plus or minus sign; otherwise the loop prints as a while and both
                // statements stay in place.
                if (initText.find('=') != std::string::npos && name && !name->empty() &&
                    conditionText.find(*name) != std::string::npos &&
                    stepText.find_first_of("+-") != std::string::npos && stepText.find(*name) != std::string::npos &&
                    !stepText.empty() && init != step) {
                    x->setFormat("for (%@ %@; %@) {",
                                 {init, source, _walk.text(stepText.substr(0, stepText.size() - 1))});
                    setTemplate(run[2], "}");
                    _walk.removeStatement(init);
                    _walk.removeStatement(step);
                    _walk.removeStatement(head);
                    _walk.removeStatement(run[3]);
                    commonEnding(run);
                    return 1;
                }
            }
            x->setFormat("while (%@) {", {sourceCondition(run[1])});
            setTemplate(run[3], "}");
            _walk.removeStatement(head);
            _walk.removeStatement(run[2]);
            commonEnding(run);
            return 1;
        }
        // The order of the inner members tells the two jumps apart: a label after the closing If
        // prints as break, a label just before it, in the next case, as continue.
        if (asJump(run[1]) && asIf(run[2]) && asLabel(run[3])) {
            setTemplate(head, "do {");
            asJump(run[1])->setFormat("break;");
            asIf(run[2])->setFormat("} while (%@);", {loopCondition(run[2])});
            _walk.removeStatement(run[3]);
            commonEnding(run);
            return 1;
        }
        if (asJump(run[1]) && asLabel(run[2]) && asIf(run[3])) {
            setTemplate(head, "do {");
            asJump(run[1])->setFormat("continue;");
            asIf(run[3])->setFormat("} while (%@);", {loopCondition(run[3])});
            _walk.removeStatement(run[2]);
            commonEnding(run);
            return 1;
        }
        return -1;
    }
    if (run.size() >= 6) {
        // Handles the first jump in the run and no other: if its label is found past the head,
        // both leave the controls and the sweep matches what remains, coming back here for the
        // next jump. A label before the jump or right after it gives continue, one further on
        // gives break.
        for (size_t j = 1; j < run.size(); ++j) {
            auto *jump = asJump(run[j]);
            if (!jump)
                continue;
            for (size_t s = 1; s < run.size(); ++s)
                if (auto *label = asLabel(run[s]); label && label->label() == jump->jumpLabel()) {
                    jump->setFormat(s < j || s == j + 1 ? "continue;" : "break;");
                    _walk.removeStatement(run[s]);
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

#pragma once

#include "script/actions/ActionCode.h"
#include "script/actions/ScriptObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ActionWalk;

// The control-flow structuring: the walk hands it each branch and label as it meets them; it pairs them in
// its control list and turns the runs it recognises into if, else, ternaries, and/or chains, loops, switch
// and return, rewriting the walk's statements and stack. Structures never pair across action lists.
class ActionStructure {
public:
    explicit ActionStructure(ActionWalk &walk) : _walk(walk) {}

    // Forgets the control list and renews the step budget, before each list.
    void reset();
    // Takes the branch or label (object) into the control list and matches what it closes; with no object,
    // matches again from the given index.
    int controlFlow(ScriptObjectPtr object, int index);

private:
    void removeControl(ScriptObjectPtr object);
    void commonEnding(const std::vector<ScriptObjectPtr> &run);
    std::vector<ScriptObjectPtr> matchFromIndex(int index);
    int sweep();
    // Notes once, in the listing, that the matching ran out of steps; always true.
    bool outOfBudget();
    [[nodiscard]] std::optional<ActionCode> codeBefore(ScriptObjectPtr record, int distance = 1) const;
    ScriptObjectPtr sourceCondition(ScriptObjectPtr ifRecord);
    ScriptObjectPtr loopCondition(ScriptObjectPtr ifRecord);
    int ifRules(const std::vector<ScriptObjectPtr> &run, bool brought);
    bool switchRule(const std::vector<ScriptObjectPtr> &run);
    int jumpRules(const std::vector<ScriptObjectPtr> &run);
    int forLoopEnteredAtTest(const std::vector<ScriptObjectPtr> &run);
    int loopRules(const std::vector<ScriptObjectPtr> &run);
    static std::optional<std::string> leftSideArgument(ScriptObjectPtr object);

    ActionWalk &_walk;
    std::vector<ScriptObjectPtr> _controls;
    int _scriptLimits = 0;
    // Matching steps left for the current action list.
    int64_t _workBudget = 0;
    bool _structuringStopped = false;
};

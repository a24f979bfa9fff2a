#pragma once

#include "script/actions/TemplateNode.h"

#include <string>

// A jump-target marker of the control list; it also stands in the statement list, where the structuring
// may give it text (a closing brace, a case label).
class Label : public TemplateNode {
public:
    using ReleasedWithArena = Label;
    [[nodiscard]] Kind kind() const override { return Kind::Label; }
    // The object as a Label, or null when it is none (or null).
    static Label *cast(ScriptObject *object) {
        return object && object->kind() == Kind::Label ? static_cast<Label *>(object) : nullptr;
    }
    Label(int label, int index, int stackCount) : _label(label), _index(index), _stackCount(stackCount) {}

    [[nodiscard]] int label() const { return _label; }
    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] int stackCount() const { return _stackCount; }

protected:
    void render(std::string &out) override { renderFormat(out, false); }

private:
    int _label;
    int _index;
    int _stackCount;
};

#pragma once

#include "script/actions/ScriptObject.h"

#include <optional>
#include <string>
#include <vector>

// A jump-target marker of the control list; it also stands in the statement list, where the structuring
// may give it text (a closing brace, a case label).
class Label : public ScriptObject {
public:
    [[nodiscard]] Kind kind() const override { return Kind::Label; }
    // The object as a Label, or null when it is none (or null).
    static Label *cast(ScriptObject *object) {
        return object && object->kind() == Kind::Label ? static_cast<Label *>(object) : nullptr;
    }
    Label(int label, int index, int stackCount) : _label(label), _index(index), _stackCount(stackCount) {}

    [[nodiscard]] int label() const { return _label; }
    [[nodiscard]] int index() const { return _index; }
    [[nodiscard]] int stackCount() const { return _stackCount; }
    [[nodiscard]] const std::optional<std::string> &format() const { return _format; }
    [[nodiscard]] const std::vector<ScriptObjectPtr> &objects() const { return _objects; }
    void setFormat(const std::string &format, std::vector<ScriptObjectPtr> objects = {});
    void appendFormat(const std::string &format, std::vector<ScriptObjectPtr> objects = {});
    [[nodiscard]] ScriptObjectPtr objectAtIndex(size_t index) const;
    [[nodiscard]] ScriptObjectPtr objectValue() override;

protected:
    void render(std::string &out) override;

private:
    int _label;
    int _index;
    int _stackCount;
    std::optional<std::string> _format;
    std::vector<ScriptObjectPtr> _objects;
};

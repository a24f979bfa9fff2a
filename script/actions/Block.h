#pragma once

#include "script/actions/ScriptObject.h"

#include <memory_resource>
#include <optional>
#include <span>
#include <string>

class ActionRecord;

// The statements of one open function or try body; the opening record is its first statement.
class Block : public ScriptObject {
public:
    using ReleasedWithArena = Block;
    [[nodiscard]] Kind kind() const override { return Kind::Block; }
    // The object as a Block, or null when it is none (or null).
    static Block *cast(ScriptObject *object) {
        return object && object->kind() == Kind::Block ? static_cast<Block *>(object) : nullptr;
    }
    explicit Block(ActionRecord *action) : _action(action) {}

    [[nodiscard]] ActionRecord *action() const { return _action; }
    [[nodiscard]] size_t count() const { return _objects.size(); }
    [[nodiscard]] std::span<const ScriptObjectPtr> objects() const { return _objects; }
    void addObject(ScriptObjectPtr object);
    [[nodiscard]] ScriptObjectPtr objectAtIndex(size_t index) const;
    void removeObjectAtIndex(size_t index);
    [[nodiscard]] bool capsText() const override { return false; }
    // A DefineFunction2 body has registers of its own; the table grows to the highest register written.
    using Registers = std::pmr::vector<ScriptObjectPtr>;
    [[nodiscard]] Registers *registers() { return _registers ? &*_registers : nullptr; }
    void makeRegisters() { _registers.emplace(memory()); }

protected:
    void render(std::string &out) override;

private:
    ActionRecord *_action;
    std::pmr::vector<ScriptObjectPtr> _objects{memory()};
    std::optional<Registers> _registers;
};

#pragma once

#include "script/actions/NodeArena.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>

class ScriptObject;
// Nodes belong to the arena of their action list; everything else points at them without owning them.
using ScriptObjectPtr = ScriptObject *;

// Binding strength of a node's text as an operand, higher binds tighter (ECMAScript's order).
enum Precedence : int {
    PrecedenceStatement = 0,
    PrecedenceAssignment = 2,
    PrecedenceConditional = 3,
    PrecedenceOr = 4,
    PrecedenceAnd = 5,
    PrecedenceBitOr = 6,
    PrecedenceBitXor = 7,
    PrecedenceBitAnd = 8,
    PrecedenceEquality = 9,
    PrecedenceRelational = 10,
    PrecedenceShift = 11,
    PrecedenceAdditive = 12,
    PrecedenceMultiplicative = 13,
    PrecedenceUnary = 14,
    PrecedencePostfix = 15,
    PrecedencePrimary = 16,
};

// Anything that renders as source text: action records once a translator gave them a template, pushed
// values, jump-target labels and open bodies. Nodes are reached from the record list, the evaluation stack,
// the statement lists and other nodes' templates; the arena of their action list owns them all.
//
// A node renders straight into its parent's text; only a node reached a second time (a shared operand, a
// duplicated stack entry) keeps a text of its own, reused until some node that has been rendered changes.
// So each node renders at most twice per change, and shared operands cannot make the work grow beyond
// linear. The text of one node and the depth of nested rendering are capped, so hostile byte code cannot
// make huge or deeply recursive output.
class ScriptObject {
public:
    static constexpr size_t maximumTextLength = 1 << 20;
    static constexpr int maximumDepth = 1000;

    // Which of the node families an object belongs to: the hot paths test this in place of a dynamic_cast,
    // which walks the class tree on every miss.
    enum class Kind { Value, Record, Label, Block };

    ScriptObject(const ScriptObject &) = delete;
    ScriptObject &operator=(const ScriptObject &) = delete;
    virtual ~ScriptObject();

    [[nodiscard]] virtual Kind kind() const = 0;

    // The value node the object stands for: itself unless it only wraps another node.
    [[nodiscard]] virtual ScriptObjectPtr objectValue();
    // The source text; it stays valid until this node renders again.
    [[nodiscard]] const std::string &stringValue();
    // Appends the source text to out.
    void appendText(std::string &out);
    // Drops the double quotes a string value renders with.
    virtual void destring() {}
    [[nodiscard]] virtual int precedence() const { return PrecedencePrimary; }
    // Statement lists hold whole bodies and are not cut; their statements are.
    [[nodiscard]] virtual bool capsText() const { return true; }

protected:
    // Belongs to the arena making it, if any (NodeArena::make).
    ScriptObject() : _arena(NodeArena::making()) {}
    // Where the node's containers take their memory: its arena's, or the heap for a node made outside one.
    [[nodiscard]] std::pmr::memory_resource *memory() const {
        return _arena ? _arena->resource() : std::pmr::get_default_resource();
    }
    // Bytes from that memory, and back; giving back to an arena does nothing.
    [[nodiscard]] void *allocateBytes(size_t bytes, size_t alignment) const {
        return _arena ? _arena->allocate(bytes, alignment) : memory()->allocate(bytes, alignment);
    }
    void deallocateBytes(void *bytes, size_t size, size_t alignment) const {
        if (!_arena)
            memory()->deallocate(bytes, size, alignment);
    }
    // Appends the text of this node to out.
    virtual void render(std::string &out) = 0;
    // Called before any change that alters the text of this node.
    void willChange();

private:
    NodeArena *_arena;
    // Held apart, and by the arena when there is one: few nodes keep a text, and every node pays for the
    // member.
    std::string *_text = nullptr;
    uint64_t _textGeneration = 0;
    // The generation this node last rendered in, with or without keeping its text.
    uint64_t _renderedGeneration = 0;
};

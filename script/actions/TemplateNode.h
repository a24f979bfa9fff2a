#pragma once

#include "script/actions/ScriptObject.h"

#include <cstdint>
#include <initializer_list>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A node whose text is a template with the objects it names (records once a translator has seen them,
// labels the structuring gives text): each "%@" stands for the text of the next object and "%%" for a single
// percent sign. Both live in the node's memory.
class TemplateNode : public ScriptObject {
public:
    TemplateNode() = default;
    ~TemplateNode() override;

    // The template; none until one is set.
    [[nodiscard]] std::optional<std::string_view> format() const {
        if (!_present)
            return std::nullopt;
        return std::string_view(_format.data, _format.size);
    }
    [[nodiscard]] std::span<const ScriptObjectPtr> objects() const { return {_objects.data, _objects.size}; }
    [[nodiscard]] ScriptObjectPtr objectAtIndex(size_t index) const {
        return index < _objects.size ? _objects.data[index] : nullptr;
    }

    void setFormat(std::string_view format, std::initializer_list<ScriptObjectPtr> objects = {}) {
        setFormat(format, std::span<const ScriptObjectPtr>(objects.begin(), objects.size()));
    }
    void setFormat(std::string_view format, std::span<const ScriptObjectPtr> objects);
    // Extends the template; a node without a template stays without one.
    void appendFormat(std::string_view format, std::initializer_list<ScriptObjectPtr> objects = {}) {
        appendFormat(format, std::span<const ScriptObjectPtr>(objects.begin(), objects.size()));
    }
    void appendFormat(std::string_view format, std::span<const ScriptObjectPtr> objects);
    // The only object's value when the node wraps one, else the node.
    [[nodiscard]] ScriptObjectPtr objectValue() override;

protected:
    // Appends the text; with pad, placeholders beyond the objects take null objects ("UNDEFINED") from now on.
    void renderFormat(std::string &out, bool pad);

private:
    // A growable array in the node's memory: nodes are many, so it holds no allocator of its own as a
    // standard container would.
    template <class T> struct Array {
        T *data = nullptr;
        uint32_t size = 0;
        uint32_t capacity = 0;
        void reserve(const TemplateNode &owner, size_t count);
        // The items may lie in this array.
        void assign(const TemplateNode &owner, std::span<const T> items);
        void append(const TemplateNode &owner, std::span<const T> items);
        void release(const TemplateNode &owner);
    };

    Array<char> _format;
    Array<ScriptObjectPtr> _objects;
    bool _present = false;
};

// Appends the template text with its objects to out; placeholders beyond the objects stand as they are.
// Answers whether the template may have such placeholders.
bool renderTemplate(std::string &out, std::string_view format, std::span<const ScriptObjectPtr> objects);
// How many "%@" the template holds.
size_t countPlaceholders(std::string_view format);

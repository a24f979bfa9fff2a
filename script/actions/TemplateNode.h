#pragma once

#include "script/actions/ScriptObject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory_resource>
#include <new>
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
        // Keeps the first items and puts the given ones after them; those may lie in this array.
        void replace(const TemplateNode &owner, size_t keep, std::span<const T> items) {
            const size_t total = keep + items.size();
            if (total > capacity) {
                if (total > std::numeric_limits<uint32_t>::max() / 2)
                    throw std::bad_alloc();
                // A fresh array takes what it needs; one that grows, twice that.
                const size_t grown = capacity == 0 ? total : std::max(total, size_t{capacity} * 2);
                auto *bigger = static_cast<T *>(owner.allocateBytes(grown * sizeof(T), alignof(T)));
                if (keep > 0)
                    std::memcpy(bigger, data, keep * sizeof(T));
                if (!items.empty())
                    std::memcpy(bigger + keep, items.data(), items.size() * sizeof(T));
                release(owner);
                data = bigger;
                capacity = static_cast<uint32_t>(grown);
            } else if (!items.empty()) {
                std::memmove(data + keep, items.data(), items.size() * sizeof(T));
            }
            size = static_cast<uint32_t>(total);
        }
        void release(const TemplateNode &owner) {
            if (data)
                owner.deallocateBytes(data, capacity * sizeof(T), alignof(T));
            data = nullptr;
            size = capacity = 0;
        }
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

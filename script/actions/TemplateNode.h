#pragma once

#include "script/actions/ScriptObject.h"

#include <initializer_list>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>

// A node whose text is a template with the objects it names (records once a translator has seen them,
// labels the structuring gives text): each "%@" stands for the text of the next object and "%%" for a single
// percent sign. Both live in the node's memory.
class TemplateNode : public ScriptObject {
public:
    // The template; none until one is set.
    [[nodiscard]] const std::pmr::string *format() const { return _present ? &_format : nullptr; }
    [[nodiscard]] std::span<const ScriptObjectPtr> objects() const { return _objects; }
    [[nodiscard]] ScriptObjectPtr objectAtIndex(size_t index) const {
        return index < _objects.size() ? _objects[index] : nullptr;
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
    std::pmr::string _format{memory()};
    std::pmr::vector<ScriptObjectPtr> _objects{memory()};
    bool _present = false;
};

// Appends the template text with its objects to out; placeholders beyond the objects stand as they are.
// Answers whether the template may have such placeholders.
bool renderTemplate(std::string &out, std::string_view format, std::span<const ScriptObjectPtr> objects);
// Adds null objects (which render as "UNDEFINED") until every placeholder of the template has one.
template <class Objects> void padObjects(std::string_view format, Objects &objects) {
    size_t placeholders = 0;
    for (size_t at = format.find("%@"); at != std::string_view::npos; at = format.find("%@", at + 2))
        ++placeholders;
    while (objects.size() < placeholders)
        objects.push_back(nullptr);
}

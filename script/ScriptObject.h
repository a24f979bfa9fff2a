#pragma once

#include <memory>
#include <string>

class ScriptObject;
using ScriptObjectPtr = std::shared_ptr<ScriptObject>;

// Anything that renders as source text: action records once a translator gave them a template, pushed
// values, jump-target labels and open bodies. Nodes are shared by the record list, the evaluation stack,
// the statement lists and other nodes' templates, so they are held by shared pointers.
class ScriptObject : public std::enable_shared_from_this<ScriptObject> {
public:
    virtual ~ScriptObject() = default;

    // The value node the object stands for: itself unless it only wraps another node.
    [[nodiscard]] virtual ScriptObjectPtr objectValue();
    // The source text.
    [[nodiscard]] virtual std::string stringValue() = 0;
    // Drops the double quotes a string value renders with.
    virtual void destring() {}
};

#include "script/actions/PushObject.h"

#include "script/actions/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

bool needsEscape(const std::string &text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '"';
    });
}

} // namespace

PushObject::PushObject(Value object, int type) : _type(type), _object(std::move(object)) {
    if (type == String || type == Constant8 || type == Constant16) {
        _string = true;
        // Most literals hold nothing to escape; those keep their text as read.
        if (auto *text = std::get_if<std::string>(&_object); text && needsEscape(*text))
            *text = escape(*text);
    }
}

ScriptObjectPtr PushObject::objectValue() {
    if (auto *node = std::get_if<ScriptObjectPtr>(&_object))
        return *node;
    return this;
}

void PushObject::render(std::string &out) {
    struct Render {
        const PushObject &self;
        std::string &out;
        void operator()(std::monostate) const { out += "undefined"; }
        void operator()(const std::string &text) const {
            if (!self._string) {
                out += text;
                return;
            }
            out += '"';
            out += text;
            out += '"';
        }
        void operator()(float value) const { out += numberText(value); }
        void operator()(double value) const { out += numberText(value); }
        void operator()(int32_t value) const { out += std::to_string(value); }
        void operator()(ScriptObjectPtr node) const {
            if (node)
                node->appendText(out);
            else
                out += "undefined";
        }
    };
    std::visit(Render{*this, out}, _object);
}

int PushObject::precedence() const {
    if (auto *node = std::get_if<ScriptObjectPtr>(&_object))
        return *node ? (*node)->precedence() : PrecedencePrimary;
    auto value = number();
    return value && std::signbit(*value) ? PrecedenceUnary : PrecedencePrimary;
}

std::optional<double> PushObject::number() const {
    if (auto *value = std::get_if<float>(&_object))
        return *value;
    if (auto *value = std::get_if<double>(&_object))
        return *value;
    if (auto *value = std::get_if<int32_t>(&_object))
        return *value;
    return std::nullopt;
}

std::string PushObject::escape(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '"':
            out += "\\\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

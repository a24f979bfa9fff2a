/*
 * Holds one value or text and renders it as source. The constructors settle the stored form: texts
 * become a Text, either copied into the node's memory or borrowed, and literals are escaped at
 * that point. Rendering therefore only adds quotes, which depend on a flag that destring can clear
 * later. A held node is rendered through its own appendText.
 */
#include "script/actions/PushObject.h"

#include "script/actions/NumberText.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Whether a text holds a character that a literal escapes; a table, since every pushed string is scanned.
bool needsEscape(std::string_view text) {
    // The index must be unsigned: where char is signed, a UTF-8 byte such as 0xC3 would index
    // before the table.
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : {'\\', '\b', '\f', '\n', '\r', '\t', '"'})
            table[c] = true;
        return table;
    }();
    for (char c : text)
        if (escaped[static_cast<unsigned char>(c)])
            return true;
    return false;
}

} // namespace

PushObject::PushObject(Value object, int type) : _type(type), _string(isLiteral(type)) {
    std::visit(
        [this](auto &&value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                setText(value);
            else
                _object = value;
        },
        object);
}

PushObject::PushObject(Borrowed text, int type) : _type(type), _string(isLiteral(type)) {
    // Escaping yields a new text that the caller's memory does not hold, so this case stores a
    // copy and leaves _borrowed false for the destructor to free.
    if (_string && needsEscape(text.text)) {
        setText(text.text);
        return;
    }
    _object = Text{text.text.data(), static_cast<uint32_t>(text.text.size())};
    _borrowed = true;
}

// Nodes of an arena never come here: their texts go with its memory.
PushObject::~PushObject() {
    if (auto *text = std::get_if<Text>(&_object); text && text->data && !_borrowed)
        deallocateBytes(const_cast<char *>(text->data), text->size, 1);
}

// Runs only from constructors, so there is no earlier text to release.
void PushObject::setText(std::string_view text) {
    // Most literals hold nothing to escape; those keep their text as read.
    std::string escaped;
    if (_string && needsEscape(text)) {
        // The view now points into the local string, which has to live until the copy below is
        // done.
        escaped = escape(text);
        text = escaped;
    }
    Text stored;
    // An empty text keeps null data, which the destructor takes as nothing to free.
    if (!text.empty()) {
        auto *data = static_cast<char *>(allocateBytes(text.size(), 1));
        std::memcpy(data, text.data(), text.size());
        stored = {data, static_cast<uint32_t>(text.size())};
    }
    _object = stored;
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
        void operator()(const Text &text) const {
            // After destring the escapes made at construction remain: a literal holding a newline
            // prints a backslash and an n, without quotes.
            if (!self._string) {
                out += text.view();
                return;
            }
            out += '"';
            out += text.view();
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
    // The sign makes a negative number bind as a unary expression: -2 answers 14 and 2 answers 16.
    // signbit also catches -0.0, which a comparison with zero would miss.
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

// Handles the same seven characters as the table in needsEscape; one added only here would stay
// raw in texts holding none of the others.
std::string PushObject::escape(std::string_view text) {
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

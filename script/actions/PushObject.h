#pragma once

#include "script/actions/ScriptObject.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// A value of the script machine (a pushed constant, a register reference) or a piece of source text inserted
// as it stands. Types 0 to 9 are the push value types; the others are the decompiler's own.
class PushObject : public ScriptObject {
public:
    using ReleasedWithArena = PushObject;
    [[nodiscard]] Kind kind() const override { return Kind::Value; }
    // The object as a PushObject, or null when it is none (or null).
    static PushObject *cast(ScriptObject *object) {
        return object && object->kind() == Kind::Value ? static_cast<PushObject *>(object) : nullptr;
    }
    enum Type : int {
        String = 0,
        Float = 1,
        Null = 2,
        Undefined = 3,
        Register = 4,
        Boolean = 5,
        Double = 6,
        Integer = 7,
        Constant8 = 8,
        Constant16 = 9,
        RawText = 255,
        ClosingBrace = 256,
        StoredRegister = 257,
        ParameterRegister = 258,
        UnnamedRegister = 259,
        StoredRegisterValue = 260,
    };
    using Value = std::variant<std::monostate, std::string, float, double, int32_t, ScriptObjectPtr>;
    // A text in the node's memory; values are many, so it holds no allocator of its own.
    struct Text {
        const char *data = nullptr;
        uint32_t size = 0;
        [[nodiscard]] std::string_view view() const { return {data, size}; }
        [[nodiscard]] bool empty() const { return size == 0; }
    };
    // What the object holds: a value as given, a text as a Text.
    using Stored = std::variant<std::monostate, Text, float, double, int32_t, ScriptObjectPtr>;
    ~PushObject() override;

    PushObject(Value object, int type);
    // A text value, taken as it stands (a string literal is escaped). Any text type matches this better than
    // the value constructor.
    // A text that outlives the node (the list's bytes, a literal): held as a view unless it must be escaped.
    struct Borrowed {
        std::string_view text;
    };
    PushObject(Borrowed text, int type);
    template <class Text>
    requires std::is_convertible_v<const Text &, std::string_view> PushObject(const Text &text, int type)
        : _type(type), _string(isLiteral(type)) {
        setText(std::string_view(text));
    }
    // A value made outside an action list's arena, for a statement a tag adds.
    static std::unique_ptr<PushObject> pushObjectWithObject(Value object, int type) {
        return std::make_unique<PushObject>(std::move(object), type);
    }

    [[nodiscard]] int type() const { return _type; }
    [[nodiscard]] const Stored &value() const { return _object; }
    [[nodiscard]] bool isQuoted() const { return _string; }
    // The text of a literal that still renders in quotes, as kept (with its escapes); none for anything else.
    [[nodiscard]] std::optional<std::string_view> literalText() const {
        const auto *text = _string ? std::get_if<Text>(&_object) : nullptr;
        return text ? std::optional(text->view()) : std::nullopt;
    }
    // The same for any object.
    static std::optional<std::string_view> literalText(ScriptObject *object) {
        auto *value = cast(object);
        return value ? value->literalText() : std::nullopt;
    }
    [[nodiscard]] ScriptObjectPtr objectValue() override;
    void destring() override {
        willChange();
        _string = false;
    }
    [[nodiscard]] int precedence() const override;
    // The numeric value of a number (types 1, 6 and 7); none otherwise.
    [[nodiscard]] std::optional<double> number() const;

    // Source-text escapes of a string literal.
    static std::string escape(std::string_view text);

protected:
    void render(std::string &out) override;

private:
    static bool isLiteral(int type) { return type == String || type == Constant8 || type == Constant16; }
    void setText(std::string_view text);

    int _type;
    bool _string;
    // The text is a view of memory the node does not own.
    bool _borrowed = false;
    Stored _object;
};

#include "script/actions/TemplateNode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

template <class T> void TemplateNode::Array<T>::reserve(const TemplateNode &owner, size_t count) {
    if (count <= capacity)
        return;
    if (count > std::numeric_limits<uint32_t>::max() / 2)
        throw std::bad_alloc();
    const auto grown = static_cast<uint32_t>(std::max<size_t>(count, size_t{capacity} * 2));
    auto *bigger = static_cast<T *>(owner.allocateBytes(grown * sizeof(T), alignof(T)));
    const uint32_t kept = size;
    if (kept > 0)
        std::memcpy(bigger, data, kept * sizeof(T));
    release(owner);
    data = bigger;
    size = kept;
    capacity = grown;
}

template <class T> void TemplateNode::Array<T>::assign(const TemplateNode &owner, std::span<const T> items) {
    if (items.size() > capacity) {
        Array copy;
        copy.append(owner, items);
        release(owner);
        *this = copy;
        return;
    }
    if (!items.empty())
        std::memmove(data, items.data(), items.size() * sizeof(T));
    size = static_cast<uint32_t>(items.size());
}

template <class T> void TemplateNode::Array<T>::append(const TemplateNode &owner, std::span<const T> items) {
    if (items.empty())
        return;
    // The items may lie in this array: they are copied into the new block before the old one goes.
    if (size + items.size() > capacity) {
        Array copy;
        copy.reserve(owner, std::max<size_t>(size + items.size(), size_t{capacity} * 2));
        if (size > 0)
            std::memcpy(copy.data, data, size * sizeof(T));
        std::memcpy(copy.data + size, items.data(), items.size() * sizeof(T));
        copy.size = static_cast<uint32_t>(size + items.size());
        release(owner);
        *this = copy;
        return;
    }
    std::memmove(data + size, items.data(), items.size() * sizeof(T));
    size += static_cast<uint32_t>(items.size());
}

template <class T> void TemplateNode::Array<T>::release(const TemplateNode &owner) {
    if (data)
        owner.deallocateBytes(data, capacity * sizeof(T), alignof(T));
    data = nullptr;
    size = capacity = 0;
}

// Nodes of an arena never come here (their memory goes with it); giving back to the arena costs nothing.
TemplateNode::~TemplateNode() {
    _format.release(*this);
    _objects.release(*this);
}

void TemplateNode::setFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    willChange();
    _format.assign(*this, std::span<const char>(format.data(), format.size()));
    _objects.assign(*this, objects);
    _present = true;
}

void TemplateNode::appendFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    if (!_present)
        return;
    willChange();
    _format.append(*this, std::span<const char>(format.data(), format.size()));
    _objects.append(*this, objects);
}

ScriptObjectPtr TemplateNode::objectValue() {
    if (_objects.size == 1 && _objects.data[0])
        return _objects.data[0]->objectValue();
    return this;
}

namespace {

// Templates are short and rendered once per node: plain loops cost less than a library search per piece.
size_t findPlaceholder(std::string_view format, size_t from) {
    for (size_t at = from; at + 1 < format.size(); ++at)
        if (format[at] == '%' && format[at + 1] == '@')
            return at;
    return std::string_view::npos;
}

// Appends the segment with each "%%" as one percent sign.
void appendPercents(std::string &out, std::string_view segment) {
    size_t from = 0;
    for (size_t at = 0; at < segment.size(); ++at) {
        if (segment[at] != '%' || at + 1 >= segment.size() || segment[at + 1] != '%')
            continue;
        out.append(segment.data() + from, at + 1 - from);
        from = at + 2;
        ++at;
    }
    out.append(segment.data() + from, segment.size() - from);
}

} // namespace

size_t countPlaceholders(std::string_view format) {
    size_t count = 0;
    for (size_t at = findPlaceholder(format, 0); at != std::string_view::npos; at = findPlaceholder(format, at + 2))
        ++count;
    return count;
}

void TemplateNode::renderFormat(std::string &out, bool pad) {
    if (!_present)
        return;
    const size_t start = out.size();
    const std::string_view format(_format.data, _format.size);
    // Rare: the template names more objects than it has. Padding is only looked for then, since every render
    // would pay for counting the placeholders.
    if (renderTemplate(out, format, objects()) && pad) {
        const size_t placeholders = countPlaceholders(format);
        if (placeholders > _objects.size) {
            _objects.reserve(*this, placeholders);
            std::fill(_objects.data + _objects.size, _objects.data + placeholders, nullptr);
            _objects.size = static_cast<uint32_t>(placeholders);
            out.resize(start);
            renderTemplate(out, format, objects());
        }
    }
}

bool renderTemplate(std::string &out, std::string_view format, std::span<const ScriptObjectPtr> objects) {
    if (objects.empty()) {
        out += format;
        return false;
    }
    const size_t outStart = out.size();
    size_t from = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const size_t at = findPlaceholder(format, from);
        if (at == std::string_view::npos) {
            // Fewer placeholders than objects: the rest of the template, and the objects stay out.
            appendPercents(out, format.substr(from));
            return false;
        }
        appendPercents(out, format.substr(from, at - from));
        if (objects[i])
            objects[i]->appendText(out);
        else
            out += "UNDEFINED";
        from = at + 2;
        // Cut short, so the rest is not known.
        if (i + 1 < objects.size() && out.size() - outStart > ScriptObject::maximumTextLength)
            return true;
    }
    const std::string_view rest = format.substr(from);
    appendPercents(out, rest);
    return findPlaceholder(rest, 0) != std::string_view::npos;
}

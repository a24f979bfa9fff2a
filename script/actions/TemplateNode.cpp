#include "script/actions/TemplateNode.h"

#include <cstring>
#include <vector>

// Nodes of an arena never come here (their memory goes with it); giving back to the arena costs nothing.
TemplateNode::~TemplateNode() {
    _format.release(*this);
    _objects.release(*this);
}

void TemplateNode::setFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    willChange();
    _format.replace(*this, 0, std::span<const char>(format.data(), format.size()));
    _objects.replace(*this, 0, objects);
    _present = true;
}

void TemplateNode::appendFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    if (!_present)
        return;
    willChange();
    _format.replace(*this, _format.size, std::span<const char>(format.data(), format.size()));
    _objects.replace(*this, _objects.size, objects);
}

ScriptObjectPtr TemplateNode::objectValue() {
    if (_objects.size == 1 && _objects.data[0])
        return _objects.data[0]->objectValue();
    return this;
}

namespace {

// Templates are mostly short and rendered once per node: for those a plain loop costs less than a library
// search per piece; long ones (a list of many arguments) are searched with memchr.
constexpr size_t shortText = 16;

size_t findPercent(std::string_view text, size_t from) {
    if (text.size() - from >= shortText) {
        const void *found = std::memchr(text.data() + from, '%', text.size() - from);
        return found ? static_cast<size_t>(static_cast<const char *>(found) - text.data()) : std::string_view::npos;
    }
    for (size_t at = from; at < text.size(); ++at)
        if (text[at] == '%')
            return at;
    return std::string_view::npos;
}

size_t findPlaceholder(std::string_view format, size_t from) {
    for (size_t at = findPercent(format, from); at != std::string_view::npos; at = findPercent(format, at + 1))
        if (at + 1 < format.size() && format[at + 1] == '@')
            return at;
    return std::string_view::npos;
}

// Appends the segment with each "%%" as one percent sign.
void appendPercents(std::string &out, std::string_view segment) {
    size_t from = 0;
    for (size_t at = findPercent(segment, 0); at != std::string_view::npos; at = findPercent(segment, at + 1)) {
        if (at + 1 >= segment.size() || segment[at + 1] != '%')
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
            const std::vector<ScriptObjectPtr> missing(placeholders - _objects.size, nullptr);
            _objects.replace(*this, _objects.size, missing);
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
    // One scan: the text before each placeholder goes out with "%%" as one percent sign. A placeholder is
    // found as it stands, so in "%%@" the second sign begins one.
    const size_t outStart = out.size();
    size_t from = 0;
    size_t next = 0;
    for (size_t at = findPercent(format, 0); at != std::string_view::npos; at = findPercent(format, at)) {
        const char after = at + 1 < format.size() ? format[at + 1] : '\0';
        if (after == '@') {
            out.append(format.data() + from, at - from);
            if (objects[next])
                objects[next]->appendText(out);
            else
                out += "UNDEFINED";
            from = at + 2;
            if (++next == objects.size())
                break;
            // Cut short, so the rest is not known.
            if (out.size() - outStart > ScriptObject::maximumTextLength)
                return true;
            at += 2;
        } else if (after == '%' && !(at + 2 < format.size() && format[at + 2] == '@')) {
            out.append(format.data() + from, at + 1 - from);
            from = at + 2;
            at += 2;
        } else {
            at += 1;
        }
    }
    // After the last object only the "%%" rule holds.
    const std::string_view rest = format.substr(from);
    appendPercents(out, rest);
    return next == objects.size() && findPlaceholder(rest, 0) != std::string_view::npos;
}

#include "script/actions/TemplateNode.h"

void TemplateNode::setFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    willChange();
    _format.assign(format);
    _objects.assign(objects.begin(), objects.end());
    _present = true;
}

void TemplateNode::appendFormat(std::string_view format, std::span<const ScriptObjectPtr> objects) {
    if (!_present)
        return;
    willChange();
    _format.append(format);
    _objects.insert(_objects.end(), objects.begin(), objects.end());
}

ScriptObjectPtr TemplateNode::objectValue() {
    if (_objects.size() == 1 && _objects[0])
        return _objects[0]->objectValue();
    return this;
}

namespace {

// Appends the segment with each "%%" as one percent sign.
void appendPercents(std::string &out, std::string_view segment) {
    size_t from = 0;
    for (size_t at = segment.find('%'); at != std::string_view::npos; at = segment.find('%', from)) {
        out.append(segment.substr(from, at + 1 - from));
        from = at + 1 < segment.size() && segment[at + 1] == '%' ? at + 2 : at + 1;
    }
    if (from < segment.size())
        out.append(segment.substr(from));
}

} // namespace

void TemplateNode::renderFormat(std::string &out, bool pad) {
    if (!_present)
        return;
    const size_t start = out.size();
    // Rare: the template names more objects than it has. Padding is only looked for then, since every render
    // would pay for counting the placeholders.
    if (renderTemplate(out, _format, _objects) && pad) {
        const size_t count = _objects.size();
        padObjects(_format, _objects);
        if (_objects.size() != count) {
            out.resize(start);
            renderTemplate(out, _format, _objects);
        }
    }
}

bool renderTemplate(std::string &out, std::string_view format, std::span<const ScriptObjectPtr> objects) {
    if (objects.empty()) {
        out += format;
        return false;
    }
    const size_t outStart = out.size();
    size_t start = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        size_t end = format.size();
        if (i + 1 < objects.size()) {
            const size_t at = format.find("%@", start);
            end = at == std::string_view::npos ? format.size() : at + 2;
        }
        if (start > format.size())
            start = format.size();
        const std::string_view segment = format.substr(start, end - start);
        const size_t at = segment.find("%@");
        if (at == std::string_view::npos) {
            appendPercents(out, segment);
        } else {
            appendPercents(out, segment.substr(0, at));
            if (objects[i])
                objects[i]->appendText(out);
            else
                out += "UNDEFINED";
            const std::string_view rest = segment.substr(at + 2);
            appendPercents(out, rest);
            if (i + 1 == objects.size() && rest.find("%@") != std::string_view::npos)
                return true;
        }
        // Cut short, so the rest is not known.
        if (out.size() - outStart > ScriptObject::maximumTextLength)
            return i + 1 < objects.size();
        start = end;
    }
    return false;
}

/*
 * Holds a marker's text as a format and the objects that fill it; until a format is set, it
 * renders nothing.
 */
#include "script/actions/Label.h"

#include "script/actions/ActionRecord.h"

void Label::setFormat(const std::string &format, std::vector<ScriptObjectPtr> objects) {
    willChange();
    _format = format;
    _objects = std::move(objects);
}

void Label::appendFormat(const std::string &format, std::vector<ScriptObjectPtr> objects) {
    // Without a format the appended objects are dropped along with the text.
    if (!_format)
        return;
    willChange();
    *_format += format;
    for (auto &object : objects)
        _objects.push_back(std::move(object));
}

ScriptObjectPtr Label::objectAtIndex(size_t index) const {
    return index < _objects.size() ? _objects[index] : nullptr;
}

ScriptObjectPtr Label::objectValue() {
    // A lone object answers through its own objectValue(); otherwise the label stands for itself.
    if (_objects.size() == 1 && _objects[0])
        return _objects[0]->objectValue();
    return this;
}

void Label::render(std::string &out) {
    if (_format)
        renderTemplate(out, *_format, _objects, false);
}

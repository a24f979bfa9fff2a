/*
 * Collects the reads, statements and event headers of a script as queued steps and turns them into
 * listing lines on demand. parse reads the bytes at once but only queues the walk; scriptArray or
 * actions then runs the queue in order. clipEvent must come before the parse it applies to, since
 * it leaves headers for that parse to use up. The first scriptArray call keeps the lines and gives
 * up the walk and the arena, so steps queued later do not reach the text.
 */
#include "script/actions/ActionScript.h"

#include "script/actions/ActionListing.h"
#include "script/actions/PushObject.h"

ActionScript::ActionScript(int version) : _version(version) {
    _walk.emplace(_arena, version);
}

// The data given here is what dataRepresentation returns, whatever is parsed later.
ActionScript::ActionScript(int version, const SWFData &data) : _version(version), _data(data) {
    _walk.emplace(_arena, version);
}

ActionScript::~ActionScript() = default;

// MARK: Reads

void ActionScript::loadDataRepresentation(SWFData &data) {
    _lists.push_back(ActionReader::read(data));
    _steps.push_back({Step::Read, nullptr, _lists.size() - 1});
}

// Without data from the constructor, only the last list read is written back; earlier ones are
// left out.
Bytes ActionScript::dataRepresentation() const {
    if (_data)
        return _data->copyBytes();
    return _lists.empty() ? Bytes() : _lists.back().dataRepresentation();
}

// MARK: Steps

// A load only reads; the walk of every read waits until the text is first asked for, and then runs the
// steps in the order the tags asked for them, so the listing is the one an immediate walk gives.
void ActionScript::parse(SWFData &data) {
    if (_pendingHeaders.empty()) {
        loadDataRepresentation(data);
        decompile();
        return;
    }
    // A clip-action record for several events: the same actions once under each event's header.
    const auto headers = std::move(_pendingHeaders);
    // A moved-from vector has no guaranteed content; clearing it makes the next parse start
    // without headers.
    _pendingHeaders.clear();
    _lists.push_back(ActionReader::read(data));
    // The bytes are read once and the steps share that list by its index: two headers queue eight
    // steps, four for each event.
    for (const auto &header : headers) {
        add(header);
        _steps.push_back({Step::OpenEvent, nullptr, 0});
        _steps.push_back({Step::Read, nullptr, _lists.size() - 1});
        _steps.push_back({Step::Walk, nullptr, 0});
    }
}

void ActionScript::decompile() {
    _steps.push_back({Step::Walk, nullptr, 0});
}

// Clearing the queue at the end keeps a second call from walking the same steps again. Once the
// walk is gone, this does nothing.
void ActionScript::runSteps() {
    if (!_walk)
        return;
    for (size_t i = 0; i < _steps.size(); ++i) {
        const Step step = _steps[i];
        switch (step.kind) {
        case Step::Statement:
            _walk->add(step.statement);
            break;
        case Step::Read:
            _walk->read(_lists[step.list]);
            break;
        case Step::OpenEvent:
            _walk->openEvent();
            break;
        case Step::Walk:
            _walk->parseActions();
            break;
        }
    }
    _steps.clear();
}

// Useful only before scriptArray: that call destroys the walk, which ends the returned reference,
// and later calls give an empty list.
const std::vector<ActionRecord *> &ActionScript::actions() {
    runSteps();
    static const std::vector<ActionRecord *> none;
    return _walk ? _walk->actions() : none;
}

// The arena takes over the statement, so the step can hold a plain pointer until the arena is
// released. A null statement queues nothing.
void ActionScript::add(std::unique_ptr<PushObject> statement) {
    if (statement)
        _steps.push_back({Step::Statement, _arena.adopt(std::move(statement)), 0});
}

void ActionScript::add(const std::string &text) {
    _steps.push_back({Step::Statement, _arena.make<PushObject>(text, PushObject::RawText), 0});
}

// MARK: Output

const std::vector<std::string> &ActionScript::scriptArray() {
    if (_script)
        return *_script;
    runSteps();
    // The lines must be taken before the walk goes, and the walk must go before the arena whose
    // nodes it works on.
    _script = ActionListing::lines(_walk->writer());
    _walk.reset();
    _arena.release();
    return *_script;
}

std::string ActionScript::script() {
    std::string text;
    for (const auto &line : scriptArray()) {
        text += line;
        text += '\n';
    }
    return text;
}

// MARK: Event headers

namespace {

struct EventName {
    uint32_t mask;
    const char *name;
};

// A mask of two bits matches when either is set. The order here is the order of the names in the
// header.
constexpr EventName buttonEvents[] = {
    {0x04, "press"},   {0x08, "release"},         {0x40, "releaseOutside"},  {0x01, "rollOver"},
    {0x02, "rollOut"}, {0x20 | 0x80, "dragOver"}, {0x10 | 0x100, "dragOut"},
};

constexpr EventName clipEvents[] = {
    {0x1, "load"},       {0x2, "enterFrame"},   {0x4, "unload"},        {0x8, "mouseMove"},
    {0x10, "mouseDown"}, {0x20, "mouseUp"},     {0x40, "keyDown"},      {0x80, "keyUp"},
    {0x100, "data"},     {0x200, "initialize"}, {0x40000, "construct"},
};

constexpr EventName clipButtonEvents[] = {
    {0x400, "press"},    {0x800, "release"},   {0x1000, "releaseOutside"}, {0x2000, "rollOver"},
    {0x4000, "rollOut"}, {0x10000, "dragOut"}, {0x8000, "dragOver"},
};

struct KeyName {
    int code;
    const char *name;
};

constexpr KeyName keyNames[] = {
    {1, "<Left>"},    {2, "<Right>"},     {3, "<Home>"},   {4, "<End>"},     {5, "<Insert>"},
    {6, "<Delete>"},  {8, "<Backspace>"}, {13, "<Enter>"}, {14, "<Up>"},     {15, "<Down>"},
    {16, "<PageUp>"}, {17, "<PageDown>"}, {18, "<Tab>"},   {19, "<Escape>"}, {32, "<Space>"},
};

// Named keys come first, then printable characters, with quote and backslash escaped: 13 gives
// "<Enter>", 65 gives "A", 7 gives "#7".
std::string keyText(int code) {
    for (const auto &key : keyNames)
        if (key.code == code)
            return std::string("\"") + key.name + "\"";
    if (code > 32 && code < 127) {
        std::string key(1, static_cast<char>(code));
        if (code == '"' || code == '\\')
            key = "\\" + key;
        return "\"" + key + "\"";
    }
    // Not a printable character: the code itself, so the header stays well-formed.
    return "\"#" + std::to_string(code) + "\"";
}

void appendName(std::string &names, const std::string &name) {
    if (!names.empty())
        names += ", ";
    names += name;
}

} // namespace

void ActionScript::onButtonEvent(int flags) {
    if (flags == 0)
        return;
    _steps.push_back({Step::OpenEvent, nullptr, 0});
    std::string names;
    for (const auto &event : buttonEvents)
        if (static_cast<uint32_t>(flags) & event.mask)
            appendName(names, event.name);
    // The key code sits in the seven bits from bit 9 up, so 512 is the least value with a key.
    // Flags 6657 are 13 * 512 + 1 and give on (rollOver, keyPress "<Enter>").
    if (flags >= 512)
        appendName(names, "keyPress " + keyText((flags >> 9) & 0x7F));
    add("on (" + names + ") {");
}

// Each clip event gets a header of its own, while button events and the key share one. Flags 0xC02
// give "onClipEvent (enterFrame) {" and "on (press, release) {", so the next parse lists its
// actions twice. Headers left from an earlier call are dropped; false means no flag was known, and
// parse then adds no header.
bool ActionScript::clipEvent(uint32_t flags, int keyCode) {
    _pendingHeaders.clear();
    for (const auto &event : clipEvents)
        if (flags & event.mask)
            _pendingHeaders.push_back(std::string("onClipEvent (") + event.name + ") {");
    std::string names;
    for (const auto &event : clipButtonEvents)
        if (flags & event.mask)
            appendName(names, event.name);
    if (flags & 0x20000)
        appendName(names, "keyPress " + keyText(keyCode));
    if (!names.empty())
        _pendingHeaders.push_back("on (" + names + ") {");
    return !_pendingHeaders.empty();
}

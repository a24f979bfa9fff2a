// Translators of the timeline and clip opcodes: frame navigation, URLs, tellTarget, properties, dragging.
#include "script/actions/ActionRecord.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptText.h"

namespace {

// Asks the object's objectValue and not the object itself. A null object, or a value that is not a
// PushObject, gives no number, so callers need no check of their own.
std::optional<double> numberOf(ScriptObjectPtr object) {
    auto *value = PushObject::cast(object ? object->objectValue() : nullptr);
    return value ? value->number() : std::nullopt;
}

int integerOf(ScriptObjectPtr object) {
    auto number = numberOf(object);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. NaN fails both comparisons and so gives 0 as well. In range the fraction is cut
    // towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (!number || !(*number > -2147483648.0 && *number < 2147483648.0))
        return 0;
    return static_cast<int>(*number);
}

// A URL that passes its rest to the host as a command, as fscommand does.
constexpr std::string_view fscommandPrefix = "FSCommand:";

// A clip path given as a literal that no path can write ("_level0...", ".a"): the property functions take it as
// a string, as the actions do.
bool isUnwrittenTarget(ScriptObjectPtr target) {
    const auto text = PushObject::literalText(target);
    // The empty literal is left out on purpose: the callers handle an empty target further down,
    // by printing the property without a path.
    return text && !text->empty() && !isVariableName(*text);
}

bool isExpressionWithBlank(ScriptObjectPtr object) {
    // Judged on the printed text: an action such as a + b has blanks and needs eval(...) around it
    // before a dot may follow, while a.b has none and can take the dot directly. Literals are not
    // records and give false.
    return ActionRecord::cast(object) && object->stringValue().find(' ') != std::string::npos;
}

// The position in this table is the property index that the opcodes carry, from 0 for _x to 21 for
// _ymouse. Inserting or reordering an entry renames the properties behind it.
constexpr const char *propertyNames[] = {
    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
    "_ymouse",
};

} // namespace

std::string ActionWalk::getProperty(int index) {
    // The index comes from operands of the movie, so it can be anything; one outside the table
    // gives an empty name instead of a read past its end.
    if (index < 0 || index >= static_cast<int>(std::size(propertyNames)))
        return "";
    return propertyNames[index];
}

void ActionWalk::actionNextFrame(Record record) {
    record->setFormat("nextFrame();");
    add(record);
}

void ActionWalk::actionPreviousFrame(Record record) {
    record->setFormat("prevFrame();");
    add(record);
}

void ActionWalk::actionToggleQuality(Record record) {
    record->setFormat("toggleHighQuality();");
    add(record);
}

void ActionWalk::actionStopSounds(Record record) {
    record->setFormat("stopAllSounds();");
    add(record);
}

void ActionWalk::actionEndDrag(Record record) {
    record->setFormat("stopDrag();");
    add(record);
}

void ActionWalk::actionStop(Record record) {
    record->setFormat("stop();");
    add(record);
}

void ActionWalk::actionCall(Record record) {
    record->setFormat("call(%@);", {pop()});
    add(record);
}

void ActionWalk::actionTrace(Record record) {
    record->setFormat("trace(%@);", {pop()});
    add(record);
}

void ActionWalk::actionRemoveSprite(Record record) {
    record->setFormat("removeMovieClip(%@);", {pop()});
    add(record);
}

void ActionWalk::actionWaitForFrame2(Record record) {
    record->setFormat("ifFrameLoaded(%@) {", {pop()});
    add(record);
    // The header is left open here. It waits in _open until endBlock or closeEverything finds it
    // there and writes the closing brace.
    _open.push_back(record);
}

void ActionWalk::actionRandomNumber(Record record) {
    auto operand = pop();
    operand->destring();
    record->setFormat("random(%@)", {operand});
    // Pushed, not added: the call is an expression, and whatever translator pops it next decides
    // where its text goes.
    push(record);
}

void ActionWalk::actionTargetPath(Record record) {
    auto operand = pop();
    operand->destring();
    record->setFormat("targetPath(%@)", {operand});
    push(record);
}

void ActionWalk::actionGetTime(Record record) {
    record->setFormat("getTimer()");
    push(record);
}

void ActionWalk::actionGotoFrame(Record record) {
    // The payload counts frames from 0 and the script from 1, so a stored 0 prints as
    // gotoAndStop(1).
    auto frame = text(std::to_string(record->data().readUI16() + 1));
    // A Play right behind turns the jump into gotoAndPlay. Nothing is written here; the frame
    // waits in _currentFrame, and actionPlay, which runs next, prints both opcodes as one
    // statement.
    if (codeAfter(1) == ActionCode::Play) {
        setCurrentFrame(frame);
        return;
    }
    record->setFormat("gotoAndStop(%@);", {frame});
    add(record);
}

void ActionWalk::actionGotoLabel(Record record) {
    // Same hand-over to actionPlay as in actionGotoFrame, but with a quoted label in place of a
    // frame number.
    auto frame = quoted(readText(record->data()));
    if (codeAfter(1) == ActionCode::Play) {
        setCurrentFrame(frame);
        return;
    }
    record->setFormat("gotoAndStop(%@);", {frame});
    add(record);
}

void ActionWalk::actionPlay(Record record) {
    if (_currentFrame) {
        record->setFormat("gotoAndPlay(%@);", {_currentFrame});
        // The frame must be cleared once it is used, or the next Play would repeat this
        // gotoAndPlay instead of printing play().
        setCurrentFrame(nullptr);
    } else {
        record->setFormat("play();");
    }
    add(record);
}

void ActionWalk::actionGotoFrame2(Record record) {
    const int flags = record->data().readUI8();
    // Bit 0 tells play from stop, so unlike actionGotoFrame no look at the next opcode is needed;
    // the frame is an operand from the stack.
    record->setFormat(flags & 1 ? "gotoAndPlay(%@);" : "gotoAndStop(%@);", {pop()});
    add(record);
}

void ActionWalk::actionGetURL(Record record) {
    auto &getURL = static_cast<ActionGetURL &>(*record);
    // The two strings stand one after the other in the payload, and reading moves the position on,
    // so the URL has to be read before the target.
    const std::string url = readText(record->data());
    const std::string target = readText(record->data());
    getURL.setURL(quoted(url));
    getURL.setTarget(quoted(target));
    // The text behind the prefix is the command and the target is its argument: "FSCommand:quit"
    // with an empty target prints fscommand("quit"), and with target "now" it prints
    // fscommand("quit", "now").
    if (url.starts_with(fscommandPrefix)) {
        auto command = quoted(std::string_view(url).substr(fscommandPrefix.size()));
        if (target.empty())
            record->setFormat("fscommand(%@);", {command});
        else
            record->setFormat("fscommand(%@, %@);", {command, getURL.target()});
        add(record);
        return;
    }
    auto function = text(target == "_level0" || target == "_level1" ? "loadMovie" : "getURL");
    if (target.empty())
        record->setFormat("%@(%@);", {function, getURL.URL()});
    else
        record->setFormat("%@(%@, %@);", {function, getURL.URL(), getURL.target()});
    add(record);
}

// The command a GetURL2 URL passes to the host, when the URL is "FSCommand:" and the command (as compilers
// write fscommand for a command computed at run time) or a constant that begins so; none for any other URL.
ScriptObjectPtr ActionWalk::fscommandArgument(ScriptObjectPtr url) {
    // The texts of literals are kept with their escapes, and the prefix needs none.
    if (auto constant = PushObject::literalText(url); constant && constant->starts_with(fscommandPrefix))
        return text("\"" + std::string(constant->substr(fscommandPrefix.size())) + "\"");
    // A command computed at run time is a two-operand join whose left side is exactly the prefix:
    // "FSCommand:" + cmd gives cmd. A left side that holds more than the prefix, as in
    // "FSCommand:a" + b, does not match and stays an ordinary URL.
    auto *join = ActionRecord::cast(url);
    if (join && (join->code() == ActionCode::StringAdd || join->code() == ActionCode::Add2) &&
        join->objects().size() == 2 && !join->operatorText().empty() &&
        PushObject::literalText(join->objects()[0]) == fscommandPrefix)
        return join->objects()[1];
    return nullptr;
}

void ActionWalk::actionGetURL2(Record record) {
    const int flags = record->data().readUI8();
    static_cast<ActionGetURL2 &>(*record).setFlags(flags);
    // The low two bits are the send method, 0 for none. Bit 0x80 is tested before 0x40 and wins
    // when both are set. With flags 0x81 and an empty target the result is loadVariables(url,
    // "GET").
    const int method = flags & 3;
    auto function = text(flags & 0x80 ? "loadVariables" : flags & 0x40 ? "loadMovie" : "getURL");
    auto methodText = text(method == 1 ? "\"GET\"" : "\"POST\"");
    // The target was pushed after the URL, so it comes off first.
    auto target = pop();
    auto url = pop();
    // A host command has no method and no load bits; with any flag set the URL is not even looked
    // at for the prefix.
    if (auto command = flags == 0 ? fscommandArgument(url) : nullptr) {
        if (target->stringValue() == "\"\"")
            record->setFormat("fscommand(%@);", {command});
        else
            record->setFormat("fscommand(%@, %@);", {command, target});
        add(record);
        return;
    }
    // Compared as printed text: two quote characters are the empty string literal. In that case
    // the target argument is left out of the call.
    if (target->stringValue() == "\"\"") {
        if (method == 0)
            record->setFormat("%@(%@);", {function, url});
        else
            record->setFormat("%@(%@, %@);", {function, url, methodText});
    } else if (method == 0) {
        record->setFormat("%@(%@, %@);", {function, url, target});
    } else {
        record->setFormat("%@(%@, %@, %@);", {function, url, target, methodText});
    }
    add(record);
}

void ActionWalk::actionWaitForFrame(Record record) {
    // Counted from 0 in the record and from 1 in the script, as in actionGotoFrame.
    const int frame = static_cast<ActionWaitForFrame &>(*record).frame() + 1;
    record->setFormat("ifFrameLoaded(%@) {", {text(std::to_string(frame))});
    add(record);
    _open.push_back(record);
}

void ActionWalk::closeTellTarget() {
    // SETTARGET counts the tellTarget bodies that are open. An empty target with none open writes
    // nothing, so no brace appears without its header.
    if (SETTARGET > 0) {
        add(closingBrace());
        --SETTARGET;
    }
}

void ActionWalk::actionSetTarget(Record record) {
    const std::string target = readText(record->data());
    // An empty target is the end of a tellTarget body, not the start of one.
    if (target.empty()) {
        closeTellTarget();
        return;
    }
    record->setFormat("tellTarget(%@) {", {quoted(target)});
    add(record);
    ++SETTARGET;
}

void ActionWalk::actionSetTarget2(Record record) {
    auto target = pop();
    // Only a quoted literal with empty text ends the body here. An expression may turn out empty
    // at run time, but that can not be known now, so it opens a tellTarget like any other target.
    auto *value = PushObject::cast(target->objectValue());
    if (value && value->isQuoted() && std::holds_alternative<PushObject::Text>(value->value()) &&
        std::get<PushObject::Text>(value->value()).empty()) {
        closeTellTarget();
        return;
    }
    record->setFormat("tellTarget(%@) {", {target});
    add(record);
    ++SETTARGET;
}

void ActionWalk::actionGetProperty(Record record) {
    // The index lies on top of the target, so it has to be popped first.
    const int index = integerOf(pop());
    auto target = pop();
    auto property = quoted(getProperty(index));
    property->destring();
    if (isUnwrittenTarget(target)) {
        record->setFormat("getProperty(%@, %@)", {target, property});
        push(record);
        return;
    }
    if (PushObject::cast(target))
        target->destring();
    // No target means the clip the code runs in: the property is pushed alone, for instance _x.
    if (target->stringValue().empty()) {
        push(property);
        return;
    }
    // Without eval the dot would bind to the last operand alone: target a + b with index 0 prints
    // eval(a + b)._x and not a + b._x.
    record->setFormat(isExpressionWithBlank(target) ? "eval(%@).%@" : "%@.%@", {target, property});
    push(record);
}

void ActionWalk::actionSetProperty(Record record) {
    // Operands come off in reverse: the value, then the index, then the target.
    auto value = pop();
    const int index = integerOf(pop());
    auto target = pop();
    auto name = text(getProperty(index));
    if (isUnwrittenTarget(target)) {
        record->setFormat("setProperty(%@, %@, %@);", {target, name, value});
        add(record);
        return;
    }
    target->destring();
    if (target->stringValue().empty())
        record->setFormat("%@ = %@;", {name, value});
    else
        record->setFormat(isExpressionWithBlank(target) ? "eval(%@).%@ = %@;" : "%@.%@ = %@;", {target, name, value});
    add(record);
}

void ActionWalk::actionCloneSprite(Record record) {
    auto depth = pop();
    auto name = pop();
    auto source = pop();
    ScriptObjectPtr shown;
    if (numberOf(depth)) {
        // The operand lies 16384 above the depth that is printed, so a constant 16389 shows as 5.
        // The subtraction is done in 64 bits because an int near its lower limit would overflow.
        shown = text(std::to_string(static_cast<int64_t>(integerOf(depth)) - 16384));
    } else {
        const std::string depthText = depth->stringValue();
        // An expression that already adds the offset on the left loses it: "16384 + i" becomes
        // "i". The 8 is the length of that prefix, blanks included.
        if (depthText.starts_with("16384 + ")) {
            shown = text(depthText.substr(8));
        } else {
            // Any other expression gets the subtraction written out, with parentheses if it binds
            // more loosely than a sum: i gives i - 16384, and a || b gives (a || b) - 16384.
            shown = text((depth->precedence() < PrecedenceAdditive ? "(" + depthText + ")" : depthText) + " - 16384");
        }
    }
    record->setFormat("duplicateMovieClip(%@, %@, %@);", {source, name, shown});
    add(record);
}

void ActionWalk::actionStartDrag(Record record) {
    auto target = pop();
    auto lock = pop();
    auto constrain = pop();
    record->setFormat("startDrag(%@", {target});
    auto lockNumber = numberOf(lock);
    record->appendFormat(", %@", {text(lockNumber && *lockNumber != 0 ? "true" : "false")});
    auto constrainNumber = numberOf(constrain);
    // The four bounds are on the stack only when the constrain flag is set. Popping them
    // regardless would take operands that belong to other code.
    if (constrainNumber && *constrainNumber != 0) {
        // The bounds come off last to first, bottom before left, and are printed the other way
        // round as left, top, right, bottom.
        auto bottom = pop();
        auto right = pop();
        auto top = pop();
        auto left = pop();
        record->appendFormat(", %@, %@, %@, %@", {left, top, right, bottom});
    }
    // The call was begun without its closing parenthesis so that the optional arguments could be
    // appended; this ends it on both paths.
    record->appendFormat(");");
    add(record);
}

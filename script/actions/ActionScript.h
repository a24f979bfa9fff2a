#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"
#include "script/actions/ActionReader.h"
#include "script/actions/ActionWalk.h"
#include "script/actions/NodeArena.h"
#include "script/actions/PushObject.h"
#include "script/actions/ScriptObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionRecord;

// The decompiler of one action list of the first script machine: the actions of one frame or init-action
// tag, of one button or button condition, or of all clip-action records of one placement. It reads action
// records at once (ActionReader), keeps their bytes for writing back, and when its text is first asked for
// walks them (ActionWalk) into statements that the listing (ActionListing) turns into indented lines.
class ActionScript {
public:
    explicit ActionScript(int version);
    // Keeps the given action bytes as those written back by dataRepresentation (clip actions).
    ActionScript(int version, const SWFData &data);
    // Keeps the given action bytes as those written back, once a read has found where they end.
    void keepData(const SWFData &data) { _data = data; }
    ~ActionScript();
    ActionScript(const ActionScript &) = delete;
    ActionScript &operator=(const ActionScript &) = delete;

    [[nodiscard]] int version() const { return _version; }

    // Frame, init and clip actions: reads the records from the data's cursor and decompiles them after the
    // statements already present.
    void parse(SWFData &data);
    // Button actions: read first, then the event header, then decompile.
    void loadDataRepresentation(SWFData &data);
    void decompile();
    // Header of a button condition; flags 0 adds nothing.
    void onButtonEvent(int flags);
    // Header of one clip-action record; false when the record's actions are to be skipped.
    bool clipEvent(uint32_t flags, int keyCode);

    // Appends a statement (such as the init-action wrapper lines, PushObject type 255), after what the
    // reads so far give; the node goes to the list's arena.
    void add(std::unique_ptr<PushObject> statement);
    void add(const std::string &text);

    // The listing as indented lines, built on the first call and kept.
    const std::vector<std::string> &scriptArray();
    // The listing as one text, each line followed by a line feed.
    std::string script();
    // The kept bytes when made with data, otherwise the records read, written back.
    [[nodiscard]] Bytes dataRepresentation() const;

    // The records of the last read, in byte order, once walked.
    [[nodiscard]] const std::vector<ActionRecord *> &actions();

private:
    // The steps a load asked for, in order: the walk of the reads waits until the text is asked for.
    struct Step {
        enum Kind { Statement, Read, OpenEvent, Walk } kind;
        ScriptObjectPtr statement;
        // The list of a read.
        size_t list;
    };
    void runSteps();

    // Declared first, so that it goes last: every other member points into it.
    NodeArena _arena;
    int _version;
    std::optional<SWFData> _data;
    std::vector<ActionList> _lists;
    std::vector<Step> _steps;
    // Gone, with every node, once the listing is made: the lines are all that is asked for afterwards.
    std::optional<ActionWalk> _walk;
    std::optional<std::vector<std::string>> _script;
    // Events still to decompile the next clip-action record for, one handler each.
    std::vector<std::string> _pendingHeaders;
};

#pragma once

#include "model/SWFData.h"
#include "platform/Bytes.h"
#include "script/ScriptObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionRecord;
class Block;

// The decompiler of one action list of the first script machine: the actions of one frame or init-action
// tag, of one button or button condition, or of all clip-action records of one placement. It reads action
// records, keeps their bytes for writing back and turns them into indented source lines.
class ActionScript {
public:
    explicit ActionScript(int version);
    // Keeps the given action bytes as those written back by dataRepresentation (clip actions).
    ActionScript(int version, const SWFData &data);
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

    // Appends a statement (such as the init-action wrapper lines, PushObject type 255).
    void add(ScriptObjectPtr statement);
    void add(const std::string &text);

    // The listing as indented lines, built on the first call and kept.
    const std::vector<std::string> &scriptArray();
    // The listing as one text, each line followed by a line feed.
    std::string script();
    // The kept bytes when made with data, otherwise the records read, written back.
    [[nodiscard]] Bytes dataRepresentation() const;

private:
    int _version;
    std::optional<std::vector<std::string>> _script;
    std::vector<std::shared_ptr<ActionRecord>> _actions;
    std::optional<SWFData> _data;
    std::vector<ScriptObjectPtr> _writer;
    std::vector<std::shared_ptr<Block>> _blocks;
    bool onBlock = false;
};

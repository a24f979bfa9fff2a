#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"
#include "script/actions/ActionCode.h"

#include <cstdint>
#include <optional>
#include <vector>

class ActionRecord;
class NodeArena;

// Where one record of a list stands: what the reader keeps of it, a few bytes, until the list is walked.
struct ActionRecordHeader {
    ActionCode code;
    uint32_t offset;
    uint32_t length;
};

// The records of one read of an action list, over the bytes they were read from.
struct ActionList {
    SWFData data;
    std::vector<ActionRecordHeader> records;
    // The read stopped at bytes it could not read.
    bool failed = false;

    // The records written back, in their order.
    [[nodiscard]] Bytes dataRepresentation() const;
};

// The nodes of one read, and the bodies that end before each: the records whose bodies end right before a
// record, in the order the walk closes them, sorted by the record's index. Kept apart from the nodes, since
// few records end a body.
struct PreparedList {
    struct BlockEnd {
        size_t record;
        ActionRecord *opener;
    };
    std::vector<ActionRecord *> records;
    std::vector<BlockEnd> blockEnds;
};

// The reader and the pre-pass of the decompiler: reads the records of an action list (dropping the jumps the
// sanitiser refuses), and makes their nodes with labels and block ends for the walk.
class ActionReader {
public:
    // Reads records from the data's cursor; the cursor ends after the last record read.
    static ActionList read(SWFData &data);
    // The records' nodes in the arena, labelled and with their block ends marked.
    static PreparedList prepare(NodeArena &arena, const ActionList &list);

private:
    // The index of the record that starts at the offset, if one does.
    static std::optional<size_t> recordAt(const std::vector<ActionRecordHeader> &headers, int64_t offset);
    static void markLabels(std::vector<ActionRecord *> &records, const std::vector<ActionRecordHeader> &headers,
                           const std::vector<size_t> &branches);
};

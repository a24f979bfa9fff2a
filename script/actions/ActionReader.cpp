#include "script/actions/ActionReader.h"

#include "model/io/SWFMutableData.h"
#include "platform/PlatformException.h"
#include "script/actions/ActionRecord.h"
#include "script/actions/NodeArena.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <queue>

namespace {

// The header fields a record reads when it is made; a record whose payload cannot hold them ends the read
// there, as a damaged record does.
void checkHeader(ActionCode code, int offset, PayloadReader payload) {
    PayloadReader data = payload;
    switch (code) {
    case ActionCode::WaitForFrame:
        data.readUI16();
        data.readUI8();
        break;
    case ActionCode::WaitForFrame2:
        data.readUI8();
        break;
    case ActionCode::DefineFunction2: {
        [[maybe_unused]] ActionDefineFunction2 probe(code, offset, payload);
        break;
    }
    default:
        break;
    }
}

// The payload of a record: a view into the list's bytes, empty for a record without payload.
PayloadReader payloadOf(const SWFData &list, const ActionRecordHeader &record) {
    if (record.length == 0)
        return {};
    return PayloadReader(list.view().subspan(record.offset + 3, record.length));
}

} // namespace

Bytes ActionList::dataRepresentation() const {
    SWFMutableData out;
    for (const auto &record : records) {
        out.writeUI8(static_cast<int>(record.code));
        if (hasPayload(record.code)) {
            out.writeUI16(static_cast<int>(record.length));
            out.appendBytes(payloadOf(data, record).view());
        }
    }
    return out.takeData();
}

ActionList ActionReader::read(SWFData &data) {
    ActionList list{data, {}, false};
    // The limit keeps forward jumps from running past a backward jump into the middle of a record; with
    // none of those, any target in the list is good, however long the list.
    constexpr int64_t noLimit = std::numeric_limits<int64_t>::max();
    int64_t limit = noLimit;
    const int64_t end = data.length();
    // Offsets of the records taken so far, one flag per byte of the list.
    std::vector<bool> accepted(static_cast<size_t>(std::max<int64_t>(end, 0)));
    try {
        while (data.position() < end) {
            const auto offset = data.position();
            const auto code = static_cast<ActionCode>(data.readUI8());
            const unsigned length = hasPayload(code) ? static_cast<unsigned>(data.readUI16()) : 0;
            if (data.position() + static_cast<int64_t>(length) > end)
                continue;
            if (code == ActionCode::WaitForFrame || code == ActionCode::WaitForFrame2 ||
                code == ActionCode::DefineFunction2) {
                const PayloadReader payload =
                    length > 0 ? PayloadReader(data.view().subspan(data.position(), length)) : PayloadReader();
                checkHeader(code, static_cast<int>(offset), payload);
            }
            const ActionRecordHeader record{code, offset, length};
            if (code == ActionCode::Jump) {
                const int distance = data.readSI16();
                const int64_t target = static_cast<int64_t>(data.position()) + distance;
                if (target < 0 || target >= end)
                    continue;
                if (distance < 0 && !accepted[static_cast<size_t>(target)]) {
                    limit = target;
                    continue;
                }
                if (limit >= target) {
                    accepted[static_cast<size_t>(target)] = true;
                    list.records.push_back(record);
                } else {
                    limit = noLimit;
                }
                continue;
            }
            list.records.push_back(record);
            accepted[static_cast<size_t>(offset)] = true;
            data.setPosition(data.position() + length);
            if (code == ActionCode::End)
                break;
        }
    } catch (const RangeException &) {
        list.failed = true;
    }
    return list;
}

PreparedList ActionReader::prepare(NodeArena &arena, const ActionList &list) {
    // One pass makes each record and marks the bodies it opens, so every record is touched while it is new;
    // offsets are looked up in the reader's compact headers.
    PreparedList prepared;
    auto &records = prepared.records;
    const auto &headers = list.records;
    records.reserve(headers.size());
    // A body ends at the record that starts where its size says, found by offset: a record the reader
    // dropped inside the body (a far jump) must not move the end. Ends are kept until their record comes, in
    // the order their openers came.
    struct BodyEnd {
        size_t record;
        size_t order;
        ActionRecord *opener;
        bool operator>(const BodyEnd &other) const {
            return record != other.record ? record > other.record : order > other.order;
        }
    };
    std::priority_queue<BodyEnd, std::vector<BodyEnd>, std::greater<>> ends;
    size_t order = 0;
    // A record's ends come in the order they are added: a frame-loaded body ends where its count says, ahead
    // of its record, and the others when their record comes; the sort below keeps that order.
    auto &blockEnds = prepared.blockEnds;
    std::vector<size_t> branches;
    for (size_t i = 0; i < headers.size(); ++i) {
        const auto &header = headers[i];
        auto *made =
            makeActionRecord(arena, header.code, static_cast<int>(header.offset), payloadOf(list.data, header));
        auto &record = *made;
        record.setLength(header.length);
        record.setPosition(static_cast<int>(i));
        records.push_back(made);
        for (; !ends.empty() && ends.top().record == i; ends.pop())
            blockEnds.push_back({i, ends.top().opener});
        const int64_t bodyStart = record.offset() + (hasPayload(record.code()) ? record.length() + 3 : 1);
        auto endAfter = [&](int64_t size) {
            const auto found = recordAt(headers, bodyStart + size);
            if (found && *found > i)
                ends.push({*found, order++, &record});
        };
        PayloadReader &payload = record.data();
        try {
            switch (record.code()) {
            case ActionCode::WaitForFrame:
            case ActionCode::WaitForFrame2: {
                // makeActionRecord gives these codes their classes; the reader made sure their fields read.
                int skip;
                if (record.code() == ActionCode::WaitForFrame) {
                    auto &wait = static_cast<ActionWaitForFrame &>(record);
                    wait.setFrame(payload.readUI16());
                    wait.setSkipCount(payload.readUI8());
                    skip = wait.skipCount();
                } else {
                    auto &wait2 = static_cast<ActionWaitForFrame2 &>(record);
                    wait2.setSkipCount(payload.readUI8());
                    skip = wait2.skipCount();
                }
                const size_t target = i + skip + 1;
                if (target < headers.size())
                    blockEnds.push_back({target, &record});
                break;
            }
            case ActionCode::DefineFunction2:
                endAfter(static_cast<ActionDefineFunction2 &>(record).codeSize());
                break;
            case ActionCode::Try: {
                const int flags = payload.readUI8();
                const int64_t trySize = payload.readUI16();
                endAfter(trySize);
                const int64_t catchSize = payload.readUI16();
                if (flags & 1)
                    endAfter(trySize + catchSize);
                const int64_t finallySize = payload.readUI16();
                if (flags & 2)
                    endAfter(trySize + catchSize + finallySize);
                break;
            }
            case ActionCode::DefineFunction: {
                payload.readStringView();
                const int count = payload.readUI16();
                for (int p = 0; p < count; ++p)
                    payload.readStringView();
                endAfter(payload.readUI16());
                break;
            }
            case ActionCode::With:
                endAfter(payload.readUI16());
                break;
            case ActionCode::If:
            case ActionCode::Jump:
                branches.push_back(i);
                break;
            default:
                break;
            }
        } catch (const RangeException &) {
            // A header too short for its sizes opens no block; the walk shows the record as damaged.
        }
    }
    std::stable_sort(blockEnds.begin(), blockEnds.end(),
                     [](const auto &a, const auto &b) { return a.record < b.record; });
    for (const auto &end : blockEnds)
        records[end.record]->setEndOfBlock(records[end.record]->endOfBlock() + 1);
    markLabels(records, headers, branches);
    return prepared;
}

std::optional<size_t> ActionReader::recordAt(const std::vector<ActionRecordHeader> &headers, int64_t offset) {
    // The reader takes records in byte order, so the offsets ascend.
    const auto found =
        std::lower_bound(headers.begin(), headers.end(), offset,
                         [](const ActionRecordHeader &a, int64_t at) { return static_cast<int64_t>(a.offset) < at; });
    if (found == headers.end() || static_cast<int64_t>(found->offset) != offset)
        return std::nullopt;
    return static_cast<size_t>(found - headers.begin());
}

void ActionReader::markLabels(std::vector<ActionRecord *> &records, const std::vector<ActionRecordHeader> &headers,
                              const std::vector<size_t> &branches) {
    // Label numbers are unique within one list.
    int labelCount = 0;
    for (size_t index : branches) {
        auto &branch = static_cast<ControlFlowAction &>(*records[index]);
        PayloadReader &payload = branch.data();
        payload.setPosition(0);
        size_t targetIndex = records.size() - 1;
        if (payload.length() >= 2)
            targetIndex =
                recordAt(headers, static_cast<int64_t>(payload.readSI16()) + branch.offset() + 5).value_or(targetIndex);
        auto &target = *records[targetIndex];
        if (target.label() != -1) {
            branch.setJumpLabel(target.label());
        } else {
            ++labelCount;
            target.setLabel(labelCount);
            branch.setJumpLabel(labelCount);
        }
        target.setLabelCount(target.labelCount() + 1);
    }
}

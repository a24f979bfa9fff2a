#pragma once

#include "model/timeline/SWFTimeline.h"

#include <Qt>

#include <memory>

// What the timeline views ask of the stage beside them: show a frame, and change which instances it shows and
// which of them are selected.
class TimelineStage {
public:
    virtual ~TimelineStage() = default;

    // Shows frame index (from 0) of the shown timeline; -1 shows its current frame again.
    virtual void setDisplayListAt(int index) = 0;
    // The shown entries, back to front.
    virtual const SWFTimeline::DisplayList &currentDisplayList() = 0;
    // Selects the entry and adds it to the shown ones; none clears the selection.
    virtual void addObjectToDisplayList(const std::shared_ptr<ZezazFrame> &entry, Qt::KeyboardModifiers modifiers) = 0;
    // Drops the shown placements that are not selected.
    virtual void removeUnselectedFromDisplayList() = 0;
    // Clears the selection and shows nothing.
    virtual void removeAllFromDisplayList() = 0;

    // Removes the selected placements of the shown entries from the timeline, as one step to undo; false when
    // nothing was selected.
    bool removeSelectedObjects(SWFTimeline &timeline);
};

#include "app/timeline/TimelineStage.h"

#include "model/timeline/PlaceObject.h"
#include "platform/UndoManager.h"

bool TimelineStage::removeSelectedObjects(SWFTimeline &timeline) {
    // The list as it stood at the key press: removals post notifications that may redraw and refill it.
    std::vector<std::shared_ptr<PlaceObject>> selected;
    for (const auto &entry : currentDisplayList())
        if (auto place = std::dynamic_pointer_cast<PlaceObject>(entry->object()); place && place->selected())
            selected.push_back(place);
    if (selected.empty())
        return false;
    UndoManager *undo = timeline.undoManager();
    // One press is one step to undo, however many instances it removes.
    if (undo)
        undo->beginUndoGrouping();
    for (const auto &place : selected)
        timeline.removeObject(place);
    if (undo) {
        undo->setActionName("Delete");
        undo->endUndoGrouping();
    }
    return true;
}

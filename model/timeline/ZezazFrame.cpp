/*
 * Forwards selection to the held placement; for any other object or none, reading gives false and
 * setting does nothing.
 */
#include "model/timeline/ZezazFrame.h"

#include "model/timeline/PlaceObject.h"

bool ZezazFrame::selected() const {
    auto *place = dynamic_cast<const PlaceObject *>(_object.get());
    return place && place->selected();
}

void ZezazFrame::setSelected(bool selected) {
    if (auto *place = dynamic_cast<PlaceObject *>(_object.get()))
        place->setSelected(selected);
}

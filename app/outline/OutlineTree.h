#pragma once

#include "app/outline/OutlineItem.h"

#include <memory>
#include <string>
#include <vector>

class ActionScript;
class DefineEditText;
class DefineText;
class PlaceObject;
class SWFMovie;
class SWFTag;
class SWFTimeline;
class ZezazFrame;

// The explorer's tree of one movie: "Movie Element(s)" holds the layers, key frames and contents of the main
// timeline, "Symbol Definition(s)" the same for every sprite and button the main timeline reaches. It is a
// snapshot, rebuilt and never updated in place.
class OutlineTree {
public:
    explicit OutlineTree(SWFMovie *movie);

    [[nodiscard]] SWFMovie *movie() const { return _movie; }
    [[nodiscard]] OutlineItem &movieElements() { return _movieElements; }
    [[nodiscard]] OutlineItem &symbolDefinitions() { return _symbolDefinitions; }

    // Both roots from the movie, as when the window loads.
    void build();
    // The movie elements anew, after a placement change; the definitions stay.
    void reloadMovieElements();

    // Fills the movie elements; answers the sprites and buttons the main timeline places.
    std::vector<int> addMovieElements();
    // Appends a definition item per reached timeline, breadth first; the list grows with what they place.
    std::vector<int> addSymbolDefinitions(std::vector<int> ids);
    // Appends one layer item per layer of the timeline (0: the movie); answers the sprites and buttons it places.
    std::vector<int> childrenItemsForTimeline(SWFTimeline *timeline, OutlineItem &parent);
    [[nodiscard]] static std::unique_ptr<OutlineItem> scriptItem(ActionScript *script, int character, int location);

    // The text item open for editing: it shows its plain text until the selection changes. A rebuild closes it,
    // so the slot never outlives its item.
    bool beginEditing(OutlineItem *item);
    void endEditing();
    [[nodiscard]] OutlineItem *editedItem() const { return _editedItem; }

private:
    void addFrameItems(OutlineItem &layerItem, const ZezazFrame &frame, bool isButton, std::vector<int> &ids);
    std::unique_ptr<OutlineItem> instanceItem(const PlaceObject *place, SWFTag *symbol, std::vector<int> &ids);
    std::unique_ptr<OutlineItem> editTextItem(const DefineEditText &text, const PlaceObject *place);
    std::unique_ptr<OutlineItem> staticTextItem(const DefineText &text);

    SWFMovie *_movie;
    OutlineItem _movieElements{"Movie Element(s)", OutlineItem::Group};
    OutlineItem _symbolDefinitions{"Symbol Definition(s)", OutlineItem::Group};
    OutlineItem *_editedItem = nullptr;
};

// The name of a layer by its depth, the special depths of sounds, frame actions and init actions named apart.
std::string layerNameForDepth(int depth);
// A text height in twips as the outline shows it: pixels with at most two fraction digits, no trailing zeros.
std::string textHeightString(int twips);

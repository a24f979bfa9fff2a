/*
 * Turns a movie's timelines into a tree of outline items with two roots. One walk,
 * childrenItemsForTimeline(), serves both: it makes the layer items, addFrameItems() hangs the key
 * frames under them, and instanceItem() describes each placed character while noting the IDs of
 * sprites and buttons. build() hands the IDs gathered from the main timeline to
 * addSymbolDefinitions(), which walks each listed symbol and extends the list as it goes. Text
 * items also carry an editable name, and at most one of them is open for editing; that slot is
 * closed before items are freed.
 */
#include "app/outline/OutlineTree.h"

#include "model/SWFMovie.h"
#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/DefineButton.h"
#include "model/shapes/DefineShape.h"
#include "model/sound/StartSound.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"
#include "model/timeline/ActionTag.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "model/timeline/RemoveObject.h"
#include "model/timeline/ZezazFrame.h"
#include "model/video/DefineVideoStream.h"
#include "platform/StringEncoding.h"
#include "script/actions/ActionScript.h"

#include <algorithm>

namespace {

constexpr const char *kButtonStateNames[] = {"UP", "OVER", "DOWN", "HIT"};

// The linear search keeps the order of first appearance, which becomes the order of the definition
// items. Refusing duplicates is also what lets the growing loop in addSymbolDefinitions() end when
// two sprites place each other.
void appendOnce(std::vector<int> &ids, int id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

std::string symbolName(const SWFTag *tag) {
    // A null tag is accepted: dynamic_cast of null gives null, so an ID without a definition
    // yields an empty name.
    const auto *symbol = dynamic_cast<const SWFSymbol *>(tag);
    return symbol ? symbol->name() : std::string();
}

int characterIdOf(const SWFTag *object) {
    if (const auto *place = dynamic_cast<const PlaceObject *>(object))
        return place->characterId();
    // Null and objects that are not placements end here; addFrameItems() reads -1 as nothing
    // placed.
    return -1;
}

// The instance name of a placement of version 2 or 3, when it has one.
const std::string *instanceNameOf(const PlaceObject *place) {
    if (!place || !place->isKindOfType(26) || !place->instanceName() || place->instanceName()->empty())
        return nullptr;
    // Points at the string inside the placement, so it is good only while the placement lives
    // unchanged.
    return &*place->instanceName();
}

// A symbol named "Sprite 4" placed as "home" reads "Sprite 4, <home>"; without an instance name it
// is just "Sprite 4".
std::string instanceItemName(const SWFSymbol &symbol, const PlaceObject *place) {
    const std::string *instance = instanceNameOf(place);
    return instance ? symbol.name() + ", <" + *instance + ">" : symbol.name();
}

// The characters of one static-text record in its font; none when a glyph has no code in the table.
std::optional<std::string> recordCharacters(const TextRecord &record, const DefineFont &font) {
    if (!font.codeTable())
        return std::nullopt;
    const auto &table = *font.codeTable();
    Bytes bytes;
    for (const auto &glyph : record.glyphEntries()) {
        // One index outside the table drops the whole record, not just the glyph, so no partial
        // text is shown.
        if (glyph.glyphIndex() >= table.size())
            return std::nullopt;
        int code = table[glyph.glyphIndex()];
        // Wide codes go in high byte first: 0x0416 becomes 04 16. Otherwise the low byte alone is
        // kept.
        if (font.fontFlagsWideCodes())
            bytes.push_back(static_cast<uint8_t>((code >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(code & 0xFF));
    }
    // Wide codes without a language are still 16-bit characters: read as ASCII their high bytes would be NULs.
    StringEncoding encoding = StringEncoding::ASCII;
    if (font.languageCode() != 0)
        encoding = StringEncoding::UTF16;
    else if (font.fontFlagsShiftJIS())
        encoding = StringEncoding::ShiftJIS;
    else if (font.fontFlagsWideCodes())
        encoding = StringEncoding::UTF16;
    return decodeString(bytes, encoding);
}

} // namespace

// The three special ranges adjoin and include both ends: 66048 is still an actions layer, 66049
// already one of init actions. Any other depth is shown by its number.
std::string layerNameForDepth(int depth) {
    if (depth >= 65025 && depth <= 65536)
        return "Sound Layer";
    if (depth >= 65537 && depth <= 66048)
        return "Actions Layer";
    if (depth >= 66049 && depth <= 66560)
        return "InitActions Layer";
    return "Layer " + std::to_string(depth);
}

std::string textHeightString(int twips) {
    // Hundredths of a pixel are whole numbers of twips times 5, so no rounding is needed.
    long long hundredths = static_cast<long long>(twips) * 5;
    // The sign is taken off first, because the division would lose it for small values: -10 twips
    // are -50 hundredths, whose whole part is 0, and the result must still be "-0.5".
    std::string sign = hundredths < 0 ? "-" : "";
    hundredths = hundredths < 0 ? -hundredths : hundredths;
    std::string out = sign + std::to_string(hundredths / 100);
    long long fraction = hundredths % 100;
    if (fraction == 0)
        return out;
    // A trailing zero is dropped: 250 twips give 1250 hundredths, fraction 50, and so "12.5".
    if (fraction % 10 == 0)
        return out + "." + std::to_string(fraction / 10);
    // A fraction below 10 needs its leading zero: 241 twips give 1205 hundredths, fraction 5, and
    // so "12.05", not "12.5".
    return out + "." + (fraction < 10 ? "0" : "") + std::to_string(fraction);
}

OutlineTree::OutlineTree(SWFMovie *movie) : _movie(movie) {}

void OutlineTree::build() {
    // Must come before the children are removed, since it still writes to the edited item.
    endEditing();
    _movieElements.removeAllChildren();
    _symbolDefinitions.removeAllChildren();
    // The inner call runs first: it fills the movie elements, and its answer is the starting list
    // for the definitions.
    addSymbolDefinitions(addMovieElements());
}

void OutlineTree::reloadMovieElements() {
    // The edited item may be among those freed; definitions are kept, but the slot is closed either way.
    endEditing();
    _movieElements.removeAllChildren();
    // The answered IDs are dropped here, so a sprite placed for the first time gets its definition
    // item at the next build().
    addMovieElements();
}

std::vector<int> OutlineTree::addMovieElements() {
    return childrenItemsForTimeline(_movie, _movieElements);
}

std::vector<int> OutlineTree::addSymbolDefinitions(std::vector<int> ids) {
    // Loops by index and reads the size anew each time, because ids grows inside the loop and
    // growing may move its storage. If the main timeline places 3 and 7, and 3 places 9, the list
    // becomes 3, 7, 9 and all three get an item.
    for (size_t i = 0; i < ids.size(); ++i) {
        SWFTag *symbol = _movie->definitionWithID(ids[i]);
        // Whatever is not a button counts as a movie clip, including an ID without a definition,
        // which then gets an empty name and no layers.
        int type =
            dynamic_cast<DefineButton *>(symbol) ? OutlineItem::ButtonDefinition : OutlineItem::MovieClipDefinition;
        auto item = std::make_unique<OutlineItem>(symbolName(symbol), type);
        for (int id : childrenItemsForTimeline(dynamic_cast<SWFTimeline *>(symbol), *item))
            appendOnce(ids, id);
        _symbolDefinitions.addChild(std::move(item));
    }
    return ids;
}

std::vector<int> OutlineTree::childrenItemsForTimeline(SWFTimeline *timeline, OutlineItem &parent) {
    std::vector<int> ids;
    // addSymbolDefinitions() passes null when a symbol is missing or is no timeline; the parent
    // then simply stays without layers.
    if (!timeline)
        return ids;
    // The frames of a button stand for its states, so addFrameItems() names them differently.
    bool isButton = dynamic_cast<DefineButton *>(timeline) != nullptr;
    for (ZezazLayer *layer : timeline->sortedLayers()) {
        auto layerItem = std::make_unique<OutlineItem>(layerNameForDepth(layer->depth()), OutlineItem::Layer);
        for (const auto &frame : layer->frames())
            addFrameItems(*layerItem, *frame, isButton, ids);
        parent.addChild(std::move(layerItem));
    }
    return ids;
}

// Adds a separate key frame item for each thing the frame holds: script, started sound, sound
// stream and placed character. A frame with a script and a placement therefore appears as two
// items of the same name.
void OutlineTree::addFrameItems(OutlineItem &layerItem, const ZezazFrame &frame, bool isButton, std::vector<int> &ids) {
    int n = frame.number();
    // Frame numbers count from 0 but are shown from 1. Frame 2 of a button is "DOWN", while frame
    // 2 of a sprite is "Frame 3"; the range test also keeps the index inside the four state names.
    std::string name = isButton && n >= 0 && n <= 3 ? kButtonStateNames[n] : "Frame " + std::to_string(n + 1);
    auto frameItem = [&](std::unique_ptr<OutlineItem> child) {
        auto item = std::make_unique<OutlineItem>(name, OutlineItem::KeyFrame);
        if (child)
            item->addChild(std::move(child));
        layerItem.addChild(std::move(item));
    };
    // The location n + 1 makes scriptItem() name the script by its frame, so the -1 given as
    // character is not used.
    if (const auto *actions = dynamic_cast<const ActionTag *>(frame.actions().get()))
        frameItem(scriptItem(actions->actionScript(), -1, n + 1));
    if (frame.startSound())
        frameItem(std::make_unique<OutlineItem>(symbolName(_movie->definitionWithID(frame.startSound()->soundId())),
                                                OutlineItem::Sound));
    if (frame.soundStreamHead())
        frameItem(std::make_unique<OutlineItem>("Stream Sound", OutlineItem::Sound));
    int character = characterIdOf(frame.object().get());
    if (character != -1) {
        // Not null at this point, since characterIdOf() answers something other than -1 for
        // placements alone. instanceItem() relies on that and uses it without a test.
        const auto *place = dynamic_cast<const PlaceObject *>(frame.object().get());
        SWFTag *symbol = _movie->definitionWithID(character);
        // An ID without a definition still leaves an empty key frame, so the placement shows in
        // its layer.
        frameItem(symbol ? instanceItem(place, symbol, ids) : nullptr);
    }
}

// Picks the item by the class of the placed symbol. Only buttons and sprites are added to ids,
// because they have timelines of their own to list among the definitions; the other kinds become a
// single item here.
std::unique_ptr<OutlineItem> OutlineTree::instanceItem(const PlaceObject *place, SWFTag *symbol,
                                                       std::vector<int> &ids) {
    int character = place->characterId();
    if (auto *button = dynamic_cast<DefineButton *>(symbol)) {
        appendOnce(ids, button->ID());
        auto item = std::make_unique<OutlineItem>(instanceItemName(*button, place), OutlineItem::ButtonInstance);
        // A button holds either a list of conditions, each with its own script, or one script.
        // Location 0 names every one of these items after the symbol, so the items of several
        // conditions share one name.
        if (button->hasActions()) {
            if (const auto *conditions = std::get_if<DefineButton::Conditions>(&button->actions()))
                for (const auto &condition : *conditions)
                    item->addChild(scriptItem(condition->actionScript().get(), character, 0));
            else if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&button->actions()))
                item->addChild(scriptItem(script->get(), character, 0));
        }
        return item;
    }
    if (auto *sprite = dynamic_cast<DefineSprite *>(symbol)) {
        appendOnce(ids, sprite->ID());
        auto item = std::make_unique<OutlineItem>(instanceItemName(*sprite, place), OutlineItem::MovieClipInstance);
        if (place->isKindOfType(26) && place->clipActions())
            item->addChild(scriptItem(place->clipActions().get(), character, 0));
        return item;
    }
    if (auto *shape = dynamic_cast<DefineShape *>(symbol))
        return std::make_unique<OutlineItem>(shape->name(), OutlineItem::GraphicInstance);
    if (auto *editText = dynamic_cast<DefineEditText *>(symbol))
        return editTextItem(*editText, place);
    if (auto *text = dynamic_cast<DefineText *>(symbol))
        return staticTextItem(*text);
    if (auto *video = dynamic_cast<DefineVideoStream *>(symbol))
        return std::make_unique<OutlineItem>(video->name(), OutlineItem::Video);
    return std::make_unique<OutlineItem>(symbolName(symbol), OutlineItem::OtherInstance);
}

// A location of 1 or more wins and the character is ignored: (-1, 3) gives "Actions for Frame 3",
// while (12, 0) gives "Actions for Symbol 12". A null script gives an item without lines.
std::unique_ptr<OutlineItem> OutlineTree::scriptItem(ActionScript *script, int character, int location) {
    std::string name = location >= 1 ? "Actions for Frame " + std::to_string(location)
                                     : "Actions for Symbol " + std::to_string(character);
    auto item = std::make_unique<OutlineItem>(name, OutlineItem::ActionList);
    if (script)
        for (const auto &line : script->scriptArray())
            item->addChild(std::make_unique<OutlineItem>(line, OutlineItem::Group));
    return item;
}

// Joins the parts that are present and ends with the font: text "Hello", variable "score",
// instance "box" and a height of 240 twips in a font named Sans read "Hello, (score), <box>,
// (Sans, 12)".
std::unique_ptr<OutlineItem> OutlineTree::editTextItem(const DefineEditText &text, const PlaceObject *place) {
    auto item = std::make_unique<OutlineItem>("", OutlineItem::Text);
    const auto *font =
        text.hasFont() ? dynamic_cast<const DefineFont *>(_movie->definitionWithID(text.fontID())) : nullptr;
    // Without a font there is neither an encoding to choose nor a name to show, so the item stays
    // blank and gets no editable name.
    if (!font)
        return item;
    StringEncoding encoding = StringEncoding::UTF8;
    if (font->type() == 10 || font->languageCode() == 0)
        encoding = font->fontFlagsShiftJIS() ? StringEncoding::ShiftJIS : StringEncoding::ASCII;
    std::string plain;
    if (text.initialText()) {
        // When the bytes do not fit the chosen encoding, the lossy decoding still gives something
        // to show.
        auto decoded = decodeString(*text.initialText(), encoding);
        plain = decoded ? *decoded : decodeUTF8Lossy(*text.initialText());
        if (text.html())
            plain = DefineEditText::parseHTML(plain);
    }
    std::string name;
    if (!plain.empty())
        name += plain + ", ";
    if (text.variableName() && !text.variableName()->empty())
        name += "(" + *text.variableName() + "), ";
    if (const std::string *instance = instanceNameOf(place))
        name += "<" + *instance + ">, ";
    name += "(" + font->fontName().value_or("") + ", " + textHeightString(text.fontHeight()) + ")";
    item = std::make_unique<OutlineItem>(name, OutlineItem::Text);
    // Only the text itself is offered for editing, without variable, instance or font.
    item->setEditableName(plain);
    return item;
}

// Builds two strings side by side: the name, where each record is followed by its font and height,
// and the editable text without them. Records "Hello" and "world" give the editable text "Hello
// world ".
std::unique_ptr<OutlineItem> OutlineTree::staticTextItem(const DefineText &text) {
    std::string name;
    std::string editable;
    // Both carry over between records: a record that sets no font goes on with the font and height
    // of the one before it.
    int fontID = 0;
    int height = 0;
    for (const auto &record : text.textRecords()) {
        if (record.styleFlagsHasFont()) {
            fontID = record.fontID();
            height = record.textHeight();
        }
        SWFTag *tag = _movie->definitionWithID(fontID);
        if (const auto *font = dynamic_cast<const DefineFont *>(tag)) {
            std::string characters = recordCharacters(record, *font).value_or("");
            if (!characters.empty()) {
                name += characters;
                editable += characters;
                // Keeps the words of neighbouring records apart without doubling a space that is
                // already there.
                if (characters.back() != ' ')
                    editable += ' ';
            }
            name += " (" + font->fontName().value_or("") + ", " + textHeightString(height) + ") ";
        } else if (const auto *symbol = dynamic_cast<const SWFSymbol *>(tag); symbol && symbol->isImported()) {
            // An imported symbol that is no font here has no code table to read characters from,
            // so only its identifier is shown, marked with a star.
            name += " (" + symbol->identifier().value_or("") + "*, " + textHeightString(height) + ") ";
        }
    }
    auto item = std::make_unique<OutlineItem>(name, OutlineItem::Text);
    item->setEditableName(editable);
    return item;
}

// Answers whether the item was opened. Null or an item of another type is refused before anything
// changes, so an edit already open stays open.
bool OutlineTree::beginEditing(OutlineItem *item) {
    if (!item || item->type() != OutlineItem::Text)
        return false;
    // Closes the previous item before the slot is overwritten; afterwards its pointer would be
    // lost and it would stay marked as editing. Opening the same item again also works, as it is
    // closed and then opened.
    endEditing();
    _editedItem = item;
    item->setEditing(true);
    return true;
}

// Does nothing when no item is open, so callers need not ask first.
void OutlineTree::endEditing() {
    if (_editedItem)
        _editedItem->setEditing(false);
    _editedItem = nullptr;
}

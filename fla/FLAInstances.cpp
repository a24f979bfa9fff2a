// Instance records of library items on frames, and the filter lists of version 8.
#include "fla/FLA.h"
#include "fla/GraphicSymbol.h"

#include "model/SWFMovie.h"
#include "model/TagCode.h"
#include "model/bitmaps/SWFImage.h"
#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/ButtonRecord.h"
#include "model/buttons/DefineButton.h"
#include "model/filters/Filter.h"
#include "model/filters/FilterList.h"
#include "model/timeline/DefineSprite.h"
#include "model/timeline/PlaceObject.h"
#include "platform/BezierPath.h"
#include "script/actions/ActionScript.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Writes the records that stand for bitmaps, sprites, buttons, graphic symbols and videos placed
// on frames. A record starts with the object version and the common fields of pivot, kind and
// matrix; what follows depends on the kind of object and on _version. Sprites, buttons and symbols
// get their pivot from contentPivot, which asks contentBounds to walk the definition and keeps the
// results in _contentBounds. Those three also write colour and library number through
// appendInstancePart, and sprites and buttons add the filter block. Fields have no names in the
// stream, so the order and width of the appends are the format itself.
constexpr int kNoPivot = static_cast<int>(0x80000000u);
// Nested sprites are followed this deep for their content; deeper ones add nothing.
constexpr int kMaxNesting = 64;

// The filter kinds the document has a record for.
constexpr int kDropShadow = 0, kBlur = 1, kGlow = 2, kBevel = 3, kGradientGlow = 4, kColorMatrix = 6,
              kGradientBevel = 7;

// Type 5 is the gap in the range 0 to 7. The two callers use this test to keep the marker, the
// count and the records in agreement.
bool hasRecordForm(int type) {
    return type == kDropShadow || type == kBlur || type == kGlow || type == kBevel || type == kGradientGlow ||
           type == kColorMatrix || type == kGradientBevel;
}

// A float to int as the matrix record converts: truncated, saturated to 32 bits, NaN as 0.
int saturated(double value) {
    // Only NaN differs from itself. It has to leave here, because clamp would pass it on and
    // casting NaN to int is undefined.
    if (!(value == value))
        return 0;
    // The clamp is done in double, before the cast, because casting a value outside the int range
    // is undefined. Both limits are exact in a double.
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

Rect mapped(const Rect &r, const std::optional<AffineTransform> &t) {
    if (!t)
        return r;
    // The corners are moved and boxed again, so the result stays upright: a 10 by 10 square turned
    // by 45 degrees gives a box about 14.1 wide.
    BezierPath outline = BezierPath::bezierPathWithRect(r);
    outline.transformUsingAffineTransform(*t);
    return outline.controlPointBounds();
}

// Writes eight 16-bit values, multiplier before offset, in the order alpha, red, green, blue, and
// then eight bytes whose form depends on whether there is an effect.
void appendColorTransform(const PlaceObject &place, Bytes &data) {
    const auto &ct = place.colorTransform();
    // Multipliers are in 256ths, so 1.0 becomes 256 and 0.5 becomes 128. Without a transform the
    // same scale gives the fixed 256 and 0 pairs.
    auto multiplier = [](float m) { return saturated(std::round(static_cast<double>(m) * 256.0)); };
    if (!ct) {
        for (int v : {256, 0, 256, 0, 256, 0, 256, 0})
            FLA::appendI16(v, data);
    } else {
        for (int v : {multiplier(ct->aMult()), ct->aAdd(), multiplier(ct->rMult()), ct->rAdd(), multiplier(ct->gMult()),
                      ct->gAdd(), multiplier(ct->bMult()), ct->bAdd()})
            FLA::appendI16(v, data);
    }
    // An identity transform takes the same closing bytes as an absent one. The bytes for a real
    // effect are fixed too, so its amounts stand only in the sixteen bytes above.
    if (!ct || ct->isIdentity())
        data.insert(data.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    else
        data.insert(data.end(), {0x03, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0xFF});
}

// Alpha goes last here, unlike the colour transform, which puts it first. An absent colour becomes
// four zero bytes.
void appendFilterColor(const std::optional<Color> &color, Bytes &data) {
    const Color c = color.value_or(Color{0, 0, 0, 0});
    for (float component : {c.red, c.green, c.blue, c.alpha}) {
        const float v = std::trunc(component * 255.0f);
        // Written as a negated test so that NaN ends at 0 together with negative values. Fractions
        // are cut, not rounded: 0.5 gives 127.5 and is stored as 127.
        data.push_back(!(v > 0) ? 0 : v >= 255 ? 255 : static_cast<uint8_t>(v));
    }
}

// Flags in filter records take four bytes, not one.
void appendFlag(bool flag, Bytes &data) {
    FLA::appendI32(flag ? 1 : 0, data);
}

// Strength is stored as a whole percentage: 1.5 becomes 150, and a fraction of a percent is cut
// off.
void appendStrength(float strength, Bytes &data) {
    FLA::appendI32(saturated(std::trunc(strength * 100.0f)), data);
}

// An absent result and an empty string differ for the caller: in version 6, appendCPicButton
// writes a script string whenever there is a value, even an empty one. A DefineButton2 gives a
// value in every case, a DefineButton only when it holds a script.
std::optional<std::string> buttonScript(const DefineButton &button) {
    if (button.type() == TagCode::DefineButton) {
        if (const auto *script = std::get_if<std::shared_ptr<ActionScript>>(&button.actions()); script && *script)
            return (*script)->script();
        return std::nullopt;
    }
    if (button.type() != TagCode::DefineButton2)
        return std::nullopt;
    // The scripts of the conditions are joined in list order with nothing put between them.
    std::string text;
    if (const auto *conditions = std::get_if<DefineButton::Conditions>(&button.actions()))
        for (const auto &condition : *conditions)
            if (condition && condition->actionScript())
                text += condition->actionScript()->script();
    return text;
}

} // namespace

// Placements of the older kind yield no name, which the callers write as an absent string.
std::optional<std::string> FLA::instanceName(const PlaceObject &place) {
    return place.isKindOfType(TagCode::PlaceObject2) ? place.instanceName() : std::nullopt;
}

// Shared start of the five picture records, to be called right after the four version bytes. An
// absent matrix is written as a default AffineTransform, so the field is there in either case.
void FLA::appendCommonFields(int pivotX, int pivotY, int kind, const std::optional<AffineTransform> &matrix,
                             Bytes &data) const {
    appendI32(pivotX, data);
    appendI32(pivotY, data);
    if (_version == 8)
        data.insert(data.end(), {0, 0});
    data.push_back(static_cast<uint8_t>(kind));
    appendMatrix(matrix.value_or(AffineTransform()), data);
}

// What a definition shows, from its content rather than from what the stage stored: the union of what a
// sprite places (nested sprites too), a button's up state, a definition's own bounds otherwise. The walks of
// sprites and buttons are kept: a complete one for any depth it fits below, and every one from the top.
FLA::ContentBounds FLA::contentBounds(const SWFTag *definition, std::set<const SWFTag *> &open, int depth) const {
    if (!definition)
        return {};
    // A definition already open contains itself, and one too deep is cut off. Both give an empty
    // result marked incomplete, because the answer depends on the path taken here and must not be
    // reused for other paths.
    if (depth > kMaxNesting || open.count(definition))
        return {Rect(), 0, false};
    const auto *sprite = dynamic_cast<const DefineSprite *>(definition);
    const auto *button = sprite ? nullptr : dynamic_cast<const DefineButton *>(definition);
    if (!sprite && !button) {
        if (const auto *symbol = dynamic_cast<const SWFSymbol *>(definition))
            return {symbol->bounds()};
        return {};
    }
    // True only for the outermost call. The same start meets the same cuts again, so even an
    // incomplete result may be kept for it.
    const bool top = depth == 0 && open.empty();
    // Below the top, a kept result counts only if its whole height still fits. One of height 10
    // met at depth 55 would reach 65, past the limit of 64, so it is walked again and cut as it
    // would be without the cache.
    if (auto it = _contentBounds.find(definition);
        it != _contentBounds.end() && ((it->second.complete && depth + it->second.height <= kMaxNesting) || top))
        return it->second;
    ContentBounds result;
    auto add = [&](const SWFTag *child, const std::optional<AffineTransform> &t) {
        const ContentBounds content = contentBounds(child, open, depth + 1);
        // The height is the longest chain of definitions below this one. The cache test above
        // needs it; a null child adds none.
        if (child)
            result.height = std::max(result.height, content.height + 1);
        // One cut anywhere below makes all the results above it incomplete.
        result.complete = result.complete && content.complete;
        // Child bounds are in the child's own space and must go through the placement's transform
        // before they can join the parent's.
        Rect r = mapped(content.bounds, t);
        if (!(r == Rect()))
            result.bounds = result.bounds.unionWith(r);
    };
    // The set holds just the path from the top to here, as the erase after the loops shows. A
    // sprite placed twice side by side is therefore measured twice, and only a real cycle is cut.
    open.insert(definition);
    if (sprite) {
        // Placements count whatever frame they are on, so the bounds cover the sprite's timeline
        // and not just its first frame.
        for (const auto &tag : sprite->tags())
            if (const auto *place = dynamic_cast<const PlaceObject *>(tag.get()); place && _movie)
                add(_movie->definitionWithID(place->characterId()), place->transform());
    } else {
        for (const auto &record : button->buttonRecords())
            if (record->isShownInState(0) && _movie)
                add(_movie->definitionWithID(record->characterId()), record->transform());
    }
    open.erase(definition);
    // Incomplete results from below the top are dropped, since another path to the same definition
    // could see more.
    if (result.complete || top)
        _contentBounds[definition] = result;
    return result;
}

// The pivot is half the content's size plus the placement's translation, times 20. Scale and
// rotation take no part. With width 101 and a translation of 10, x is 60.5 and gives 1210, or 1200
// with whole pixels.
std::pair<int, int> FLA::contentPivot(const SWFTag *definition, const PlaceObject &place, bool wholePixels) const {
    std::set<const SWFTag *> open;
    const Rect bounds = contentBounds(definition, open, 0).bounds;
    const AffineTransformStruct t = place.transform().value_or(AffineTransform()).transformStruct();
    const float x = bounds.size.width * 0.5f + t.tX;
    const float y = bounds.size.height * 0.5f + t.tY;
    // The fraction is cut before the multiplication. The product is formed in double and saturated
    // again, as 20 times a large int does not fit in 32 bits.
    if (wholePixels)
        return {saturated(static_cast<double>(saturated(x)) * 20), saturated(static_cast<double>(saturated(y)) * 20)};
    return {saturated(x * 20.0f), saturated(y * 20.0f)};
}

// Bitmaps have no pivot, colour or filters. They are numbered in the media library, not in the
// symbol library as the other items are, and get 0 when they are not in it.
void FLA::appendCPicBitmap(const SWFImage *image, const std::optional<AffineTransform> &transform, Bytes &data) {
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(kNoPivot, kNoPivot, _version == 6 ? 1 : 2, transform, data);
    appendI16(mediaNumber(image), data);
    if (_version >= 7)
        data.push_back(0);
}

// The type is 2 for sprites and 0 for buttons and graphic symbols. The item is looked up by
// address, so the caller must pass the very object that stands in the symbol library.
void FLA::appendInstancePart(int type, const SWFTag *item, const PlaceObject &place, Bytes &data) const {
    data.insert(data.end(), {0, 0, static_cast<uint8_t>(type), 0, 1});
    appendColorTransform(place, data);
    appendString(std::nullopt, StringEncoding::ASCII, data);
    appendI16(symbolNumber(item), data);
}

// Writes two zero bytes, a marker, the list if there is one, and the blend mode. Before version 8
// the block has no bytes at all, so filters just lead to a warning.
void FLA::appendFilterBlock(const PlaceObject &place, Bytes &data) {
    const FilterList *list = place.placeFlagHasFilterList() ? place.filterList().get() : nullptr;
    const bool any = list && list->numberOfFilters() > 0;
    if (_version != 8) {
        if (any)
            _warnings.addWarning("Filters were left out: documents before version 8 have none.");
        return;
    }
    data.insert(data.end(), {0, 0});
    // The first filter decides for the whole list. When the marker is 1, appendFilterList
    // therefore has at least one record to write.
    const bool written = any && hasRecordForm((*list->filters())[0]->type());
    if (any && !written)
        _warnings.addWarning("Filter lists that begin with a convolution filter were left out.");
    data.push_back(written ? 1 : 0);
    if (written)
        appendFilterList(*list, data);
    // The blend mode follows the marker whether or not a list was written.
    data.push_back(static_cast<uint8_t>(place.blendMode()));
}

// The filters are gathered before anything is written, because the count stands in front of the
// records and has to match them.
void FLA::appendFilterList(const FilterList &list, Bytes &data) {
    std::vector<const Filter *> filters;
    if (list.filters())
        for (const auto &filter : *list.filters())
            if (filter && hasRecordForm(filter->type()))
                filters.push_back(filter.get());
    if (filters.size() != list.numberOfFilters())
        _warnings.addWarning("Convolution filters were left out: the document has no form for them.");
    appendI32(static_cast<int>(filters.size()), data);
    for (const Filter *filter : filters) {
        data.push_back(static_cast<uint8_t>(filter->type()));
        // These casts ask what a filter can supply. Where a cast gives null, the fields below take
        // fixed values, so that the record keeps its layout.
        const auto *blur = dynamic_cast<const BlurFilter *>(filter);
        const auto *glow = dynamic_cast<const GlowFilter *>(filter);
        const auto *shadow = dynamic_cast<const DropShadowFilter *>(filter);
        const auto *bevel = dynamic_cast<const BevelFilter *>(filter);
        const auto *gradient = dynamic_cast<const GradientFilter *>(filter);
        const int type = filter->type();
        // This short record has a fixed length and ends here; the colour, distance and strength
        // fields below do not belong to it.
        if (type == kColorMatrix || !blur) {
            data.insert(data.end(), {0x01, 0x01, 0x01, 0x00, 0x00, 0x00});
            for (int i = 0; i < 4; i++)
                appendFixed32(0.0f, data);
            continue;
        }
        // The opening bytes differ in number as well as in value: two, four or three, by type.
        // Blur, glow and bevel share the last form.
        if (type == kDropShadow)
            data.insert(data.end(), {0x04, 0x01});
        else if (type == kGradientBevel)
            data.insert(data.end(), {0x01, 0x01, 0x04, 0x01});
        else if (type == kGradientGlow)
            data.insert(data.end(), {0x01, 0x04, 0x01});
        else
            data.insert(data.end(), {0x03, 0x04, 0x01});
        data.insert(data.end(), {0x01, 0x00, 0x00, 0x00});
        // The order of the tests matters for a filter that matches more than one class: gradient
        // goes before bevel, and bevel before glow. A plain blur gets four 0xFF bytes.
        if (gradient)
            data.insert(data.end(), {0, 0, 0, 0xFF});
        else if (bevel)
            appendFilterColor(bevel->highlightColor(), data);
        else if (glow)
            appendFilterColor(glow->color(), data);
        else
            data.insert(data.end(), {0xFF, 0xFF, 0xFF, 0xFF});
        // A glow takes the fixed distance even if its class also offers a shadow's distance.
        appendFixed32(shadow && type != kGlow ? shadow->distance() : 5.0f, data);
        appendFixed32(blur->blurX(), data);
        appendFixed32(blur->blurY(), data);
        appendLittleEndian32(shadow ? shadow->angle() : 0.0f, data);
        appendFlag(glow && glow->innerMode(), data);
        appendFlag(glow && glow->knockout(), data);
        appendI32(blur->passes(), data);
        // A filter without a strength of its own gets 100, the value that a strength of 1.0 gives.
        if (glow)
            appendStrength(glow->strength(), data);
        else
            appendI32(100, data);
        data.insert(data.end(), {0, 0, 0, 0});
        if (gradient) {
            // The shorter list sets the count, so three colours with two ratios give two entries
            // and neither list is read past its end.
            const auto count = std::min(gradient->gradientColors().size(), gradient->gradientRatios().size());
            appendI32(static_cast<int>(count), data);
            appendFlag(gradient->onTop(), data);
            data.insert(data.end(), {0, 0, 0, 0});
            for (size_t i = 0; i < count; i++) {
                appendI32(gradient->gradientRatios()[i], data);
                appendFilterColor(gradient->gradientColors()[i], data);
            }
        } else if (bevel) {
            // A bevel has two colours: the highlight went into the common part, the other one
            // follows here.
            appendFilterColor(bevel->color(), data);
            appendFlag(bevel->onTop(), data);
        }
    }
}

void FLA::appendCPicSprite(const SWFTag *sprite, const PlaceObject &place, Bytes &data) {
    // Sprites and buttons use the exact pivot, graphic symbols the one in whole pixels.
    const auto [pivotX, pivotY] = contentPivot(sprite, place, false);
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(pivotX, pivotY, _version == 6 ? 10 : _version == 7 ? 14 : 19, place.transform(), data);
    appendInstancePart(2, sprite, place, data);
    if (_version >= 7)
        data.insert(data.end(), {0, 0, 0});
    appendFilterBlock(place, data);
    ActionScript *clip = place.isKindOfType(TagCode::PlaceObject2) ? place.clipActions().get() : nullptr;
    const uint8_t y = _version == 6 ? 1 : 4;
    // The last byte tells whether a script string follows: 2 stands only for version 6 without
    // clip actions, the one case where the code below writes no string. Both conditions must
    // change together.
    data.insert(data.end(), {0, 0, static_cast<uint8_t>(_version == 6 ? 6 : 8), y, 0, 0, 0,
                             static_cast<uint8_t>(_version >= 7 || clip ? 1 : 2)});
    data.insert(data.end(), 3 + 4 + 4, 0);
    // From version 7 on the string field is there even without a script; version 6 leaves it out
    // altogether. The encoding changes with the version too.
    if (_version >= 7)
        appendString(clip ? std::optional(clip->script()) : std::nullopt, StringEncoding::ASCII, data);
    else if (clip)
        appendString(clip->script(), StringEncoding::MacRoman, data);
    appendString(instanceName(place), StringEncoding::ASCII, data);
    data.insert(data.end(), {2, 0, 0, 0, 0});
    data.insert(data.end(), {static_cast<uint8_t>(_version >= 7 ? 1 : 0), 0, 0, 0});
    data.insert(data.end(), {0, 0, 0, 0, 1, 0, 0, 0});
    if (_version >= 7) {
        data.insert(data.end(), {1, 0, 0, 0, 0});
        appendString(std::nullopt, StringEncoding::ASCII, data);
    }
}

void FLA::appendCPicButton(const DefineButton &button, const PlaceObject &place, Bytes &data) {
    const auto [pivotX, pivotY] = contentPivot(&button, place, false);
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(pivotX, pivotY, _version == 6 ? 10 : _version == 7 ? 14 : 19, place.transform(), data);
    appendInstancePart(0, &button, place, data);
    if (_version >= 7)
        data.insert(data.end(), {0, 0, 0});
    appendFilterBlock(place, data);
    // The script comes from the button's definition, not from the placement as it does for a
    // sprite, so all instances of a button carry the same one.
    const std::optional<std::string> script = buttonScript(button);
    // As for sprites, the last byte must agree with the string written below: 1 if one follows, 2
    // if not.
    data.insert(data.end(),
                {0, 0, static_cast<uint8_t>(_version == 6 ? 8 : 11), static_cast<uint8_t>(_version == 6 ? 1 : 4), 0, 0,
                 0, static_cast<uint8_t>(_version >= 7 || script ? 1 : 2)});
    data.insert(data.end(), 11, 0);
    if (_version >= 7)
        appendString(script, StringEncoding::UTF16, data);
    else if (script)
        appendString(script, StringEncoding::MacRoman, data);
    data.push_back(0);
    appendString(instanceName(place), StringEncoding::ASCII, data);
    data.insert(data.end(), 4, 0);
}

void FLA::appendCPicSymbol(const GraphicSymbol &symbol, const PlaceObject &place, Bytes &data) {
    // The pivot is measured on the wrapped content, but the library number below is that of the
    // wrapper, because the wrapper is what the symbol library holds.
    const auto [pivotX, pivotY] = contentPivot(symbol.symbol().get(), place, true);
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(pivotX, pivotY, _version == 6 ? 10 : _version == 7 ? 14 : 19, place.transform(), data);
    appendInstancePart(0, &symbol, place, data);
    // Graphic symbols go without filter block, script and instance name; fixed bytes take up the
    // rest of the record.
    data.insert(data.end(), {0, 0});
    if (_version >= 7)
        data.insert(data.end(), {0, 0, 0});
    if (_version == 8)
        data.insert(data.end(), {0, 1, 0, 0});
}

void FLA::appendCPicVideo(const PlaceObject &place, Bytes &data) {
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(kNoPivot, kNoPivot, 0, place.transform(), data);
    data.insert(data.end(), {1, 0});
}

void FLA::appendCPicVideoStream(const PlaceObject &place, Bytes &data) {
    data.insert(data.end(), {objectVersion(), 0, 0, 0});
    appendCommonFields(kNoPivot, kNoPivot, _version == 6 ? 3 : 4, place.transform(), data);
    // From here on the record is the same for all streams; what varies is the version, the kind
    // and the matrix above.
    for (int v : {0, 6400, 0, 4800})
        appendI32(v, data);
    data.push_back(0);
    appendString(std::nullopt, StringEncoding::ASCII, data);
    appendString(std::nullopt, StringEncoding::ASCII, data);
    data.insert(data.end(), {1, 0, 0, 0, 1, 0});
}

#pragma once

#include "model/SWFTag.h"
#include "model/filters/FilterList.h"
#include "model/io/SWFColorTransform.h"
#include "platform/AffineTransform.h"
#include "platform/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionScript;

// One placement of any version: PlaceObject (4), PlaceObject2 (26) or PlaceObject3 (70). The presence flags
// are those of the file and are not kept in step with the fields: callers set both.
class PlaceObject : public CopyableTag<PlaceObject, SWFTag> {
public:
    // The clip event whose record carries a key code before its actions.
    static constexpr uint32_t KeyPressEvent = 0x20000;

    // A placement made in code: every field zero or absent, character ID 0.
    PlaceObject(int type, int version);
    // A placement parsed from its body: character ID -1 unless the body names one.
    PlaceObject(int type, int version, SWFData &data);
    ~PlaceObject() override;

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;
    // The body for a file of the given version: the clip actions in that version's layout (event flags are 16 bits
    // up to version 5 and 32 bits from 6), the rest as dataRepresentation gives it.
    [[nodiscard]] Bytes dataRepresentationForVersion(int fileVersion) const;
    [[nodiscard]] bool isKindOfType(int type) const override;

    [[nodiscard]] const Rect &bounds() const { return _bounds; }
    void setBounds(const Rect &r) { _bounds = r; }
    [[nodiscard]] bool selected() const { return _selected; }
    void setSelected(bool s) { _selected = s; }
    [[nodiscard]] int characterId() const { return _characterId; }
    void setCharacterID(int id) { _characterId = id; }
    [[nodiscard]] int depth() const { return _depth; }
    void setDepth(int d) { _depth = d; }
    [[nodiscard]] const std::optional<AffineTransform> &transform() const { return _transform; }
    void setTransform(std::optional<AffineTransform> t) { _transform = t; }
    [[nodiscard]] const std::optional<SWFColorTransform> &colorTransform() const { return _colorTransform; }
    void setColorTransform(std::optional<SWFColorTransform> t) { _colorTransform = t; }

    [[nodiscard]] bool placeFlagHasClipActions() const { return _placeFlagHasClipActions; }
    void setPlaceFlagHasClipActions(bool f) { _placeFlagHasClipActions = f; }
    [[nodiscard]] bool placeFlagHasClipDepth() const { return _placeFlagHasClipDepth; }
    void setPlaceFlagHasClipDepth(bool f) { _placeFlagHasClipDepth = f; }
    [[nodiscard]] bool placeFlagHasName() const { return _placeFlagHasName; }
    void setPlaceFlagHasName(bool f) { _placeFlagHasName = f; }
    [[nodiscard]] bool placeFlagHasRatio() const { return _placeFlagHasRatio; }
    void setPlaceFlagHasRatio(bool f) { _placeFlagHasRatio = f; }
    [[nodiscard]] bool placeFlagHasColorTransform() const { return _placeFlagHasColorTransform; }
    void setPlaceFlagHasColorTransform(bool f) { _placeFlagHasColorTransform = f; }
    [[nodiscard]] bool placeFlagHasMatrix() const { return _placeFlagHasMatrix; }
    void setPlaceFlagHasMatrix(bool f) { _placeFlagHasMatrix = f; }
    [[nodiscard]] bool placeFlagHasCharacter() const { return _placeFlagHasCharacter; }
    void setPlaceFlagHasCharacter(bool f) { _placeFlagHasCharacter = f; }
    [[nodiscard]] bool placeFlagMove() const { return _placeFlagMove; }
    void setPlaceFlagMove(bool f) { _placeFlagMove = f; }

    [[nodiscard]] int ratio() const { return _ratio; }
    void setRatio(int r) { _ratio = r; }
    [[nodiscard]] int clipDepth() const { return _clipDepth; }
    void setClipDepth(int d) { _clipDepth = d; }
    [[nodiscard]] const std::optional<std::string> &instanceName() const { return _instanceName; }
    void setInstanceName(std::optional<std::string> name);
    [[nodiscard]] uint32_t allEventFlags() const { return _allEventFlags; }
    [[nodiscard]] const std::shared_ptr<ActionScript> &clipActions() const { return _clipActions; }
    void setClipActions(std::shared_ptr<ActionScript> actions) { _clipActions = std::move(actions); }

    [[nodiscard]] bool placeFlagHasCacheAsBitmap() const { return _placeFlagHasCacheAsBitmap; }
    void setPlaceFlagHasCacheAsBitmap(bool f) { _placeFlagHasCacheAsBitmap = f; }
    [[nodiscard]] bool placeFlagHasBlendMode() const { return _placeFlagHasBlendMode; }
    void setPlaceFlagHasBlendMode(bool f) { _placeFlagHasBlendMode = f; }
    [[nodiscard]] bool placeFlagHasFilterList() const { return _placeFlagHasFilterList; }
    void setPlaceFlagHasFilterList(bool f) { _placeFlagHasFilterList = f; }
    [[nodiscard]] int blendMode() const { return _blendMode; }
    void setBlendMode(int m) { _blendMode = m; }
    [[nodiscard]] const std::shared_ptr<FilterList> &filterList() const { return _filterList; }
    void setFilterList(std::shared_ptr<FilterList> list) { _filterList = std::move(list); }

    // The further PlaceObject3 fields, read and written back as they are.
    [[nodiscard]] bool placeFlagOpaqueBackground() const { return _placeFlagOpaqueBackground; }
    void setPlaceFlagOpaqueBackground(bool f) { _placeFlagOpaqueBackground = f; }
    [[nodiscard]] bool placeFlagHasVisible() const { return _placeFlagHasVisible; }
    void setPlaceFlagHasVisible(bool f) { _placeFlagHasVisible = f; }
    [[nodiscard]] bool placeFlagHasImage() const { return _placeFlagHasImage; }
    void setPlaceFlagHasImage(bool f) { _placeFlagHasImage = f; }
    [[nodiscard]] bool placeFlagHasClassName() const { return _placeFlagHasClassName; }
    void setPlaceFlagHasClassName(bool f) { _placeFlagHasClassName = f; }
    [[nodiscard]] const std::optional<std::string> &className() const { return _className; }
    void setClassName(std::optional<std::string> name) { _className = std::move(name); }
    // The cache-as-bitmap byte; none when the flag is set but the body ended before it.
    [[nodiscard]] std::optional<int> bitmapCache() const { return _bitmapCache; }
    void setBitmapCache(std::optional<int> v) { _bitmapCache = v; }
    [[nodiscard]] int visible() const { return _visible; }
    void setVisible(int v) { _visible = v; }
    [[nodiscard]] const Color &backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const Color &c) { _backgroundColor = c; }

private:
    // One clip-action record as read: its events, the key of a key press (0 without) and its actions.
    struct ClipActionRecord {
        uint32_t eventFlags;
        int keyCode;
        SWFData actions;
    };

    void loadClipActions(SWFData &data);
    [[nodiscard]] Bytes clipActionsForVersion(int fileVersion) const;
    [[nodiscard]] Bytes encodedBody(int fileVersion) const;

    Rect _bounds;
    bool _selected = false;
    int32_t _characterId = 0;
    int32_t _depth = 0;
    std::optional<AffineTransform> _transform;
    std::optional<SWFColorTransform> _colorTransform;
    bool _placeFlagHasClipActions = false;
    bool _placeFlagHasClipDepth = false;
    bool _placeFlagHasName = false;
    bool _placeFlagHasRatio = false;
    bool _placeFlagHasColorTransform = false;
    bool _placeFlagHasMatrix = false;
    bool _placeFlagHasCharacter = false;
    bool _placeFlagMove = false;
    int32_t _ratio = 0;
    int32_t _clipDepth = 0;
    std::optional<std::string> _instanceName;
    // The name's bytes when they did not decode, so that they are written back as read.
    std::optional<Bytes> _undecodedName;
    uint32_t _allEventFlags = 0;
    std::shared_ptr<ActionScript> _clipActions;
    // The clip-action block as read and its records, for writing it in another version's layout.
    std::optional<SWFData> _clipActionBlock;
    int32_t _clipActionsReserved = 0;
    std::vector<ClipActionRecord> _clipActionRecords;
    bool _clipActionsReadWhole = true;
    // A placement whose clip actions did not read whole keeps its body as read, and writes it while what it would
    // write otherwise is what it would have written right after the read, that is while nobody edits it.
    std::optional<SWFData> _bodyAsRead;
    Bytes _encodedWhenRead;
    bool _placeFlagHasCacheAsBitmap = false;
    bool _placeFlagHasBlendMode = false;
    bool _placeFlagHasFilterList = false;
    int32_t _blendMode = 0;
    std::shared_ptr<FilterList> _filterList;
    bool _placeFlagOpaqueBackground = false;
    bool _placeFlagHasVisible = false;
    bool _placeFlagHasImage = false;
    bool _placeFlagHasClassName = false;
    std::optional<std::string> _className;
    std::optional<int> _bitmapCache;
    int32_t _visible = 0;
    Color _backgroundColor;
};

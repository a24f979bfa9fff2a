#pragma once

#include "model/SWFTag.h"
#include "model/TagCode.h"

// One removal: RemoveObject (5) names character and depth, RemoveObject2 (28) only the depth. Every removal
// answers -1 as its character, which is how display lists and the stage pass over it.
class RemoveObject : public CopyableTag<RemoveObject, SWFTag> {
public:
    RemoveObject(int type, int version) : CopyableTag(type, version) {}
    RemoveObject(int type, int version, SWFData &data);
    // The placeholder of a key frame that shows nothing.
    static std::shared_ptr<RemoveObject> emptyRemoval() {
        return std::make_shared<RemoveObject>(TagCode::RemoveObject2, 6);
    }

    void loadDataRepresentation(SWFData &data) override;
    void parseRemoveObject2(SWFData &data) { _depth = data.readUI16(); }
    [[nodiscard]] Bytes dataRepresentation() const override;
    [[nodiscard]] bool isKindOfType(int type) const override;

    [[nodiscard]] int characterId() const { return -1; }
    [[nodiscard]] int depth() const { return _depth; }
    void setDepth(int d) { _depth = d; }

private:
    int32_t _characterId = 0;
    int32_t _depth = 0;
};

#pragma once

#include "model/buttons/ButtonCondAction.h"
#include "model/buttons/ButtonRecord.h"
#include "model/timeline/SWFTimeline.h"

#include <memory>
#include <utility>
#include <variant>
#include <vector>

class ActionScript;

// A button definition (codes 7 and 34): a timeline of four frames, Up, Over, Down and Hit, built from its
// records, and its actions, decompiled when read.
class DefineButton : public SWFTimeline {
public:
    using Records = std::vector<std::unique_ptr<ButtonRecord>>;
    using Conditions = std::vector<std::unique_ptr<ButtonCondAction>>;
    // Code 7: one action list or none; code 34: the conditions in file order, or none when there are none.
    using Actions = std::variant<std::monostate, std::shared_ptr<ActionScript>, Conditions>;

    static constexpr int ReleaseCondition = 8;

    DefineButton(int type, int version, SWFData &data, SWFTimeline *timeline);
    ~DefineButton() override;

    void loadDataRepresentation(SWFData &data) override;
    [[nodiscard]] Bytes dataRepresentation() const override;
    // Turns the records into layers with a key frame wherever a record starts or stops being shown.
    void setLayers();

    [[nodiscard]] const Records &buttonRecords() const { return _characters; }
    Records &buttonRecords() { return _characters; }
    [[nodiscard]] const Actions &actions() const { return _actions; }
    void setActions(Actions actions) { _actions = std::move(actions); }
    // The actions, moved out: the button is left without any.
    Actions takeActions() { return std::exchange(_actions, Actions()); }
    [[nodiscard]] bool hasActions() const;
    [[nodiscard]] bool trackAsMenu() const { return _trackAsMenu; }
    void setTrackAsMenu(bool v) { _trackAsMenu = v; }
    // As read; the writer computes its own.
    [[nodiscard]] int actionOffset() const { return _actionOffset; }

    // The stored rectangle: a button's drawn bounds are given to it, not computed from placements.
    [[nodiscard]] Rect bounds() const override { return SWFSymbol::bounds(); }
    [[nodiscard]] std::string icon() const override { return "button.tif"; }
    void appendActionTagsToParent(Tags &out, const std::shared_ptr<SWFTag> &self) const override;

private:
    Records _characters;
    Actions _actions;
    bool _trackAsMenu = false;
    int32_t _actionOffset = 0;
};

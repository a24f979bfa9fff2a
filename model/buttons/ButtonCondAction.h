#pragma once

#include "model/io/SWFData.h"
#include "model/io/SWFMutableData.h"

#include <cstdint>
#include <memory>

class ActionScript;

// Reads a button's action list from the cursor up to its end record, opens the handler header for the
// condition bits and decompiles it. The list writes back exactly the bytes its read took, wherever its end record
// stands, so branches keep their targets even where the reader passed over records.
std::shared_ptr<ActionScript> readButtonActions(int version, SWFData &data, int conditions);

// One condition of a code-34 button: the events and key that trigger it, and its own action list.
class ButtonCondAction {
public:
    // Reads the condition at the cursor of the button's body.
    ButtonCondAction(int zezazVersion, SWFData &data);
    ~ButtonCondAction();

    void loadDataRepresentation(SWFData &data);
    // CondActionSize is computed from what is written: 0 for the last condition, else this condition's length.
    void writeDataRepresentation(SWFMutableData &out, bool last) const;
    [[nodiscard]] Bytes dataRepresentation(bool last) const;

    // As read; it only tells the reader whether another condition follows.
    [[nodiscard]] uint32_t condActionSize() const { return _condActionSize; }
    // The low byte holds the mouse transitions, bit 8 OverDownToIdle, bits 9 to 15 the key code.
    [[nodiscard]] int conditions() const { return _conditions; }
    void setConditions(int conditions) { _conditions = conditions; }
    [[nodiscard]] int keyCode() const { return (_conditions >> 9) & 0x7F; }
    [[nodiscard]] const std::shared_ptr<ActionScript> &actionScript() const { return _actionScript; }
    void setActionScript(std::shared_ptr<ActionScript> script) { _actionScript = std::move(script); }

private:
    int32_t _zezazVersion;
    uint32_t _condActionSize = 0;
    int32_t _conditions = 0;
    std::shared_ptr<ActionScript> _actionScript;
};

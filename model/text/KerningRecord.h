/*
 * Holds a kerning pair as a plain value, filled from font data or through setters and turned back
 * into bytes on request. The code width given at loading is remembered and decides the size of
 * each code on writing; no setter changes it.
 */
#pragma once

#include "model/io/SWFData.h"
#include "platform/Bytes.h"

#include <ostream>

// One kerning pair of a font with layout: two character codes and the adjustment between them.
class KerningRecord {
public:
    KerningRecord() = default;
    KerningRecord(SWFData &data, bool wideCodes);

    void loadDataRepresentation(SWFData &data, bool wideCodes);
    [[nodiscard]] Bytes dataRepresentation() const;

    [[nodiscard]] bool wideCodes() const { return _wideCodes; }
    [[nodiscard]] int fontKerningCode1() const { return _fontKerningCode1; }
    void setFontKerningCode1(int v) { _fontKerningCode1 = v; }
    [[nodiscard]] int fontKerningCode2() const { return _fontKerningCode2; }
    void setFontKerningCode2(int v) { _fontKerningCode2 = v; }
    [[nodiscard]] int fontKerningAdjustment() const { return _fontKerningAdjustment; }
    void setFontKerningAdjustment(int v) { _fontKerningAdjustment = v; }

    // The width counts too: a wide and a narrow record with equal codes and adjustment are
    // unequal.
    friend bool operator==(const KerningRecord &, const KerningRecord &) = default;

private:
    // A record filled through setters alone stays narrow and writes one byte per code.
    bool _wideCodes = false;
    int _fontKerningCode1 = 0;
    int _fontKerningCode2 = 0;
    int _fontKerningAdjustment = 0;
};

inline std::ostream &operator<<(std::ostream &os, const KerningRecord &r) {
    return os << "KerningRecord(" << r.fontKerningCode1() << ", " << r.fontKerningCode2() << ", "
              << r.fontKerningAdjustment() << (r.wideCodes() ? ", wide" : "") << ")";
}

#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

// Whether the font's letters, digits, space and punctuation all advance by the same width: what a reader of
// indented source needs, whatever the font database says of the family.
[[nodiscard]] bool hasEqualWidthGlyphs(const QFont &font);

// The family to show source in: the first choice when its glyphs are of equal width, else the first of the
// candidates whose glyphs are, else the first choice after all.
[[nodiscard]] QString fixedPitchFamily(const QString &firstChoice, const QStringList &candidates,
                                       const std::function<bool(const QString &family)> &equalWidths);

// A fixed-pitch font of the size on every machine: the system's fixed font, or a family that is truly fixed-pitch
// when that one resolves to a font whose glyphs differ in width.
[[nodiscard]] QFont fixedPitchFont(int pointSize);

/*
 * Finds a font whose sampled characters are equally wide. fixedPitchFont() begins with the
 * system's fixed font and lets fixedPitchFamily() measure it and then the installed families,
 * until one passes.
 */
#include "app/panels/FixedPitchFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace {

QFont styledFont(const QString &family, int pointSize) {
    QFont font(family, pointSize);
    // Asks fontconfig for a monospaced match where the family itself is missing.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace

// Compares narrow and wide characters exactly against "M"; a font that measures everything as 0 is
// refused.
bool hasEqualWidthGlyphs(const QFont &font) {
    QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('M'));
    for (QChar c : QStringLiteral("il.W0 _{;"))
        if (metrics.horizontalAdvance(c) != width)
            return false;
    return width > 0;
}

QString fixedPitchFamily(const QString &firstChoice, const QStringList &candidates,
                         const std::function<bool(const QString &family)> &equalWidths) {
    if (equalWidths(firstChoice))
        return firstChoice;
    for (const QString &family : candidates)
        if (family != firstChoice && equalWidths(family))
            return family;
    // When no family passes, the first choice is answered after all, so callers must not count on
    // equal widths.
    return firstChoice;
}

QFont fixedPitchFont(int pointSize) {
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFontInfo tells the family really used, which may differ from the one asked for.
    const QString first = QFontInfo(styledFont(system.family(), pointSize)).family();
    // The families the database marks fixed-pitch are tried first; a family it does not mark may still be.
    QStringList marked, others;
    for (const QString &family : QFontDatabase::families())
        (QFontDatabase::isFixedPitch(family) ? marked : others).push_back(family);
    const QString family = fixedPitchFamily(first, marked + others, [pointSize](const QString &f) {
        return hasEqualWidthGlyphs(styledFont(f, pointSize));
    });
    return styledFont(family, pointSize);
}

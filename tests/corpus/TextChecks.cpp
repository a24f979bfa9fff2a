// The fonts and texts of each loaded movie.
#include "corpus/CorpusSweep.h"
#include "model/text/DefineEditText.h"
#include "model/text/DefineFont.h"
#include "model/text/DefineText.h"

#include <gtest/gtest.h>

namespace {

// Each glyph of a font has its paths built, and every glyph a static text shows is one of its font's.
CORPUS_CHECK(FontsBuildEveryGlyph, "players/avm1/issue_3522/test.swf") {
    int read = 0;
    for (const auto &font : movie.objectsOf<DefineFont>()) {
        ++read;
        for (size_t i = 0; i < font->glyphShapeTable().size(); ++i)
            EXPECT_TRUE(font->glyphShapeTable()[i]->paths()) << "font " << font->ID() << " glyph " << i;
    }
    for (const auto &text : movie.objectsOf<DefineText>()) {
        ++read;
        for (const TextRecord &r : text->textRecords()) {
            auto *font =
                movie.movie ? dynamic_cast<const DefineFont *>(movie.movie->symbolWithID(r.fontID())) : nullptr;
            if (!font)
                continue;
            for (const GlyphEntry &g : r.glyphEntries())
                EXPECT_LT(g.glyphIndex(), font->glyphShapeTable().size())
                    << "text " << text->ID() << " of font " << font->ID();
        }
    }
    return read;
}

// What an edit text writes reads back to the same body and the same names and text.
CORPUS_CHECK(EditTextsWriteWhatTheyRead, "players/visual/edittext/edittext_bounds_vs_position/test.swf") {
    int fields = 0;
    for (const auto &field : movie.objectsOf<DefineEditText>()) {
        SCOPED_TRACE("edit text " + std::to_string(field->ID()));
        ++fields;
        Bytes written = field->dataRepresentation();
        SWFData data(written);
        DefineEditText again(37, field->version(), data);
        EXPECT_TRUE(again.dataRepresentation() == written);
        EXPECT_EQ(again.variableName(), field->variableName());
        EXPECT_EQ(again.initialText(), field->initialText());
        EXPECT_EQ(again.fontClass(), field->fontClass());
    }
    return fields;
}

} // namespace

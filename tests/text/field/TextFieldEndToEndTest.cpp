// End to end: HTML read into a field that embeds DejaVu Sans (a DefineFont3
// tag the build writes with FreeType), its lines, character positions and
// metrics, and the HTML written back.
#include <gtest/gtest.h>

#include <string>

#include "content/FontCharacter.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using TextFieldEndToEndTest = TextFieldTest;

TEST_F(TextFieldEndToEndTest, HtmlInADejaVuFieldLaysOutAndWritesBack) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        FontCharacter* font = defineFont(movie, dejaVuSansTag(), kDejaVuFace);
        ASSERT_NE(font, nullptr);
        RichEdit* field = makeField(player, movie,
                                    {.face = kDejaVuFace,
                                     .flags = RichEdit::kWordWrap | RichEdit::kMultiline,
                                     .view = {kViewLeft, kViewLeft + 4000, kViewTop, kViewTop + 1000}});
        ASSERT_TRUE(field->usesEmbeddedFonts());
        const char* html =
            "<p align=\"center\">Tiles slide and merge</p>"
            "<p>Reach <b>2048</b> to win the game, or keep going for a better score.</p>";
        ASSERT_EQ(field->setText(html, true), 1);

        // The second paragraph wraps inside the 200-pixel view.
        ASSERT_GE(field->lineCount(), 4);
        EXPECT_TRUE(field->line(0).endsWithBreak());
        for (int32_t line = 0; line < field->lineCount(); line++) {
            int32_t end;
            const int32_t start = field->charX(line, 0, false, &end);
            EXPECT_LE(end, kViewLeft + 4000 + 1) << "line " << line << " fits the view";
            int32_t previous = start;
            for (int32_t offset = 1; offset <= field->line(line).lengthWithoutBreak(); offset++) {
                const int32_t x = field->charX(line, offset, false, nullptr);
                EXPECT_GE(x, previous) << "line " << line << " offset " << offset;
                previous = x;
            }
        }
        // A centred first line; its characters advance by the font's own
        // widths at 12 points.
        int32_t end;
        const int32_t start = field->charX(0, 0, false, &end);
        EXPECT_EQ(start - kViewLeft, (4000 - (end - start)) / 2);
        const int32_t t = font->advance(font->glyphIndex('T')) * 240 / 20480;
        EXPECT_EQ(field->charX(0, 1, false, nullptr) - start, t);

        TextLineMetricsRecord metrics;
        ASSERT_TRUE(field->getLineMetrics(1, &metrics));
        EXPECT_EQ(metrics.ascent, font->ascent() * 240 / 20480 / 20.0);
        EXPECT_EQ(metrics.descent, font->descent() * 240 / 20480 / 20.0);
        EXPECT_DOUBLE_EQ(metrics.height, metrics.ascent + metrics.descent);
        EXPECT_EQ(field->textHeight(), field->lineCount() * field->lineMetrics(0).height()) << "equal lines";

        const ZarvoString written = field->getHtmlText();
        const std::string expected =
            "<P ALIGN=\"CENTER\"><FONT FACE=\"DejaVu Sans\" SIZE=\"12\" COLOR=\"#000000\" "
            "LETTERSPACING=\"0\" "
            "KERNING=\"0\">Tiles slide and merge</FONT></P><P ALIGN=\"LEFT\"><FONT FACE=\"DejaVu Sans\" "
            "SIZE=\"12\" "
            "COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">Reach <B>2048</B> to win the game, or keep "
            "going "
            "for a better score.</FONT></P>";
        EXPECT_EQ(std::string(written.c_str()), expected);
        EXPECT_EQ(field->setText(written.c_str(), true), 0) << "the written HTML is the field's";
    });
}

}  // namespace
}  // namespace text_testing

// The HTML subset of text fields: reading it into formats and breaks,
// writing it back, and the plain text forms.
#include <gtest/gtest.h>

#include <string>

#include "memory/SystemMalloc.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/ELine.h"
#include "text/field/RichEdit.h"

namespace text_testing {
namespace {

using HtmlTextTest = TextFieldTest;

std::string htmlOf(RichEdit* field) {
    const ZarvoString html = field->getHtmlText();
    return html.c_str() != nullptr ? html.c_str() : "";
}

std::string textOf(RichEdit* field, const char* separator = nullptr) {
    const ZarvoString text = field->getTextRange(0, field->textLength(), separator);
    return text.c_str() != nullptr ? text.c_str() : "";
}

const ECharFormat& formatAt(RichEdit* field, int32_t index) {
    EChar c{};
    EXPECT_TRUE(field->charAt(index, &c)) << index;
    return *field->getCharFormat(c.format);
}

constexpr const char* kFontAttributes =
    "FACE=\"Box\" SIZE=\"12\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\"";

TEST_F(HtmlTextTest, EntitiesAndCharacterReferencesAreDecoded) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        EXPECT_EQ(field->setText("a &lt;b&gt; &#65; &#x42; &bogus;", true), 1);
        EXPECT_EQ(storedText(*field), "a <b> A B &bogus;");
    });
}

TEST_F(HtmlTextTest, FontSizesAreRelativeAndClamped) {
    const struct {
        const char* size;
        int version;
        int32_t height;
    } cases[] = {{"+2", 10, -280},   {"-2", 10, -200}, {"200", 10, -2540},
                 {"200", 12, -4000}, {"0", 10, -20},   {"99999999999", 12, -INT32_MAX}};
    for (const auto& c : cases) {
        withMovie(c.version, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie);
            field->setText(("<font size=\"" + std::string(c.size) + "\">x</font>").c_str(), true);
            EXPECT_EQ(formatAt(field, 0).height, c.height) << c.size << " at SWF " << c.version;
        });
    }
}

TEST_F(HtmlTextTest, FontColoursFacesAndStyles) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setText(
            "<font color=\"#ff0000\">a</font><font color=\"#FF0000xyz\">b</font><font color=\"red\">c</font>"
            "<b><i><u>d</u></i></b><font face=\"Other\" letterspacing=\"1.5\" kerning=\"true\">e</font>"
            "<a href=\"http://example.invalid/\" target=\"_blank\">f</a>",
            true);
        EXPECT_EQ(formatAt(field, 0).color, 0xFFFF0000u);
        EXPECT_EQ(formatAt(field, 1).color, 0xFFFF0000u);
        EXPECT_EQ(formatAt(field, 2).color, 0xFF000000u) << "a colour name changes nothing";
        EXPECT_EQ(formatAt(field, 3).flags & 0xFu,
                  ECharFormat::kBold | ECharFormat::kItalic | ECharFormat::kUnderline);
        EXPECT_STREQ(formatAt(field, 4).font().nameForVersion(10), "Other");
        EXPECT_EQ(formatAt(field, 4).letterSpacing, 30);
        EXPECT_NE(formatAt(field, 4).flags & ECharFormat::kKerning, 0u);
        EXPECT_STREQ(formatAt(field, 5).url().c_str(), "http://example.invalid/");
        EXPECT_STREQ(formatAt(field, 5).target(), "_blank");
        EXPECT_STREQ(field->currentFormat().url().c_str(), "") << "a closed element restores the formats";
    });
}

TEST_F(HtmlTextTest, BreaksFollowTheFieldAndTheVersion) {
    for (bool multiline : {false, true}) {
        withMovie(7, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.flags = multiline ? RichEdit::kMultiline : 0u});
            field->setText("a<br>b<sbr>c<tab>d", true);
            EXPECT_EQ(storedText(*field), multiline ? "a\nb\rc\td" : "ab\rc\td");
        });
    }
    withMovie(6, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setText("a<br>b", true);
        EXPECT_EQ(storedText(*field), "a\nb") << "before SWF 7 single-line fields break too";
    });
}

TEST_F(HtmlTextTest, ParagraphsEndWithTheLastFontOfTheParagraph) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        field->setText("<p align=\"center\">one</p><p>two <font size=\"20\">big</font></p>", true);
        EXPECT_EQ(lineTexts(*field), "one\\n|two big\\n||");
        EXPECT_EQ(field->getParaFormat(field->line(0).at(0).paraFormat)->alignment, EParaFormat::kCenter);
        EXPECT_EQ(field->getParaFormat(field->line(1).at(0).paraFormat)->alignment, EParaFormat::kLeft);
        EXPECT_EQ(formatAt(field, 11).height, -400) << "the break carries the paragraph's last font";
        EXPECT_EQ(formatAt(field, 3).height, -240);
    });
}

// The writer writes a break's own run, but the reader gives the break the
// format inside the last FONT element closed, which in written HTML is the
// paragraph's outer one: the break's format moves once more when the
// written HTML is read into a new field, and from then on the HTML comes
// back. (The field that wrote it keeps its text: the HTML equals its own.)
TEST_F(HtmlTextTest, AParagraphBreakSettlesOnTheOuterFontInTheSecondReading) {
    const std::string outer = std::string("<P ALIGN=\"LEFT\"><FONT ") + kFontAttributes + ">";
    const struct {
        const char* html;
        std::string writtenOnce;
        std::string writtenTwice;
    } cases[] = {
        {"<p>a<font size=\"20\"></font></p>", outer + "a<FONT SIZE=\"20\"></FONT></FONT></P>",
         outer + "a</FONT></P>"},
        {"<p><b>a<font size=\"20\"></font></b></p>",
         outer + "<B>a</B><FONT SIZE=\"20\"><B></B></FONT></FONT></P>", outer + "<B>a</B></FONT></P>"},
    };
    for (const auto& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            const auto read = [&](const std::string& html) {
                RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
                field->setText(html.c_str(), true);
                return field;
            };
            RichEdit* field = read(c.html);
            EXPECT_EQ(formatAt(field, 1).height, -400) << c.html << ": the break takes the last font closed";
            EXPECT_EQ(htmlOf(field), c.writtenOnce) << c.html;
            EXPECT_EQ(field->setText(c.writtenOnce.c_str(), true), 0) << c.html;

            field = read(c.writtenOnce);
            EXPECT_EQ(formatAt(field, 1).height, -240) << c.html << ": the break takes the outer font";
            EXPECT_EQ(formatAt(field, 1).flags & ECharFormat::kBold, 0u) << c.html;
            EXPECT_EQ(htmlOf(field), c.writtenTwice) << c.html;

            EXPECT_EQ(htmlOf(read(c.writtenTwice)), c.writtenTwice)
                << c.html << ": read again, the HTML comes back";
        });
    }
}

TEST_F(HtmlTextTest, ListItemsAndLayoutElements) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        field->setText(
            "x<li>one</li><li>two</li><textformat leftmargin=\"10\" tabstops=\"5,10\">y</textformat>", true);
        EXPECT_EQ(lineTexts(*field), "x\\n|one\\n|two\\n|y|");
        EXPECT_FALSE(field->getParaFormat(field->line(0).at(0).paraFormat)->bullet);
        EXPECT_TRUE(field->getParaFormat(field->line(1).at(0).paraFormat)->bullet);
        const EParaFormat* layout = field->getParaFormat(field->line(3).at(0).paraFormat);
        EXPECT_EQ(layout->leftMargin, 200);
        EXPECT_EQ(layout->tabStopCount(), 2);
    });
}

TEST_F(HtmlTextTest, MalformedHtmlKeepsWhatWasRead) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setText("ab<font face=\"x>cd", true);
        EXPECT_EQ(storedText(*field), "ab");
        field->setText("a<unknown>b</unknown>c<!-- note -->d", true);
        EXPECT_EQ(storedText(*field), "abcd") << "tags outside the table change nothing";
    });
}

TEST_F(HtmlTextTest, CondenseWhiteMakesOneSpaceOfEveryBlankRun) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        field->setCondenseWhite(true);
        field->setText("  one \r\n\t two <b> three</b>", true);
        EXPECT_EQ(storedText(*field), "one two three");
    });
}

TEST_F(HtmlTextTest, SettingAnEqualTextChangesNothing) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        ASSERT_EQ(field->setText("<b>ab</b>c", true), 1);
        const std::string html = htmlOf(field);
        field->setSelection(1, 2, true, false, false, false);
        EXPECT_EQ(field->setText(html.c_str(), true), 0);
        EXPECT_EQ(field->selectionStart(), 1);
        EXPECT_EQ(field->selectionEnd(), 2);
        EXPECT_EQ(field->setText("other", true), 1);
        EXPECT_EQ(field->selectionEnd(), 2) << "the selection is kept where the new text allows";
    });
}

TEST_F(HtmlTextTest, TheWriterWritesOneFontElementPerFormat) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        insertText(field, u"ab");
        EXPECT_EQ(htmlOf(field),
                  std::string("<P ALIGN=\"LEFT\"><FONT ") + kFontAttributes + ">ab</FONT></P>");

        field->setText("a<b>b</b>c", true);
        EXPECT_EQ(htmlOf(field),
                  std::string("<P ALIGN=\"LEFT\"><FONT ") + kFontAttributes + ">a<B>b</B>c</FONT></P>")
            << "a bold run needs no new FONT element";

        field->setText("a<font size=\"20\">b</font>c", true);
        EXPECT_EQ(htmlOf(field), std::string("<P ALIGN=\"LEFT\"><FONT ") + kFontAttributes +
                                     ">a<FONT SIZE=\"20\">b</FONT>c</FONT></P>")
            << "returning to a format closes the elements opened after it";

        field->setText("<p>a</p><p></p>", true);
        EXPECT_EQ(htmlOf(field), std::string("<P ALIGN=\"LEFT\"><FONT ") + kFontAttributes +
                                     ">a</FONT></P><P ALIGN=\"LEFT\"><FONT " + kFontAttributes +
                                     "></FONT></P>")
            << "an empty paragraph still gets its FONT element";
    });
}

TEST_F(HtmlTextTest, TheWriterEscapesTextAndAttributes) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        insertText(field, u"&<>\"'\u00A0");
        EXPECT_NE(htmlOf(field).find(">&amp;&lt;&gt;&quot;&apos;\xC2\xA0</FONT>"), std::string::npos)
            << htmlOf(field);

        const char* html =
            "<font face=\"A&amp;B &quot;C&quot;\"><a href=\"http://x.invalid/?a=1&amp;b=&lt;2&gt;\" "
            "target=\"t&quot;\">x</a></font>";
        field->setText(html, true);
        const std::string written = htmlOf(field);
        EXPECT_NE(written.find("FACE=\"A&amp;B &quot;C&quot;\""), std::string::npos) << written;
        EXPECT_NE(written.find("HREF=\"http://x.invalid/?a=1&amp;b=&lt;2&gt;\" TARGET=\"t&quot;\""),
                  std::string::npos)
            << written;
        ECharFormat read = formatAt(field, 0);
        field->setText(written.c_str(), true);
        EXPECT_TRUE(formatAt(field, 0).equals(read)) << "the written text reads back to the same format";
        EXPECT_EQ(htmlOf(field), written);
    });
}

TEST_F(HtmlTextTest, TheWriterWritesParagraphLayout) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        field->currentParaFormat().leftMargin = 200;
        insertText(field, u"a\r");
        field->currentParaFormat().leftMargin = 0;
        field->currentParaFormat().bullet = true;
        insertText(field, u"b");
        EXPECT_EQ(htmlOf(field), std::string("<TEXTFORMAT LEFTMARGIN=\"10\"><P ALIGN=\"LEFT\"><FONT ") +
                                     kFontAttributes + ">a</FONT></P></TEXTFORMAT><LI><FONT " +
                                     kFontAttributes + ">b</FONT></LI>");
    });
}

TEST_F(HtmlTextTest, PlainTextDropsSoftBreaks) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        field->setText("a<sbr>b<br>c\xE2\x82\xAC", true);
        EXPECT_EQ(textOf(field), "ab\rc\xE2\x82\xAC");
        EXPECT_EQ(textOf(field, "|"), "ab|c\xE2\x82\xAC");
        char16_t* units = field->getTextRange16(0, field->textLength(), 0);
        EXPECT_EQ(std::u16string(units), u"ab\nc\u20AC");
        TXgc::systemFree(units);
        FormatRun* runs = nullptr;
        EXPECT_EQ(field->getFormatRuns(0, field->textLength(), &runs), 1);
        EXPECT_EQ(runs[0].begin, 0);
        EXPECT_EQ(runs[0].end, 6);
        TXgc::systemFree(runs);

        field->setFlags(field->flags() & ~RichEdit::kHtml);
        EXPECT_EQ(field->setText("x\ry", true), 1);
        EXPECT_EQ(storedText(*field), "x\ny") << "a plain field stores CRs as line feeds";
        EXPECT_EQ(field->setText("x\ny", true), 0) << "line feeds and CRs compare equal";
    });
}

}  // namespace
}  // namespace text_testing

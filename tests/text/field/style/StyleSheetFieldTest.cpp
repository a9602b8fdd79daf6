// A field with a style sheet: which styles the HTML reader asks for, how
// they merge into the text, the HTML kept as given, the refusal of editing
// and the re-reading after the sheet changes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "legacy/ScriptObject.h"
#include "legacy/TextFormatData.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "text/field/RichEdit.h"
#include "text/field/TextFormatGlue.h"
#include "text/field/style/LegacyStyleSheetImpl.h"
#include "text/field/style/StyleSheetImpl.h"

namespace text_testing {
namespace {

// Styles by key; every key asked for is logged.
class LoggingStyleSheet final : public StyleSheetImpl {
public:
    static LoggingStyleSheet* create(TXgc::GC& gc) { return new (&gc, kAllocFlags) LoggingStyleSheet(); }
    const TextFormatData* lookup(const char* key) override {
        asked.push_back(key);
        const auto found = styles.find(key);
        return found != styles.end() ? &found->second : nullptr;
    }
    std::map<std::string, TextFormatData> styles;
    std::vector<std::string> asked;
};

TextFormatData colourStyle(int32_t color) {
    TextFormatData style;
    style.color = color;
    style.mark(TextFormatData::kColor, true);
    return style;
}

TextFormatData boldStyle() {
    TextFormatData style;
    style.bold = true;
    style.mark(TextFormatData::kBold, true);
    return style;
}

// What the characters from .. to - 1 agree on.
TextFormatData styledRange(RichEdit* field, int32_t from, int32_t to) {
    TextFormatData data;
    collectRange(data, *field, from, to);
    return data;
}

std::string joinedKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys)
        out += (out.empty() ? "" : " ") + key;
    return out;
}

using StyleSheetFieldTest = TextFieldTest;

TEST_F(StyleSheetFieldTest, ReaderAsksForTagAndClassStylesInOrder) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        defineFont(movie, fontTag(boxFont(u"abcdefgh")), kBoxFace);
        const struct {
            const char* html;
            const char* asked;
        } cases[] = {
            {"<p class='Big'>a</p>", "p body .big"}, {"<li>a</li>", "li"},
            {"<a href='x'>a</a>", "a a:link"},       {"<a href='x' class='K'>a</a>", "a .k"},
            {"<span class='s'>a</span>", ".s"},      {"<Quote>a</Quote><b>b</b>", "quote"},
        };
        for (const auto& c : cases) {
            RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
            auto* sheet = LoggingStyleSheet::create(*player.gc());
            field->setStyleSheet(sheet);
            sheet->asked.clear();
            field->setText(c.html, true);
            EXPECT_EQ(joinedKeys(sheet->asked), c.asked) << c.html;
        }
    });
}

TEST_F(StyleSheetFieldTest, ClassStyleLiesOverTagStyleAndUnknownTagsEndTheirStyle) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        defineFont(movie, fontTag(boxFont(u"abcdefgh")), kBoxFace);
        RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
        auto* sheet = LoggingStyleSheet::create(*player.gc());
        sheet->styles["p"] = colourStyle(0x112233);
        sheet->styles[".hot"] = colourStyle(0xFF0000);
        TextFormatData em = boldStyle();
        em.display = TextFormatData::kInline;
        sheet->styles["em"] = em;
        field->setStyleSheet(sheet);
        const char* html = "<p class='hot'>ab</p><p>cd<em>ef</em>gh</p>";
        field->setText(html, true);

        ASSERT_EQ(field->textLength(), 8 + 2) << "a break closes each paragraph";
        EXPECT_EQ(styledRange(field, 0, 2).color, 0xFF0000) << "the class on top of p";
        EXPECT_EQ(styledRange(field, 3, 5).color, 0x112233);
        EXPECT_TRUE(styledRange(field, 5, 7).bold);
        EXPECT_FALSE(styledRange(field, 7, 9).bold) << "</em> restores";
        EXPECT_EQ(std::string(field->rawHtml().c_str()), html) << "the HTML as given";
    });
}

TEST_F(StyleSheetFieldTest, StyledFieldTakesNoEditingAndReReadsItsHtmlWhenRefreshed) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        defineFont(movie, fontTag(boxFont(u"abcdefgh")), kBoxFace);
        RichEdit* field = makeField(player, movie);
        field->setText("<b>ab</b>", true);
        EXPECT_TRUE(field->isEditable());

        auto* sheet = LoggingStyleSheet::create(*player.gc());
        field->setStyleSheet(sheet);
        EXPECT_FALSE(field->isEditable());
        EXPECT_TRUE(field->isReadOnlyOrStyled());
        field->setText("abc", false);
        EXPECT_EQ(std::string(field->rawHtml().c_str()), "abc") << "plain text is kept as HTML too";
        const uint16_t typed[] = {'z'};
        EXPECT_EQ(field->typeText(typed, 1), 0) << "typing changes nothing";
        EXPECT_EQ(field->textLength(), 3);

        field->setText("<x>ab</x>c", true);
        EXPECT_EQ(styledRange(field, 0, 2).color, 0);
        sheet->styles["x"] = colourStyle(0x00FF00);
        field->refreshStyles();
        EXPECT_EQ(styledRange(field, 0, 2).color, 0x00FF00);
        EXPECT_EQ(styledRange(field, 2, 3).color, 0);
        EXPECT_EQ(std::string(field->rawHtml().c_str()), "<x>ab</x>c");

        field->setStyleSheet(nullptr);
        EXPECT_TRUE(field->isEditable());
        EXPECT_EQ(field->rawHtml().c_str(), nullptr);
        EXPECT_EQ(styledRange(field, 0, 2).color, 0x00FF00) << "detaching leaves the text";
    });
}

TEST_F(StyleSheetFieldTest, DisplayKindsOfStyledTagsBreakJoinOrHideTheirText) {
    struct Case {
        int32_t display;
        const char* html;
        const char* text;
    } const cases[] = {
        // A block element ends its paragraph with a break at its end tag.
        {TextFormatData::kBlock, "ab<x>cd</x>ef", "abcd\nef"},
        {TextFormatData::kInline, "ab<x>cd</x>ef", "abcdef"},
        // Nothing inside a hidden element is inserted, breaks neither; its
        // end closes the open paragraph as any block element's does.
        {TextFormatData::kNone, "ab<x>c<br/>d<tab/></x>ef", "ab\nef"},
        {TextFormatData::kNone, "<p>ab<x>cd</x></p>ef", "ab\nef"},
    };
    for (const Case& c : cases) {
        withMovie(10, [&](CorePlayer& player, ScriptPlayer* movie) {
            RichEdit* field = makeField(player, movie, {.flags = RichEdit::kMultiline});
            auto* sheet = LoggingStyleSheet::create(*player.gc());
            TextFormatData style = boldStyle();
            style.display = c.display;
            sheet->styles["x"] = style;
            field->setStyleSheet(sheet);
            field->setText(c.html, true);
            EXPECT_EQ(storedText(*field), c.text) << c.html;
        });
    }
}

TEST_F(StyleSheetFieldTest, ALinkUnderThePointerTakesTheHoverAndActiveStylesAndGivesThemBack) {
    withMovie(10, [](CorePlayer& player, ScriptPlayer* movie) {
        RichEdit* field = makeField(player, movie);
        auto* sheet = LoggingStyleSheet::create(*player.gc());
        sheet->styles["A:hover"] = colourStyle(0x00FF00);
        sheet->styles["A:active"] = colourStyle(0xFF0000);
        field->setStyleSheet(sheet);
        // Two links of one URL side by side count as one.
        field->setText("ab<a href='u'>cd</a><a href='u'><b>ef</b></a><a href='v'>gh</a>ij", true);
        ASSERT_EQ(field->textLength(), 10);
        auto centreOf = [&](int32_t index) {
            SRECT box;
            EXPECT_TRUE(field->getCharBoundaries(index, &box, false));
            return SPOINT{(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
        };
        const SPOINT overD = centreOf(3);
        field->updateLinkHover(overD.x, overD.y, false);
        EXPECT_EQ(field->linkHoverState(), RichEdit::kLinkHover);
        EXPECT_EQ(field->linkHoverStart(), 2);
        EXPECT_EQ(field->linkHoverEnd(), 6);
        EXPECT_EQ(styledRange(field, 2, 6).color, 0x00FF00);
        EXPECT_EQ(styledRange(field, 6, 10).color, 0) << "another URL and plain text keep theirs";

        field->updateLinkHover(overD.x, overD.y, true);
        EXPECT_EQ(field->linkHoverState(), RichEdit::kLinkActive);
        EXPECT_EQ(styledRange(field, 2, 6).color, 0xFF0000);

        const SPOINT overI = centreOf(8);
        field->updateLinkHover(overI.x, overI.y, false);
        EXPECT_EQ(field->linkHoverState(), RichEdit::kNoLink);
        EXPECT_EQ(styledRange(field, 2, 6).color, 0) << "the formats as they were";
        EXPECT_TRUE(styledRange(field, 4, 6).bold);
    });
}

TEST_F(StyleSheetFieldTest, ALegacySheetServesTheTextFormatObjectsOfItsStylesMember) {
    withMovie(8, [](CorePlayer& player, ScriptPlayer* movie) {
        TextFormatData green = colourStyle(0x00FF00);
        ScriptObject* format = player.newScriptObject(0);
        format->setKind(LegacyStyleSheetImpl::kTextFormatKind);
        format->setNativeData(&green);
        ScriptObject* plain = player.newScriptObject(0);
        ScriptObject* styles = player.newScriptObject(0);
        styles->setMemberByName("p", ScriptAtom::ofObject(format), 0);
        styles->setMemberByName("span", ScriptAtom::ofObject(plain), 0);
        styles->setNumberMember("li", 1);
        ScriptObject* sheetObject = player.newScriptObject(0);
        sheetObject->setMemberByName("_styles", ScriptAtom::ofObject(styles), 0);
        auto* sheet = LegacyStyleSheetImpl::create(player.gc(), sheetObject);
        EXPECT_EQ(sheet->scriptObject(), sheetObject);
        EXPECT_EQ(sheet->lookup("p"), &green);
        EXPECT_EQ(sheet->lookup("span"), nullptr) << "not a TextFormat";
        EXPECT_EQ(sheet->lookup("li"), nullptr) << "not an object";
        EXPECT_EQ(sheet->lookup("h1"), nullptr);

        RichEdit* field = makeField(player, movie);
        field->setStyleSheet(sheet);
        field->setText("<p>ab</p>", true);
        EXPECT_EQ(styledRange(field, 0, 2).color, 0x00FF00);

        ScriptObject* empty = player.newScriptObject(0);
        empty->setNumberMember("_styles", 3);
        EXPECT_EQ(LegacyStyleSheetImpl::create(player.gc(), empty)->lookup("p"), nullptr)
            << "\"_styles\" is no object";
    });
}

}  // namespace
}  // namespace text_testing

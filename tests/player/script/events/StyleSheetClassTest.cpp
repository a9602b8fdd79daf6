// StyleSheet: styles read from CSS and set one by one, kept as given and as
// TextFormats.
#include <algorithm>

#include "PlayerLibraryConstants.h"
#include "legacy/TextFormatData.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/script/StyleSheetObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace SheetAbc = PlayerScript::PlayerLibraryAbc;
using PlayerScript::StyleSheetObject;

class StyleSheetClassTest : public EventTest {};

StyleSheetObject* newStyleSheet(EventScene& scene) {
    auto* sheet = static_cast<StyleSheetObject*>(scene.construct(SheetAbc::StyleSheet::kClassId, {}));
    scene.keep(sheet);
    return sheet;
}

std::string sheetText(EventScene& scene, Nerith::TaggedValue value) {
    return Nerith::isNull(value) ? "null" : Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
}

std::string sortedStyleNames(EventScene& scene, StyleSheetObject* sheet) {
    std::vector<std::string> names =
        scene.entries(Nerith::scriptObjectOf(scene.property(sheet, "styleNames")));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& name : names)
        out += (out.empty() ? "" : ",") + name;
    return out;
}

TEST_F(StyleSheetClassTest, ParsedCssTransformsIntoTextFormats) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StyleSheetObject* sheet = newStyleSheet(scene);
        scene.callMethod(sheet, "parseCSS",
                         {scene.string("h1, H2 {color:#FF0000; font-size: 12px}\n"
                                       "p { font-family: Sans-Serif, Times; font-weight: bold; "
                                       "text-align: center; margin-left: 4; kerning: true; "
                                       "letter-spacing: 1.5; text-decoration: underline; "
                                       "font-style: italic; display: inline }")});
        EXPECT_EQ(sortedStyleNames(scene, sheet), "h1,h2,p");

        Nerith::ScriptInstance* h1 =
            Nerith::scriptObjectOf(scene.callMethod(sheet, "getStyle", {scene.string("H1")}));
        EXPECT_EQ(sheetText(scene, scene.property(h1, "fontSize")), "12px");
        scene.toplevel->setPublicProperty(h1->toValue(), scene.core.internCString("fontSize"),
                                          scene.string("99"));
        Nerith::ScriptInstance* again =
            Nerith::scriptObjectOf(scene.callMethod(sheet, "getStyle", {scene.string("h1")}));
        EXPECT_EQ(sheetText(scene, scene.property(again, "fontSize")), "12px") << "getStyle answers a copy";

        const TextFormatData* heading = sheet->lookupStyleFormat("H2");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->size, 12);
        EXPECT_EQ(heading->color, 0xFF0000);
        EXPECT_FALSE(heading->has(TextFormatData::kBold));

        const TextFormatData* p = sheet->lookupStyleFormat("p");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::u16string(p->font), u"_sans,Times");
        EXPECT_TRUE(p->has(TextFormatData::kBold) && p->bold);
        EXPECT_TRUE(p->has(TextFormatData::kItalic) && p->italic);
        EXPECT_TRUE(p->has(TextFormatData::kUnderline) && p->underline);
        EXPECT_TRUE(p->has(TextFormatData::kKerning) && p->kerning);
        EXPECT_EQ(p->align, 2);
        EXPECT_EQ(p->leftMargin, 4);
        EXPECT_FALSE(p->has(TextFormatData::kColor));
        EXPECT_EQ(sheet->lookupStyleFormat("missing"), nullptr);
    });
}

TEST_F(StyleSheetClassTest, MalformedCssChangesNothingAndClearEmptiesTheSheet) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        StyleSheetObject* sheet = newStyleSheet(scene);
        scene.callMethod(sheet, "parseCSS", {scene.string("a {color:#00FF00}")});
        scene.callMethod(sheet, "parseCSS", {scene.string("b { color: red")});
        EXPECT_EQ(sortedStyleNames(scene, sheet), "a");

        Nerith::ScriptInstance* style = scene.toplevel->objectClass()->constructNoArguments();
        scene.toplevel->setPublicProperty(style->toValue(), scene.core.internCString("fontWeight"),
                                          scene.string("bold"));
        scene.callMethod(sheet, "setStyle", {scene.string("Em"), style->toValue()});
        EXPECT_EQ(sortedStyleNames(scene, sheet), "a,em");
        ASSERT_NE(sheet->lookupStyleFormat("EM"), nullptr);
        EXPECT_TRUE(sheet->lookupStyleFormat("em")->bold);
        Nerith::ScriptInstance* got =
            Nerith::scriptObjectOf(scene.callMethod(sheet, "getStyle", {scene.string("em")}));
        ASSERT_NE(got, nullptr);
        EXPECT_NE(got, style) << "a copy, not the object given";
        EXPECT_EQ(sheetText(scene, scene.property(got, "fontWeight")), "bold");
        EXPECT_EQ(sheetText(scene, scene.callMethod(sheet, "transform", {Nerith::kNullObjectValue})), "null");

        scene.callMethod(sheet, "clear");
        EXPECT_EQ(sortedStyleNames(scene, sheet), "");
        EXPECT_EQ(sheet->lookupStyleFormat("a"), nullptr);
    });
}

}  // namespace
}  // namespace player_script_testing

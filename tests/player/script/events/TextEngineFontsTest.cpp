// zarvo.text.Font over the running content's fonts and the fonts script
// registers by class: what is listed, registration and its checks, the
// glyph check, and a registered font found by name from other content.
#include <cmath>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "player/script/ClassCharacterMap.h"
#include "player/script/ContentScripts.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/player/script/events/TextEngineTree.h"
#include "tests/text/support/TextFieldTestSupport.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "vm/library/collections/ArrayObject.h"
#include "text/engine/script/TextLineObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace Globals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

class TextEngineFontsTest : public EventTest {};

std::vector<uint8_t> tagBytes(const SwfGen::SwfBuffer& tag) {
    return std::vector<uint8_t>(tag.bytes().begin(), tag.bytes().end());
}

// The content's fonts: a box font with layout, one without, and DejaVu Sans
// as a DefineFont4 font twice, named and without a name.
FontCharacter* defineFonts(ScriptPlayer* content) {
    SwfGen::FontDefinition plain = text_testing::boxFont(u"AB");
    plain.id = 2;
    plain.name = "Boxes";
    FontCharacter* boxes = text_testing::defineFont(content, text_testing::fontTag(plain, SwfGen::FontTag::DefineFont3),
                                                    "Boxes", 0);
    SwfGen::FontDefinition bare = text_testing::boxFont(u"C");
    bare.id = 3;
    bare.name = "NoLayout";
    bare.hasLayout = false;
    text_testing::defineFont(content, text_testing::fontTag(bare, SwfGen::FontTag::DefineFont2), "NoLayout", 0);
    FontCharacter* dejaVu = text_testing::defineFont(content, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans", 0);
    EXPECT_NE(dejaVu, nullptr);
    if (dejaVu != nullptr) {
        SwfGen::FontProgramDefinition nameless;
        nameless.id = 9;
        nameless.program.assign(dejaVu->fontEngineData(), dejaVu->fontEngineData() + dejaVu->fontEngineDataLength());
        SwfGen::SwfBuffer tag;
        SwfGen::writeDefineFont4(tag, nameless);
        text_testing::defineFont(content, tagBytes(tag), "", 0);
    }
    return boxes;
}

std::vector<std::string> listed(EventScene& scene, bool withDevice = false) {
    const TaggedValue fontClass = scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Font::kClassId)->toValue();
    auto* fonts = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(scene.block.call(
        Globals::invoke1, {fontClass, scene.string("enumerateFonts"), withDevice ? Nerith::kTrueValue : Nerith::kFalseValue})));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < fonts->getLength(); i++) {
        ScriptInstance* font = Nerith::scriptObjectOf(fonts->getIndexedProperty(i));
        const auto text = [&](const char* name) {
            return std::string(Nerith::UTF8Text(scene.core.valueToString(scene.property(font, name))).c_str());
        };
        names.push_back(text("fontName") + "/" + text("fontStyle") + "/" + text("fontType"));
    }
    return names;
}

TEST_F(TextEngineFontsTest, EmbeddedFontsAreListedOtherFontsFirstAndOnlyWhenUsable) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        defineFonts(scene.block.content);
        EXPECT_EQ(listed(scene), (std::vector<std::string>{"Boxes/regular/embedded", "DejaVu Sans/regular/embeddedCFF",
                                                           "Builtin-Notdef/regular/embeddedCFF"}));
    });
}

TEST_F(TextEngineFontsTest, ARegisteredFontIsListedOnceAtTheEndAndFoundByOtherContent) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        FontCharacter* boxes = defineFonts(scene.block.content);
        ASSERT_EQ(listed(scene).size(), 3u);
        ASSERT_TRUE(PlayerScript::bindSymbolClass(&scene.core, scene.block.content, boxes,
                                                  "playertest.display.EmbeddedFont"));
        const TaggedValue fontClass =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Font::kClassId)->toValue();
        const TaggedValue embedded = scene.block.content->symbolTables()->classOfCharacter(boxes)->toValue();
        const auto registering = [&](TaggedValue cls) {
            return raised(scene.core, [&] {
                scene.block.call(Globals::invoke1, {fontClass, scene.string("registerFont"), cls});
            });
        };
        EXPECT_EQ(registering(embedded).id, -1);
        EXPECT_EQ(registering(embedded).id, -1);
        const std::vector<std::string> names = listed(scene);
        ASSERT_EQ(names.size(), 4u) << "registering a class twice keeps one entry";
        EXPECT_EQ(names.back(), "Boxes/regular/embedded");
        EXPECT_EQ(registering(Nerith::kNullObjectValue).id, 2007);
        EXPECT_EQ(registering(fontClass).id, 1508) << "Font itself has no font character";

        // Another content of the same code finds the registered font by
        // name, though it defines no font.
        ScriptPlayer* other = newContent(scene.player, scene.block.content->securityContext()->getSandboxDomain());
        other->setSwfVersion(10);
        other->setDomainEnv(scene.block.content->domainEnv());
        ASSERT_EQ(other->getToplevel(), scene.toplevel);
        EXPECT_EQ(other->findFontCharacter("Boxes", 0, true), boxes);
        EXPECT_EQ(other->findFontCharacter("Boxes", FontCharacter::kBold, true), boxes) << "the nearest style";
        EXPECT_EQ(other->findFontCharacter("Boxes", FontCharacter::kBold, false), nullptr);
    });
}

TEST_F(TextEngineFontsTest, GlyphsAreCheckedInTheCodeTableOrThroughTheEngine) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        defineFonts(scene.block.content);
        const TaggedValue fontClass = scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Font::kClassId)->toValue();
        auto* fonts = static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(
            scene.block.call(Globals::invoke1, {fontClass, scene.string("enumerateFonts"), Nerith::kFalseValue})));
        ASSERT_EQ(fonts->getLength(), 3u);
        const struct {
            uint32_t font;
            const char* text;
            bool has;
        } cases[] = {{0, "", true},   {0, "AB", true}, {0, "ABC", false}, {0, "\xC3\xA9", false},
                     {1, "Az", true}, {1, "\xE4\xB8\x80", false}, {2, "", true}};
        for (const auto& c : cases) {
            ScriptInstance* font = Nerith::scriptObjectOf(fonts->getIndexedProperty(c.font));
            EXPECT_EQ(scene.block.call(Globals::invoke1, {font->toValue(), scene.string("hasGlyphs"), scene.string(c.text)}),
                      c.has ? Nerith::kTrueValue : Nerith::kFalseValue)
                << c.font << " " << c.text;
        }
    });
}

// A line of "Hello" at 20 px in the font of the name (normal weight and
// posture) looked up on the device or as "embeddedCFF".
PlayerScript::TextLineObject* helloLine(EventScene& scene, const char* name, const char* lookup) {
    Tree tree{scene};
    namespace Abc = PlayerScript::PlayerLibraryAbc;
    ScriptInstance* description = tree.make(
        Abc::FontDescription::kClassId, {tree.text(name), tree.text("normal"), tree.text("normal"), tree.text(lookup)});
    ScriptInstance* format = tree.make(Abc::ElementFormat::kClassId, {description->toValue(), tree.number(20)});
    ScriptInstance* words = tree.make(Abc::TextElement::kClassId, {tree.text("Hello"), format->toValue()});
    ScriptInstance* block = tree.make(Abc::TextBlock::kClassId, {words->toValue()});
    return static_cast<PlayerScript::TextLineObject*>(Nerith::scriptObjectOf(scene.block.call(
        Globals::invoke2, {block->toValue(), tree.text("createTextLine"), Nerith::kNullObjectValue, tree.number(400)})));
}

double textWidthOf(EventScene& scene, PlayerScript::TextLineObject* line) {
    return scene.core.valueToNumber(scene.property(line, "textWidth"));
}

// fontLookup "embeddedCFF": the content's DefineFont4 font of the name and
// style lays the line out (its glyphs embedded, none the device's); a name
// the content does not hold falls to the engine's built-in font, whose
// glyphs are other ones; a device lookup of the name finds the device's.
TEST_F(TextEngineFontsTest, ALineFindsTheContentsDefineFont4FontByName) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        defineFonts(scene.block.content);
        PlayerScript::TextLineObject* embedded = helloLine(scene, "DejaVu Sans", "embeddedCFF");
        PlayerScript::TextLineObject* missing = helloLine(scene, "Unheard Of", "embeddedCFF");
        PlayerScript::TextLineObject* device = helloLine(scene, "DejaVu Sans", "device");
        ASSERT_NE(embedded, nullptr);
        ASSERT_NE(missing, nullptr);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(embedded->embeddedGlyphCount(), 5);
        EXPECT_EQ(embedded->deviceGlyphCount(), 0);
        EXPECT_EQ(device->deviceGlyphCount(), 5);
        // The same outlines as the device's DejaVu Sans, not the built-in
        // font's.
        EXPECT_NEAR(textWidthOf(scene, embedded), textWidthOf(scene, device), 0.5);
        EXPECT_GT(std::abs(textWidthOf(scene, embedded) - textWidthOf(scene, missing)), 1.0);
    });
}

// A DefineFont4 font that another content's class registered serves the
// running content, which defines no font: its text lines are laid out with
// it and FontDescription.isFontCompatible holds for its name and style.
TEST_F(TextEngineFontsTest, ARegisteredDefineFont4FontServesContentWithoutFonts) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        ScriptPlayer* library = newContent(scene.player, scene.block.content->securityContext()->getSandboxDomain());
        library->setSwfVersion(10);
        library->setDomainEnv(scene.block.content->domainEnv());
        FontCharacter* dejaVu = text_testing::defineFont(library, text_testing::dejaVuSansFont4Tag(), "DejaVu Sans", 0);
        ASSERT_NE(dejaVu, nullptr);
        ASSERT_TRUE(PlayerScript::bindSymbolClass(&scene.core, library, dejaVu, "playertest.display.EmbeddedFont"));
        Tree tree{scene};
        const TaggedValue description =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::FontDescription::kClassId)->toValue();
        const auto compatible = [&](const char* weight) {
            return scene.block.call(Globals::invoke3, {description, tree.text("isFontCompatible"), tree.text("DejaVu Sans"),
                                                       tree.text(weight), tree.text("normal")}) == Nerith::kTrueValue;
        };
        const double fallbackWidth = textWidthOf(scene, helloLine(scene, "DejaVu Sans", "embeddedCFF"));
        EXPECT_FALSE(compatible("normal")) << "not registered yet";

        const TaggedValue fontClass = scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::Font::kClassId)->toValue();
        const TaggedValue embedded = library->symbolTables()->classOfCharacter(dejaVu)->toValue();
        scene.block.call(Globals::invoke1, {fontClass, tree.text("registerFont"), embedded});
        PlayerScript::TextLineObject* registered = helloLine(scene, "DejaVu Sans", "embeddedCFF");
        ASSERT_NE(registered, nullptr);
        EXPECT_NEAR(textWidthOf(scene, registered), textWidthOf(scene, helloLine(scene, "DejaVu Sans", "device")), 0.5);
        EXPECT_GT(std::abs(textWidthOf(scene, registered) - fallbackWidth), 1.0);
        EXPECT_TRUE(compatible("normal"));
        EXPECT_FALSE(compatible("bold")) << "only the registered style";
        // The line keeps the font's content, once for its five glyphs; a
        // line of the device's font or of the built-in one keeps none.
        ASSERT_EQ(registered->fontOwners().length(), 1u);
        EXPECT_EQ(registered->fontOwners().get(0), library);
        EXPECT_EQ(helloLine(scene, "DejaVu Sans", "device")->fontOwners().length(), 0u);
        EXPECT_EQ(helloLine(scene, "Unheard Of", "embeddedCFF")->fontOwners().length(), 0u);
    });
}

}  // namespace
}  // namespace player_script_testing

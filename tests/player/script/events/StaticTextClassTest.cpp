// zarvo.text.StaticText: only the player makes one, for a placed static
// text, and its text reads back with the lines apart from SWF 10.
#include <cstring>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "memory/SystemMalloc.h"
#include "player/script/ContentScripts.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/script/StaticTextObject.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfTextWriter.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

namespace TextGlobals = EventsBlock::Script_DisplayPropertiesTest::Global::Name;

class StaticTextClassTest : public EventTest {};

// A content of the version with a font of the codes "Hi" and "yo" on two
// lines as a static text of it, placed on the stage.
SObject* placedTwoLineText(EventScene& scene, int version, std::vector<uint8_t>& bytes) {
    ScriptPlayer* content = ScriptPlayer::create(scene.core.player());
    content->setSwfVersion(version);
    content->setSecurityContext(scene.block.content->securityContext());
    SwfGen::FontDefinition font;
    font.id = 3;
    font.name = "Plain";
    font.ascent = 800;
    for (uint16_t code : {'H', 'i', 'o', 'y'})
        font.glyphs.push_back({code, 1024, {0, 1024, -700, 0}, {}});
    SwfGen::SwfBuffer tag;
    SwfGen::writeDefineFont(tag, font, SwfGen::FontTag::DefineFont2);
    auto* data = static_cast<uint8_t*>(TXgc::systemMalloc(tag.size()));
    std::memcpy(data, tag.bytes().data(), tag.size());
    SwfStreamParser parser;
    parser.attach(data, 0, int32_t(tag.size()));
    parser.buffer()->owned = 1;
    parser.readTagHeader(int32_t(tag.size()));
    content->defineFont2(parser);

    SwfGen::TextDefinition text;
    SwfGen::StaticTextRecord first;
    first.fontId = 3;
    first.height = 240;
    first.argb = 0xFF000000;
    first.y = 240;
    first.glyphs = {{0, 240}, {1, 240}};  // "Hi"
    SwfGen::StaticTextRecord second;
    second.x = 0;
    second.y = 600;
    second.glyphs = {{3, 240}, {2, 240}};  // "yo"
    text.records = {first, second};
    bytes = SwfGen::textRecordsBody(text, SwfGen::TextTag::DefineText);
    SCharacter* character = content->createCharacter(9);
    character->setKind(SCharacter::kStaticText);
    character->setTagCode(11);
    character->setData(0, int32_t(bytes.size()), 0);
    content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));

    SObject* node = SObject::create(scene.core.gc());
    node->setCharacter(character);
    node->setThread(content);
    scene.stage()->node()->addChild(node);
    return node;
}

TEST_F(StaticTextClassTest, ScriptCannotMakeOne) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        const Nerith::TaggedValue cls =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::StaticText::kClassId)->toValue();
        const Raised raised = scene.raisedBy(TextGlobals::newDisplayObject, {cls});
        EXPECT_EQ(raised.name, "ArgumentError");
        EXPECT_EQ(raised.id, 2012);
    });
}

TEST_F(StaticTextClassTest, APlacedTextReadsBackItsLines) {
    const struct {
        int version;
        const char* expected;
    } cases[] = {{9, "Hiyo"}, {10, "Hi\nyo"}};
    for (const auto& c : cases) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            std::vector<uint8_t> bytes;
            SObject* node = placedTwoLineText(scene, c.version, bytes);
            auto* object = static_cast<PlayerScript::StaticTextObject*>(
                PlayerScript::createScriptObjectForNode(&scene.core, node, false));
            ASSERT_NE(object, nullptr);
            scene.keep(object);
            const Nerith::TaggedValue text = scene.property(object, "text");
            EXPECT_EQ(std::string(Nerith::UTF8Text(scene.core.valueToString(text)).c_str()), c.expected)
                << "SWF " << c.version;
        });
    }
}

}  // namespace
}  // namespace player_script_testing

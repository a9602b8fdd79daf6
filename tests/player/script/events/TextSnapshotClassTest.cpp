// zarvo.text.TextSnapshot through a container's textSnapshot: the end
// index is exclusive for the selection natives, a null search text is a
// TypeError, and run information arrives as a script Array.
#include <cstring>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "display/StageObject.h"
#include "memory/SystemMalloc.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "text/field/script/TextSnapshotObject.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tools/swfgen/SwfTextWriter.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class TextSnapshotClassTest : public EventTest {};

// A static text "Hiyo" (font 3, one line) in a new container on the stage.
PlayerScript::DisplayObject* containerWithText(EventScene& scene, std::vector<uint8_t>& bytes) {
    ScriptPlayer* content = ScriptPlayer::create(scene.core.player());
    content->setSwfVersion(10);
    content->setSecurityContext(scene.block.content->securityContext());
    SwfGen::FontDefinition font;
    font.id = 3;
    font.name = "Plain";
    font.ascent = 800;
    font.descent = 200;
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
    SwfGen::StaticTextRecord record;
    record.fontId = 3;
    record.height = 240;
    record.argb = 0xFF000000;
    record.y = 240;
    record.glyphs = {{0, 240}, {1, 240}, {3, 240}, {2, 240}};  // "Hiyo"
    text.records = {record};
    bytes = SwfGen::textRecordsBody(text, SwfGen::TextTag::DefineText2);
    SCharacter* character = content->createCharacter(9);
    character->setKind(SCharacter::kStaticText);
    character->setTagCode(33);
    character->setData(0, int32_t(bytes.size()), 0);
    content->parser().attach(bytes.data(), 0, int32_t(bytes.size()));

    PlayerScript::DisplayObject* container = scene.newContainer(scene.stage()->node());
    container->node()->setName("box");
    SCharacter* sprite = SCharacter::create(content, 8, SCharacter::kSprite, 39);
    container->node()->setCharacter(sprite);
    SObject* node = SObject::create(scene.core.gc());
    node->setCharacter(character);
    node->setThread(content);
    container->node()->addChild(node);
    return container;
}

std::string textOf(Nerith::String* text) {
    return text != nullptr ? Nerith::UTF8Text(text).c_str() : "(null)";
}

TEST_F(TextSnapshotClassTest, TheNativesConvertTheirRangesAndAnswers) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        std::vector<uint8_t> bytes;
        PlayerScript::DisplayObject* container = containerWithText(scene, bytes);
        const Nerith::TaggedValue value = scene.property(container, "textSnapshot");
        ASSERT_TRUE(Nerith::isObjectValue(value));
        auto* snapshot = static_cast<PlayerScript::TextSnapshotObject*>(Nerith::scriptObjectOf(value));
        scene.keep(snapshot);
        EXPECT_EQ(snapshot->get_charCount(), 4);
        EXPECT_EQ(textOf(snapshot->getText(0, 3, false)), "Hiyo") << "getText's end index is included";
        snapshot->setSelected(0, 2, true);
        EXPECT_TRUE(snapshot->getSelected(1, 2));
        EXPECT_FALSE(snapshot->getSelected(2, 3)) << "[2, 3) holds only the unselected 'y'";
        EXPECT_TRUE(snapshot->getSelected(1, 1)) << "[1, 1) reaches the record as 1 to 0, widened to 1";
        EXPECT_EQ(textOf(snapshot->getSelectedText(false)), "Hi");
        EXPECT_EQ(snapshot->findText(0, scene.core.internCString("yO"), false), 2);
        EXPECT_EQ(snapshot->findText(0, scene.core.internCString(""), false), -1);
        const Raised raised = player_script_testing::raised(scene.core, [&] { snapshot->findText(0, nullptr, true); });
        EXPECT_EQ(raised.name, "TypeError");
        EXPECT_EQ(raised.id, 2007);

        Nerith::ScriptInstance* runs = snapshot->getTextRunInfo(0, 4);
        ASSERT_NE(runs, nullptr);
        Nerith::ArrayObject* array = runs->asArrayObject();
        ASSERT_NE(array, nullptr) << "an Array through AMF0";
        EXPECT_EQ(array->get_length(), Nerith::integerValue(4));
        const Nerith::TaggedValue first = scene.toplevel->getPublicProperty(runs->toValue(),
                                                                            scene.core.internCString("0"));
        ASSERT_TRUE(Nerith::isObjectValue(first));
        Nerith::ScriptInstance* glyph = Nerith::scriptObjectOf(first);
        EXPECT_EQ(scene.core.valueToNumber(scene.property(glyph, "matrix_a")), 1.0);
        EXPECT_EQ(scene.core.valueToNumber(scene.property(glyph, "height")), 12.0);
        EXPECT_EQ(scene.property(glyph, "selected"), Nerith::kTrueValue);
        EXPECT_EQ(textOf(scene.core.valueToString(scene.property(glyph, "font"))), "Plain");
    });
}

}  // namespace
}  // namespace player_script_testing

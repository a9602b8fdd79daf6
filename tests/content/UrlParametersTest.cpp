// A movie's URL query: its variables reach the legacy root object, and for
// script content the parameters object that its LoaderInfo hands out;
// "resourceModuleURLs" is kept from script, and "#" ends the query.
#include <gtest/gtest.h>

#include <string>

#include "content/LoaderInfoObject.h"
#include "content/ScriptPlayer.h"
#include "content/SwfTagCodes.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"

namespace {

class UrlParametersTest : public player_testing::PlayerTest {
protected:
    static std::vector<uint8_t> movie(uint8_t version, bool script) {
        SwfGen::SwfTimelineWriter timeline;
        if (script)
            timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
        timeline.showFrame();
        timeline.end();
        SwfGen::SwfHeader header;
        header.version = version;
        return SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    }
    static std::string legacyText(CorePlayer& player, ScriptObject* object, const char* name) {
        ScriptMember* slot = object->findMemberByName(name);
        if (slot == nullptr)
            return "<none>";
        char* text = player.atomToCString(slot->value.atom());
        std::string result = text != nullptr ? text : "<null>";
        TXgc::systemFree(text);
        return result;
    }
    static std::string scriptText(Nerith::AvmCore* core, Nerith::TaggedValue object, const char* name) {
        if (!Nerith::isObjectValue(object))
            return "<no object>";
        const Nerith::TaggedValue value = Nerith::scriptObjectOf(object)->getNamedProperty(
            Nerith::stringValue(core->internStringUTF8(name)));
        if (Nerith::isNullOrUndefined(value))
            return "<none>";
        return Nerith::UTF8Text(core->valueToString(value)).c_str();
    }
};

TEST_F(UrlParametersTest, TheQueryReachesTheLegacyObjectAndAScriptMoviesParameters) {
    struct Case {
        uint8_t version;
        bool script;
    };
    for (const Case c : {Case{10, true}, Case{8, false}, Case{10, false}}) {
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            ScriptPlayer* content = player.rootPlayer();
            content->setUrl("file:///game/main.swf?level=2&name=a%20b&resourceModuleURLs=x.swf#hash=1");
            content_testing::feedSwf(content, movie(c.version, c.script));
            ScriptObject* legacy = content->legacyObject();
            ASSERT_NE(legacy, nullptr);
            EXPECT_EQ(legacyText(player, legacy, "level"), "2") << int(c.version);
            EXPECT_EQ(legacyText(player, legacy, "name"), "a b");
            EXPECT_EQ(legacyText(player, legacy, "resourceModuleURLs"), "x.swf");
            EXPECT_EQ(legacyText(player, legacy, "hash"), "<none>") << "'#' ends the query";

            Nerith::ScriptInstance* parameters = content->getParameters();
            ASSERT_EQ(parameters != nullptr, c.script) << "only script content has parameters";
            if (!c.script)
                return;
            auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player.avmCore());
            auto* info = PlayerScript::LoaderInfoObject::forContent(core, content);
            const Nerith::TaggedValue args = info->_getArgs();
            EXPECT_EQ(scriptText(core, args, "level"), "2");
            EXPECT_EQ(scriptText(core, args, "name"), "a b");
            EXPECT_EQ(scriptText(core, args, "resourceModuleURLs"), "<none>");
        }));
    }
}

TEST_F(UrlParametersTest, AUrlWithoutAQueryBeforeItsHashGivesNoVariables) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ScriptPlayer* content = player.rootPlayer();
        content->setUrl("file:///game/main.swf#a=1?b=2");
        content_testing::feedSwf(content, movie(10, true));
        content->getToplevel();
        EXPECT_EQ(legacyText(player, content->legacyObject(), "a"), "<none>");
        EXPECT_EQ(legacyText(player, content->legacyObject(), "b"), "<none>");
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player.avmCore());
        const Nerith::TaggedValue args =
            PlayerScript::LoaderInfoObject::forContent(core, content)->_getArgs();
        EXPECT_EQ(scriptText(core, args, "b"), "<none>") << "an empty parameters object";
    }));
}

}  // namespace

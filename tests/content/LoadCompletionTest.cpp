// How a load ends beside a script Loader's: the loaded bytes read as text
// by their byte-order mark, a variables load handing its text to "onData",
// a load into a timeline setting its variables there, and a deferred load
// whose chunks and completion wait for the check's answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentSniffing.h"
#include "tests/content/ContentTestSupport.h"
#include "content/ScriptPlayer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

class LoadCompletionTest : public player_testing::PlayerTest {
protected:
    // A content whose stream delivered the bytes, not yet complete.
    static ScriptPlayer* loadedWith(CorePlayer& player, const std::string& bytes) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setSwfVersion(23);
        content->sniffContentKind(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), true);
        return content;
    }
    static std::string textOf(char* text) {
        std::string copy = text != nullptr ? text : "(null)";
        TXgc::systemFree(text);
        return copy;
    }
};

TEST_F(LoadCompletionTest, LoadedTextIsReadByItsByteOrderMark) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        const struct {
            std::string bytes;
            bool codePage;
            bool asVariables;
            const char* text;
        } cases[] = {
            {std::string("\xFF\xFEh\0i\0", 6), false, false, "hi"},
            {std::string("\xFE\xFF\0h\0i", 6), false, false, "hi"},
            // An odd byte count: its last byte is a unit of its own.
            {std::string("\xFF\xFEh\0i", 5), false, false, "hi"},
            {"\xEF\xBB\xBFok", false, false, "ok"},
            // Without the mark the same bytes are 8-bit text, kept as they are.
            {std::string("h\0i\0", 4), false, false, "h"},
            {"caf\x8E", false, false, "caf\x8E"},
            // The system code page (Mac Roman here) when the player uses it;
            // variables keep their separators and escaped separators.
            {"caf\x8E", true, false, "caf\xC3\xA9"},
            {"a=caf%8E&b=%26", true, true, "a=caf\xC3\xA9&b=%26"},
        };
        for (const auto& c : cases) {
            player.setUseCodePage(c.codePage);
            ScriptPlayer* content = loadedWith(player, c.bytes);
            EXPECT_EQ(textOf(content->decodeLoadedText(c.asVariables)), c.text) << c.bytes;
        }
        player.setUseCodePage(false);
        EXPECT_EQ(ScriptPlayer::create(&player)->decodeLoadedText(false), nullptr);
    }));
}

std::vector<std::string> g_dataSeen;

void recordData(NativeCallInfo* call) {
    const ScriptAtom data = call->argument(0);
    if (data.isUndefined()) {
        g_dataSeen.push_back("undefined");
        return;
    }
    char* text = call->player->atomToCString(data);
    g_dataSeen.push_back(text);
    TXgc::systemFree(text);
}

TEST_F(LoadCompletionTest, AVariablesLoadHandsItsTextToOnDataThenLetsTheObjectGo) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptObject* handler = player.newScriptObject(0);
        handler->setNativeFunction(&recordData);
        ScriptObject* variables = player.newScriptObject(0);
        variables->setMemberByName("onData", ScriptAtom::ofObject(handler), 0);
        g_dataSeen.clear();
        const struct {
            bool success;
            int contentVersion;
            const char* seen;
        } cases[] = {
            {true, 23, "a=1&b=\xC3\xA9"},
            // Older content reads the bytes as they came.
            {true, 5, "a=1&b=\xC3\xA9"},
            {false, 23, "undefined"},
        };
        for (const auto& c : cases) {
            ScriptPlayer* content = loadedWith(player, "\xEF\xBB\xBF" "a=1&b=\xC3\xA9");
            content->setLegacyTarget(ScriptAtom::ofObject(variables));
            content->setLegacyBytesTotal(-4);
            content->streamStateChanged();
            content->streamComplete(c.success, c.contentVersion);
            EXPECT_TRUE(content->legacyTarget().isUndefined());
            ASSERT_FALSE(g_dataSeen.empty());
            std::string expected = c.seen;
            if (c.contentVersion < 6)
                expected = "\xEF\xBB\xBF" + expected;
            EXPECT_EQ(g_dataSeen.back(), expected) << c.contentVersion << " " << c.success;
        }
        EXPECT_EQ(g_dataSeen.size(), 3u);
        ScriptMember* total = variables->findMemberByName("_bytesTotal");
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(player.atomToNumber(ScriptAtom(total->value), 0), 0);
        EXPECT_EQ(player.legacyStack(0).top(), 0u);
    }));
}

TEST_F(LoadCompletionTest, VariablesLoadedIntoALevelAreSetOnItsTimeline) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        content_testing::feedSwf(root, file);
        root->checkLoadedFrames();
        ASSERT_NE(root->rootNode(), nullptr);
        ASSERT_NE(root->legacyObject(), nullptr);
        for (const ScriptAtom target : {ScriptAtom::integer(0), player.newStringAtom("_level0")}) {
            ScriptPlayer* content = loadedWith(player, "score=12&name=ann%20b");
            content->setLegacyTarget(target);
            content->streamStateChanged();
            content->streamComplete(true, 23);
            EXPECT_TRUE(content->legacyTarget().isUndefined());
            ScriptMember* score = root->legacyObject()->findMemberByName("score");
            ScriptMember* name = root->legacyObject()->findMemberByName("name");
            ASSERT_TRUE(score != nullptr && name != nullptr);
            char* text = player.atomToCString(ScriptAtom(name->value));
            EXPECT_EQ(std::string(text), "ann b");
            TXgc::systemFree(text);
            root->legacyObject()->deleteMember(player.newStringAtom("score"));
        }
    }));
}

TEST_F(LoadCompletionTest, ADeferredLoadHoldsItsChunksAndCompletionUntilTheCheckAnswers) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.showFrame();
    timeline.end();
    SwfGen::SwfHeader header;
    const std::vector<uint8_t> file = SwfGen::writeSwfFile(header, timeline.tags(), SwfGen::SwfCompression::None);
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        for (const bool approved : {true, false}) {
            ScriptPlayer* content = ScriptPlayer::create(&player);
            content->beginDeferral(ScriptPlayer::kDeferHoldSwf);
            content->sniffContentKind(file.data(), int32_t(file.size()), true);
            EXPECT_EQ(content->contentKind(), contentsniffing::kKindSwf);
            EXPECT_EQ(content->declaredLength(), -1) << "held, not parsed";
            content->streamStateChanged();
            content->streamComplete(true, 23);
            EXPECT_TRUE(content->isCompletionPending());
            EXPECT_FALSE(content->isLoadCompleted());
            content->endDeferral(approved);
            EXPECT_EQ(content->deferMode(), 0);
            EXPECT_EQ(content->isLoadCompleted(), approved);
            EXPECT_EQ(content->declaredLength(), approved ? int32_t(file.size()) : -1);
            // A second answer changes nothing once the load has ended.
            content->endDeferral(!approved);
            EXPECT_EQ(content->isLoadCompleted(), approved);
        }
    }));
}

}  // namespace

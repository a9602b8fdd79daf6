// What a legacy content keeps for the debugger: the companion URL, the debug
// tag scan and its decision, the tables the debugger fills, breakpoints and
// the break and step test at an action offset.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentDebugInfo.h"
#include "content/ScriptPlayer.h"
#include "diagnostics/PlayerDebugger.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"

namespace {

class ContentDebugInfoTest : public player_testing::PlayerTest {};

TEST(ContentDebugInfoUrlTest, TheCompanionTakesSwdBeforeTheQuery) {
    const struct {
        const char* content;
        std::optional<std::string> companion;
    } cases[] = {
        {"http://127.0.0.1/movie.swf?x=1", "http://127.0.0.1/movie.swd?x=1"},
        {"http://127.0.0.1/movie.swf", "http://127.0.0.1/movie.swd"},
        {"http://127.0.0.1/movie?x=1", "http://127.0.0.1/movie.swd?x=1"},
        {"http://127.0.0.1/movie", "http://127.0.0.1/movie.swd"},
        {"res://RESOURCE_ID_12", std::nullopt},
        {"RES://resource_id_12", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debugInfoUrl(c.content), c.companion) << (c.content != nullptr ? c.content : "(null)");
}

TEST(ContentDebugInfoScanTest, TheFirstFrameDecides) {
    // SetBackgroundColor (9, 3 bytes), then the tag under test.
    const uint8_t background[] = {0x43, 0x02, 0, 0, 0};
    auto withTag = [&](std::vector<uint8_t> tag) {
        std::vector<uint8_t> tags(background, background + sizeof background);
        tags.insert(tags.end(), tag.begin(), tag.end());
        return scanForDebugTag(tags.data(), int32_t(tags.size()));
    };
    EXPECT_EQ(withTag({0x00, 0x10}), DebugTagScan::kDebugTag);                    // 64, empty
    EXPECT_EQ(withTag({0xFF, 0x0F, 2, 0, 0, 0, 0, 0}), DebugTagScan::kDebugTag);  // 63, long form
    EXPECT_EQ(withTag({0x40, 0x00, 0x00, 0x10}), DebugTagScan::kNoDebugTag);      // ShowFrame first
    EXPECT_EQ(withTag({0x05, 0x02, 1, 2}), DebugTagScan::kMoreToRead);            // body not all in
    EXPECT_EQ(withTag({0x3F, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}), DebugTagScan::kBadHeader);
}

TEST_F(ContentDebugInfoTest, ADebugTagInScriptVersion3ContentChoosesTheVmAndRequestsNothing) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        PlayerDebugger debugger;
        player.setDebugger(&debugger);
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setUrl("http://127.0.0.1/movie.swf");
        content->setScriptVersion3(true);
        debugTagFound(player, *content);
        EXPECT_EQ(debugger.scriptDebugState(), 1);
        EXPECT_TRUE(debugger.debugInfoRequests().empty());
        EXPECT_EQ(player.firstQueuedUrlRequest(), nullptr);
        player.setDebugger(nullptr);
        delete content;
    }));
}

TEST_F(ContentDebugInfoTest, ADebugTagInLegacyContentRequestsItsCompanion) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        PlayerDebugger debugger;
        player.setDebugger(&debugger);
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setUrl("http://127.0.0.1/movie.swf?x=1");
        debugTagFound(player, *content);
        EXPECT_EQ(debugger.scriptDebugState(), 0);
        EXPECT_EQ(debugger.debugInfoRequests(), std::vector<std::string>{"http://127.0.0.1/movie.swd?x=1"});
        player.setDebugger(nullptr);
        delete content;
    }));
}

TEST_F(ContentDebugInfoTest, TheRequestLoadsDebugSymbolsIntoTheContent) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* content = ScriptPlayer::create(&player);
        content->setUrl("http://127.0.0.1/movie.swf?x=1");
        URLRequest* request = makeDebugInfoRequest(player, *content);
        ASSERT_NE(request, nullptr);
        EXPECT_STREQ(request->url, "http://127.0.0.1/movie.swd?x=1");
        EXPECT_EQ(request->flags, uint32_t(URLRequest::kDebugSymbols));
        delete request;
        content->setUrl("res://RESOURCE_ID_7");
        EXPECT_EQ(makeDebugInfoRequest(player, *content), nullptr);
        delete content;
    }));
}

// A file whose first frame holds a binary blob, then (before or after the
// first ShowFrame) the debug tag under test.
std::vector<uint8_t> debugTagFile(uint32_t attributes, uint32_t debugTag, bool afterFirstFrame) {
    using namespace SwfGen;
    SwfTimelineWriter timeline;
    timeline.fileAttributes(attributes);
    timeline.defineBinaryData(1, std::vector<uint8_t>(90, 7));
    if (afterFirstFrame)
        timeline.showFrame();
    SwfBuffer body;
    body.ui16(0);
    body.string("");
    timeline.tag(debugTag, body, debugTag == 63 ? TagHeaderForm::Long : TagHeaderForm::Automatic);
    timeline.showFrame();
    if (!afterFirstFrame)
        timeline.showFrame();
    timeline.end();
    SwfHeader header;
    header.version = 10;
    header.frameCount = 2;
    header.frameRate = 24 << 8;
    return writeSwfFile(header, timeline.tags(), SwfCompression::None);
}

TEST_F(ContentDebugInfoTest, TheLoadingContentsFirstFrameDecidesInAnyChunking) {
    constexpr uint32_t kScript3 = 0x08;
    const struct {
        const char* what;
        uint32_t attributes;
        uint32_t tag;
        bool afterFirstFrame;
        int32_t state;
        std::vector<std::string> requests;
    } cases[] = {
        {"tag 64, script version 3", kScript3, 64, false, 1, {}},
        {"tag 64, legacy", 0, 64, false, 0, {"http://127.0.0.1/movie.swd?x=1"}},
        {"tag 63 (long header), legacy", 0, 63, false, 0, {"http://127.0.0.1/movie.swd?x=1"}},
        {"tag 64 after the first frame", 0, 64, true, 2, {}},
    };
    for (const auto& c : cases) {
        for (size_t chunk : {size_t(0), size_t(1), size_t(13)}) {
            ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
                PlayerDebugger debugger;
                player.setDebugger(&debugger);
                ScriptPlayer* root = player.rootPlayer();
                root->setUrl("http://127.0.0.1/movie.swf?x=1");
                content_testing::feedSwf(root, debugTagFile(c.attributes, c.tag, c.afterFirstFrame), chunk);
                EXPECT_EQ(root->status(), 0) << c.what << " " << chunk;
                EXPECT_FALSE(root->isScanningDebuggerTags()) << c.what << " " << chunk;
                EXPECT_EQ(debugger.scriptDebugState(), c.state) << c.what << " " << chunk;
                EXPECT_EQ(debugger.debugInfoRequests(), c.requests) << c.what << " " << chunk;
                EXPECT_FALSE(player.contentError()) << c.what << " " << chunk;
                // Unloading scans the next content afresh.
                root->reset();
                EXPECT_TRUE(root->isScanningDebuggerTags());
                player.setDebugger(nullptr);
            }));
        }
    }
}

TEST_F(ContentDebugInfoTest, WithoutADebuggerTheDebugTagDecidesNothing) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* root = player.rootPlayer();
        root->setUrl("http://127.0.0.1/movie.swf");
        content_testing::feedSwf(root, debugTagFile(0, 64, false), 5);
        EXPECT_FALSE(root->isScanningDebuggerTags());
        EXPECT_EQ(player.firstQueuedUrlRequest(), nullptr);
    }));
}

TEST(ContentDebugInfoTablesTest, TheDebuggersAddOperationsFillTheLookups) {
    ContentDebugInfo info;
    info.addSourceFile(
        std::make_unique<ContentDebugInfo::SourceFile>(ContentDebugInfo::SourceFile{1, "a.as"}));
    info.addSourceFile(
        std::make_unique<ContentDebugInfo::SourceFile>(ContentDebugInfo::SourceFile{1, "again.as"}));
    ASSERT_NE(info.findSourceFile(1), nullptr);
    EXPECT_EQ(info.findSourceFile(1)->name, "a.as");
    EXPECT_EQ(info.findSourceFile(2), nullptr);

    info.addScriptAtOffset(
        10, std::make_unique<ContentDebugInfo::ScriptRecord>(ContentDebugInfo::ScriptRecord{1, "one"}));
    info.addScriptAtOffset(
        50, std::make_unique<ContentDebugInfo::ScriptRecord>(ContentDebugInfo::ScriptRecord{2, "two"}));
    EXPECT_EQ(info.findScriptAtOffset(5), nullptr);
    EXPECT_EQ(info.findScriptAtOffset(10)->id, 1);
    EXPECT_EQ(info.findScriptAtOffset(49)->id, 1);
    EXPECT_EQ(info.findScriptAtOffset(80)->id, 2);

    info.addOffsetForLine(1, 3, 20);
    info.addOffsetForLine(1, 4, 30);
    const uint32_t line3 = ContentDebugInfo::position(3, 1), line4 = ContentDebugInfo::position(4, 1);
    EXPECT_EQ(line3, 0x00030001u);
    EXPECT_EQ(info.findPositionAt(20, false), line3);
    EXPECT_EQ(info.findPositionAt(25, false), line3);
    EXPECT_EQ(info.findPositionAt(25, true), line4);
    EXPECT_EQ(info.findPositionAt(35, true), 0u);
    EXPECT_EQ(info.entryOffsetNear(10, false), -1);
    EXPECT_EQ(info.entryOffsetNear(10, true), 20);
}

TEST(ContentDebugInfoBreakTest, BreakpointsNeedOffsetsAndStopWithTheCallStack) {
    ContentDebugInfo info;
    PlayerDebugger debugger;
    debugger.setScriptDebugState(0);
    info.addOffsetForLine(1, 3, 20);
    info.addOffsetForLine(1, 3, 24);
    info.addOffsetForLine(1, 4, 30);
    const uint32_t line3 = ContentDebugInfo::position(3, 1);
    EXPECT_EQ(info.setBreakpoint(ContentDebugInfo::position(9, 1)), 0);
    EXPECT_EQ(info.setBreakpoint(line3), 1);
    EXPECT_EQ(info.listBreakpoints(), std::vector<uint32_t>{line3});

    const std::vector<ContentDebugInfo::Frame> frames = {{"Game", "move", "1, 2"}, {"Game", "start", ""}};
    EXPECT_EQ(info.checkBreak(debugger, 30, 1, frames), 0);
    EXPECT_EQ(info.checkBreak(debugger, 24, 1, frames), 1);
    EXPECT_EQ(debugger.stopState(), 1);
    ASSERT_EQ(debugger.legacyStops().size(), 1u);
    EXPECT_EQ(debugger.legacyStops()[0].position, line3);
    EXPECT_EQ(debugger.legacyStops()[0].frames,
              (std::vector<std::string>{"Game::move(1, 2)", "Game::start()"}));

    // Script-version-3 content stops through the VM.
    debugger.setScriptDebugState(1);
    EXPECT_EQ(info.checkBreak(debugger, 24, 1, frames), 0);
    debugger.setScriptDebugState(0);

    EXPECT_EQ(info.clearBreakpoint(line3), 1);
    EXPECT_TRUE(info.listBreakpoints().empty());
    EXPECT_EQ(info.clearBreakpoint(ContentDebugInfo::position(9, 1)), 0);
}

TEST(ContentDebugInfoBreakTest, SteppingStopsOnlyAtALinesStartWithinTheStepDepth) {
    ContentDebugInfo info;
    PlayerDebugger debugger;
    debugger.setScriptDebugState(0);
    info.addOffsetForLine(1, 3, 20);
    info.addOffsetForLine(1, 4, 30);
    // Not stepping: nothing stops.
    EXPECT_EQ(info.checkBreak(debugger, 20, 1, {}), 0);
    info.setStepMode(debugger, 2);  // step in
    EXPECT_EQ(info.stepDepth(), 1);
    EXPECT_TRUE(debugger.isStepping());
    EXPECT_EQ(info.checkBreak(debugger, 22, 1, {}), 0);  // inside a line
    EXPECT_EQ(info.checkBreak(debugger, 30, 2, {}), 0);  // deeper than the step
    EXPECT_EQ(info.checkBreak(debugger, 30, 1, {}), 1);
    EXPECT_EQ(debugger.stopState(), 5);
    EXPECT_EQ(info.stepDepth(), 1);

    // Mode 1 at depth 1 keeps 1; mode 3 ends stepping; 4 restores the saved depth.
    info.setStepMode(debugger, 1);
    EXPECT_EQ(info.stepDepth(), 1);
    info.setStepMode(debugger, 3);
    EXPECT_EQ(info.stepDepth(), 0);
    EXPECT_FALSE(debugger.isStepping());
    EXPECT_EQ(debugger.stopState(), 0);
    info.setStepMode(debugger, 4);
    EXPECT_EQ(info.stepDepth(), 1);

    // A stop that goes to the nearest line takes the entry at or below.
    info.setStepMode(debugger, 0);
    debugger.setStepping(true);
    debugger.setStopState(3);
    EXPECT_EQ(info.checkBreak(debugger, 27, 3, {}), 1);
    EXPECT_EQ(debugger.legacyStops().back().position, ContentDebugInfo::position(3, 1));
    EXPECT_EQ(info.stepDepth(), 3);
}

TEST(ContentDebugInfoBreakTest, TheSameLineTestNeedsBothPositions) {
    ContentDebugInfo info;
    EXPECT_TRUE(info.isSameLine());
    info.setCurrentPosition(ContentDebugInfo::position(3, 1));
    EXPECT_TRUE(info.isSameLine());
    info.setStepTarget(ContentDebugInfo::position(4, 1));
    EXPECT_FALSE(info.isSameLine());
    info.setStepTarget(ContentDebugInfo::position(3, 1));
    EXPECT_TRUE(info.isSameLine());
}

}  // namespace

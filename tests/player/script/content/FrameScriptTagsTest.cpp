// The frame's script tags as a timeline runs them: byte code is refused
// before the VM sees it, a replayed frame runs its script tags once, and
// each script content's root is named in turn.
#include <string>
#include <vector>

#include "ContentScriptTestsGlue.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "net/SecurityContextTable.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfTimelineWriter.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/abc/AotAbcStub.h"

namespace {

using namespace player_script_testing;
using FrameTagsLog = std::vector<std::string>;

const Nerith::AotAbcDescriptor* const kFrameTagsBlocks[] = {&PlayerTests::ContentScripts::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kFrameTagsBlockTable{kFrameTagsBlocks, 1};

// A script content's file: the frames' tags as given, then End.
std::vector<uint8_t> scriptSwf(const std::vector<SwfGen::SwfTimelineWriter>& frames) {
    SwfGen::SwfTimelineWriter timeline;
    timeline.fileAttributes(ScriptPlayer::kAttributeScript3);
    SwfGen::SwfBuffer tags;
    tags.append(timeline.tags());
    for (const SwfGen::SwfTimelineWriter& frame : frames)
        tags.append(frame.tags());
    SwfGen::SwfTimelineWriter end;
    end.end();
    tags.append(end.tags());
    SwfGen::SwfHeader header;
    header.frameCount = uint16_t(frames.size());
    return SwfGen::writeSwfFile(header, tags, SwfGen::SwfCompression::None);
}

std::vector<uint8_t> stubOf(uint8_t fill) {
    Nerith::AotAbcIdentifier identifier{};
    identifier.fill(fill);
    const auto bytes = Nerith::AotAbcStub{0, identifier}.toBytes();
    return {bytes.begin(), bytes.end()};
}

class FrameScriptTagsTest : public PlayerScriptTest {
protected:
    // body(player, core, root) once the root content took the file and
    // started.
    template <class Body>
    void withRootContent(const std::vector<uint8_t>& file, Body&& body) {
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&kFrameTagsBlockTable);
            ScriptPlayer* root = player.rootPlayer();
            root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
            root->checkLoadedFrames();
            ASSERT_TRUE(root->isRootStarted());
            body(player, core, root);
            core.setCompiledBlocks(nullptr);
        });
    }

    static int verifyErrors(const FrameTagsLog& log) {
        int count = 0;
        for (const std::string& line : log)
            count += line.rfind("VerifyError", 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(FrameScriptTagsTest, ByteCodeInADoAbcTagNeverReachesTheVm) {
    // A real block starts with its minor version: a nonzero first word.
    std::vector<uint8_t> byteCode = stubOf(0x5A);
    byteCode[0] = 0x10;
    SwfGen::SwfTimelineWriter frame;
    frame.doAbc(byteCode);
    frame.doAbc2(0, "also", byteCode);
    frame.showFrame();
    ::testing::internal::CaptureStderr();
    withRootContent(scriptSwf({frame}), [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer*) {
        EXPECT_EQ(verifyErrors(player.traceLog), 0);
        EXPECT_FALSE(core.scriptsHalted());
    });
    // Two tags of byte code, one alert.
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string alert = "alert \"Uncompiled ActionScript\": Your application is attempting";
    EXPECT_EQ(log.find(alert), 0u) << log;
    EXPECT_EQ(log.find(alert, 1), std::string::npos) << log;
}

TEST_F(FrameScriptTagsTest, AReplayedFrameRunsItsScriptTagsOnce) {
    // A binding that fails reports each time its SymbolClass tag runs, and
    // leaves the block's initializer queued until a frame's bindings
    // succeed.
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    SwfGen::SwfTimelineWriter first;
    first.doAbc({stub.begin(), stub.end()});
    first.symbolClass({{0, "NoSuchClass"}});
    first.showFrame();
    SwfGen::SwfTimelineWriter second;
    second.showFrame();
    withRootContent(
        scriptSwf({first, second}), [](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root) {
            EXPECT_EQ(core.pendingInitializerScripts().length(), 1u);
            ASSERT_FALSE(player.traceLog.empty());
            EXPECT_EQ(player.traceLog[0].rfind("ReferenceError: Error #1065", 0), 0u) << player.traceLog[0];
            const size_t reported = player.traceLog.size();
            root->advanceFrame(1, false);
            EXPECT_EQ(root->currentFrame(), 1);
            root->gotoFrame(0);
            root->advanceFrame(1, true);  // the current frame replayed again
            EXPECT_EQ(root->currentFrame(), 0);
            EXPECT_EQ(player.traceLog.size(), reported);
            // The replayed frame bound nothing that failed: the queued
            // initializer ran.
            EXPECT_EQ(core.pendingInitializerScripts().length(), 0u);
        });
}

TEST_F(FrameScriptTagsTest, DoAbc2WithItsLazyFlagQueuesNoInitializer) {
    // A failing binding keeps the frame's initializers queued to be seen.
    const auto stub =
        Nerith::AotAbcStub{0, PlayerTests::ContentScripts::aotAbcDescriptor.identifier}.toBytes();
    for (uint32_t flags : {0u, 1u}) {
        SwfGen::SwfTimelineWriter frame;
        frame.doAbc2(flags, "block", {stub.begin(), stub.end()});
        frame.symbolClass({{0, "NoSuchClass"}});
        frame.showFrame();
        withRootContent(scriptSwf({frame}), [&](CTPlayer&, PlayerAvmCore& core, ScriptPlayer*) {
            EXPECT_EQ(core.pendingInitializerScripts().length(), flags == 0 ? 1u : 0u) << flags;
        });
    }
}

TEST_F(FrameScriptTagsTest, ScriptRootsAreNamedInTurn) {
    SwfGen::SwfTimelineWriter frame;
    frame.showFrame();
    const std::vector<uint8_t> file = scriptSwf({frame});
    withRootContent(file, [&](CTPlayer& player, PlayerAvmCore&, ScriptPlayer* root) {
        ASSERT_NE(root->rootNode(), nullptr);
        EXPECT_EQ(root->rootNode()->name(), "root1");
        ScriptPlayer* second = ScriptPlayer::create(&player);
        second->attachDisplayList(player.displayList(), true);
        second->setDepth(1);
        second->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
        EXPECT_EQ(second->seekFrame(0, false), ScriptThread::kStepDone);
        ASSERT_NE(second->rootNode(), nullptr);
        EXPECT_EQ(second->rootNode()->name(), "root2");
        EXPECT_EQ(second->rootNode()->parent(), player.displayList()->root());
    });
}

}  // namespace

// Where a codec's frames go on a cpu-mode view: the share of the stage
// view above which frames are handed out unconverted, a frame too large to
// show, a stage video's host on a context without planes, whose
// StageVideo hears that the video is unavailable, after the frame, and
// the decoder choice a codec made with a node logs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/SObjectAuxiliaryData.h"
#include "media/video/SorensonVideoCodec.h"
#include "player/view/View.h"
#include "render/bitmap/SBitmapCore.h"
#include "settings/PlayerLog.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"

namespace video_codec_output_test {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using VideoCodecOutputTest = DisplayTreeTest;

// A placed embedded video node (codec 2) with a codec of its own.
SObject* placedVideo(SceneContent& content, DisplayList& list, CorePlayer& player,
                     SorensonVideoCodec*& codec) {
    SCharacter* video = content.content->createCharacter(5);
    video->setKind(SCharacter::kVideoStream);
    video->videoCodec = 2;
    video->bounds = {0, 640, 0, 480};
    video->edgeBounds = video->bounds;
    SObject* node = content.place(list, list.root(), video, 1);
    codec = new SorensonVideoCodec(player.videoActivity(), 0);
    node->adoptVideoCodec(codec);
    return node;
}

TEST_F(VideoCodecOutputTest, FramesLargerThanTheStageViewByATenthAreHandedOutUnconverted) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(400, 700);
        coreplayer::View view(&list, &client);
        SorensonVideoCodec* codec = nullptr;
        SObject* node = placedVideo(content, list, player, codec);
        // 400 × 700 = 280000 pixels, and a tenth more: 308000.
        const struct {
            int32_t width, height;
            bool unconverted;
        } cases[] = {{640, 480, false}, {640, 482, true}, {320, 240, false}, {1024, 768, true}};
        for (const auto& c : cases) {
            EXPECT_EQ(codec->preferGpuFrames(c.width, c.height, node), c.unconverted)
                << c.width << "x" << c.height;
            EXPECT_EQ(codec->preferGpuFramesKept(), c.unconverted);
        }
        // A frame is converted into a bitmap of its size; one of 32767
        // rows a side shows nothing.
        codec->configureOutput(node, 64, 48, false, false, bm32Bit);
        EXPECT_EQ(codec->bitmap().format(), bm32Bit);
        EXPECT_EQ(codec->bitmap().width(), 64);
        EXPECT_NE(codec->bitmap().bits(), nullptr);
        codec->configureOutput(node, 32767, 10, false, false, bm32Bit);
        EXPECT_EQ(codec->bitmap().bits(), nullptr);
        player.videoActivity()->dropRenderStates();
    });
}

TEST_F(VideoCodecOutputTest, AStageVideoHostWithoutAPlaneHearsUnavailableAfterTheFrame) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        HeadlessViewClient client(64, 48);
        client.stageVideoPlanes = 1;
        coreplayer::View view(&list, &client);
        ASSERT_EQ(view.prepare(1), 1);
        view.syncStageVideos();
        ASSERT_EQ(view.stageVideos().size(), 1u);
        coreplayer::StageVideoEntry& entry = *view.stageVideos()[0];
        SObject* host = entry.node;
        auto* codec = new SorensonVideoCodec(player.videoActivity(), 0);
        host->adoptVideoCodec(codec);
        EXPECT_EQ(VideoCodec::stageVideoOf(host), &entry);
        EXPECT_TRUE(codec->preferGpuFrames(16, 16, host)) << "a host always";

        ActiveVideos& videos = *player.videoActivity();
        codec->configureOutput(host, 32, 16, true, false, bm32Bit);
        // The context makes no plane: nothing more is asked of it, and the
        // host's bitmap keeps the size without pixels.
        EXPECT_TRUE(codec->planeFailed());
        EXPECT_EQ(codec->ownPlane(), -1);
        EXPECT_EQ(entry.plane, coreplayer::StageVideoEntry::kNoPlane);
        EXPECT_EQ(codec->bitmap().format(), bmTexture);
        EXPECT_EQ(codec->bitmap().width(), 32);
        EXPECT_EQ(codec->bitmap().bits(), nullptr);
        // Queued, not sent: the frame may be decoded while the node draws.
        ASSERT_EQ(videos.renderStateQueue.size(), 1u);
        EXPECT_EQ(videos.renderStateQueue[0], codec);
        EXPECT_EQ(codec->noticeNode(), host);
        const std::vector<VideoCodec::RenderStateNotice> notices = codec->takeRenderStateNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_TRUE(notices[0].stageVideo);
        EXPECT_EQ(notices[0].status, 0) << "unavailable";
        EXPECT_EQ(notices[0].colorSpace, 5) << "Unknown";
        EXPECT_FALSE(notices[0].hasDescription) << "not the maker's content";
        // The same frame size again tells nothing new.
        codec->configureOutput(host, 32, 16, true, false, bm32Bit);
        EXPECT_TRUE(codec->takeRenderStateNotices().empty());
        videos.dropRenderStates();
        // The node that lets its codec go drops what waits for it.
        auto* next = new SorensonVideoCodec(player.videoActivity(), 0);
        host->adoptVideoCodec(next);
        next->configureOutput(host, 32, 16, true, false, bm32Bit);
        EXPECT_EQ(next->noticeNode(), host);
        host->adoptVideoCodec(nullptr);
        EXPECT_EQ(next->noticeNode(), nullptr);
        videos.dropRenderStates();
    });
}

TEST_F(VideoCodecOutputTest, ACodecMadeWithANodeLogsTheSoftwareDecoderOnce) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("video-decoder-log-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const uint32_t mask = playerLogMask();
    setPlayerLogMask(1u << kExternalVideoLog);
    setPlayerLogFolder(folder.c_str());
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        SceneContent content(player, 10);
        HeadlessViewClient client(64, 48);
        coreplayer::View view(&list, &client);
        SorensonVideoCodec* placed = nullptr;
        SObject* node = placedVideo(content, list, player, placed);
        // As every creator makes them: no node, no line.
        SorensonVideoCodec{player.videoActivity(), 0};
        SorensonVideoCodec{player.videoActivity(), 0, node};
        EXPECT_NE(view.existingDisplayContext(), nullptr) << "made for the choice";
    });
    setPlayerLogFolder(nullptr);
    setPlayerLogMask(mask);
    std::ifstream file(folder / "extvideo.txt", std::ios::binary);
    const std::string logged{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(logged, "INFO: SW decoder(2) has been enabled\r\n");
    std::filesystem::remove_all(folder);
}

}  // namespace video_codec_output_test

// The loads that only gather bytes: a buffer load (read by the stream layer,
// never run), and a debug-information load whose block grows in few steps
// and whose end lets its content run on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/BufferLoader.h"
#include "content/ContentBlockBuffer.h"
#include "content/DebugInfoLoader.h"
#include "legacy/ScriptAtom.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

class LoaderKindsTest : public player_testing::PlayerTest {};

TEST_F(LoaderKindsTest, ABufferLoadGathersEveryChunkAsItComesAndNeverRunsIt) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        BufferLoader* load = BufferLoader::create(&player);
        // SWF bytes too stay bytes.
        const std::string chunks[] = {"FWS", std::string("\x0a\x10\0\0\0", 5), "", "tail"};
        bool first = true;
        for (const std::string& chunk : chunks) {
            load->sniffContentKind(reinterpret_cast<const uint8_t*>(chunk.data()), int32_t(chunk.size()),
                                   first);
            first = false;
        }
        EXPECT_EQ(load->totalReceived(), 12);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(load->intakeBuffer().data()),
                              load->intakeBuffer().length()),
                  std::string("FWS\x0a\x10\0\0\0tail", 12));
        EXPECT_EQ(load->contentKind(), 0);
        EXPECT_EQ(load->declaredLength(), -1);
        load->streamComplete(true, 23);
        EXPECT_FALSE(load->intakeBuffer().exists());
    }));
}

TEST_F(LoaderKindsTest, ABlockOfManySmallChunksGrowsByAtLeastItsMargin) {
    ContentBlockBuffer block;
    std::vector<int32_t> capacities;
    const std::vector<uint8_t> chunk(700, 0x5A);
    for (int i = 0; i < 8; i++) {
        block.append(chunk.data(), int32_t(chunk.size()));
        if (capacities.empty() || capacities.back() != block.capacity())
            capacities.push_back(block.capacity());
    }
    EXPECT_EQ(block.length(), 5600);
    // 700 + 2049, 2800 + 2049, 4900 + 2049: three blocks for eight chunks.
    EXPECT_EQ(capacities, (std::vector<int32_t>{2749, 4849, 6949}));
    EXPECT_EQ(block.data()[5599], 0x5A);
    EXPECT_FALSE(block.failed());
}

// A load request for debug information (load flag 1024) gets its own
// loader, here for no content.
TEST_F(LoaderKindsTest, ADebugInformationRequestGetsADebugInformationLoad) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* content =
            player.contentForLoadTarget(URLStreamLoader::kTargetDebugInfo, ScriptAtom::undefined(), nullptr);
        auto* load = dynamic_cast<DebugInfoLoader*>(content);
        ASSERT_NE(load, nullptr);
        load->streamComplete(true, 23);
        delete load;
    }));
}

TEST_F(LoaderKindsTest, DebugInformationOfAContentThatWentEndsWithoutTheDebugger) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* owner = ScriptPlayer::create(&player);
        DebugInfoLoader* load = DebugInfoLoader::create(&player, owner);
        const uint8_t bytes[] = {1, 2, 3};
        load->sniffContentKind(bytes, 3, true);
        EXPECT_EQ(load->block().length(), 3);
        delete owner;
        load->streamComplete(true, 23);
        EXPECT_EQ(load->block().length(), 0);
    }));
}

TEST_F(LoaderKindsTest, DebugInformationOfALiveContentIsNotReadAndTheContentRunsOn) {
    ASSERT_TRUE(withPlayer([&](CorePlayer& player, TXgc::GC&) {
        ScriptPlayer* owner = ScriptPlayer::create(&player);
        owner->setUrl("http://127.0.0.1/movie.swf");
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; i++) {
            DebugInfoLoader* load = DebugInfoLoader::create(&player, owner);
            const uint8_t bytes[] = {1, 2, 3};
            load->sniffContentKind(bytes, 3, true);
            load->streamComplete(true, 23);
            EXPECT_EQ(load->block().length(), 0);
            delete load;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string line = "Debug information of http://127.0.0.1/movie.swf is not read";
        ASSERT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
        delete owner;
    }));
}

}  // namespace

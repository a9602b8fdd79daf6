// The time-scaling catch-up stage of a mixer channel's mono sound: output in
// whole blocks of the modifier (778 frames in, 730 out at 22050 Hz and n
// 16), output past the room held back and given first, in order; a factor
// below 2 or a new factor flushes the partial block at the speed it was
// gathered for. The first blocks, before the modifier holds enough output
// to overlap, come through as they were: a ramp shows where each frame went.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/audio/SampleTimeScaleStage.h"
#include "media/audio/SoundFormat.h"

namespace {

constexpr uint32_t kTimeScaledMono =
    soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate22050, true, false);
constexpr uint32_t kTimeScaledMono11 =
    soundformat::make(soundformat::kPcmLittleEndian, soundformat::kRate11025, true, false);

// Frames [from, from + count) of a ramp that counts them.
std::vector<int16_t> countingFrames(int from, int count) {
    std::vector<int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
        out[size_t(i)] = int16_t(from + i);
    return out;
}

// Runs the stage on `block` in place with room for `room` frames; the frames
// it answers.
std::vector<int16_t> runStage(SampleTimeScaleStage& stage, std::vector<int16_t> block, int factor, int room,
                              uint32_t format = kTimeScaledMono) {
    const int32_t frames = int32_t(block.size());
    block.resize(std::max(block.size(), size_t(room)));
    const int32_t produced =
        stage.process(reinterpret_cast<uint8_t*>(block.data()), frames, factor, room * 2, format);
    block.resize(size_t(produced));
    return block;
}

TEST(SampleTimeScaleStage, WholeBlocksComeOutAndWhatHasNoRoomWaitsAndComesFirst) {
    SampleTimeScaleStage stage;
    std::vector<int16_t> in = countingFrames(0, 2 * 778);
    int32_t produced =
        stage.process(reinterpret_cast<uint8_t*>(in.data()), 2 * 778, 16, 1000 * 2, kTimeScaledMono);
    ASSERT_EQ(produced, 1000) << "two blocks of 730 made, the room holds 1000";
    in.resize(1000);
    EXPECT_EQ(in, countingFrames(0, 1000));
    EXPECT_EQ(stage.drain(nullptr, 0), 460);
    std::vector<int16_t> drained(200);
    EXPECT_EQ(stage.drain(drained.data(), 200), 200);
    EXPECT_EQ(drained, countingFrames(1000, 200));
    // The rest of what waits comes before the new input, of which less than
    // a block stays in the modifier.
    in = countingFrames(2 * 778, 100);
    in.resize(4096);
    produced = stage.process(reinterpret_cast<uint8_t*>(in.data()), 100, 16, 4096 * 2, kTimeScaledMono);
    ASSERT_EQ(produced, 260);
    in.resize(260);
    EXPECT_EQ(in, countingFrames(1200, 260));
    EXPECT_EQ(stage.drain(nullptr, 0), 0);
}

// 1000 frames at n 16 give one block of 730 and leave 222 in the modifier,
// which a flush turns into 222 / (16 / 15) = 208 frames. Below 2 the stage
// then plays every block as it is; at n 32 it gathers blocks of 753 into
// 730, and a stream now at 11025 Hz blocks of 384 into 360.
TEST(SampleTimeScaleStage, AFactorBelowTwoOrANewOneOrANewRateFlushesThePartialBlockFirst) {
    const struct {
        int factor;
        uint32_t format;
        int produced;
        int nextBlock;
        int nextOut;
    } cases[] = {{0, kTimeScaledMono, 208 + 100, 0, 0},
                 {1, kTimeScaledMono, 208 + 100, 0, 0},
                 {32, kTimeScaledMono, 208, 753, 730},
                 {16, kTimeScaledMono11, 208, 384, 360}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " format " << c.format);
        SampleTimeScaleStage stage;
        ASSERT_EQ(runStage(stage, countingFrames(0, 1000), 16, 4096), countingFrames(0, 730));
        const std::vector<int16_t> out = runStage(stage, countingFrames(1000, 100), c.factor, 4096, c.format);
        ASSERT_EQ(out.size(), size_t(c.produced));
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 208), countingFrames(730, 208))
            << "the flushed block";
        if (c.nextBlock == 0) {
            EXPECT_EQ(std::vector<int16_t>(out.begin() + 208, out.end()), countingFrames(1000, 100))
                << "then as it was";
            EXPECT_EQ(runStage(stage, countingFrames(1100, 50), c.factor, 4096), countingFrames(1100, 50));
        } else {
            EXPECT_EQ(
                runStage(stage, countingFrames(1100, c.nextBlock - 101), c.factor, 4096, c.format).size(),
                0u);
            EXPECT_EQ(runStage(stage, countingFrames(999 + c.nextBlock, 1), c.factor, 4096, c.format),
                      countingFrames(1000, c.nextOut))
                << "a whole block of the new blocks";
        }
    }
}

TEST(SampleTimeScaleStage, BlocksPastItsBuffersAndBlocksOnTimePlayAsTheyAre) {
    SampleTimeScaleStage stage;
    EXPECT_EQ(runStage(stage, countingFrames(0, 5000), 16, 5000), countingFrames(0, 5000));
    EXPECT_EQ(runStage(stage, countingFrames(0, 500), 0, 500), countingFrames(0, 500));
}

}  // namespace

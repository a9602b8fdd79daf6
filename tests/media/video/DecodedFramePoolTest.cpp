// The decoded-frame pool: a picture is taken once the time is halfway from
// the last shown one to it, newer due pictures supersede older ones, and an
// earlier picture pushed replaces those after it.
#include "media/video/DecodedFramePool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingOwner final : DecodedFrameOwner {
    void takeFrameBack(DecodedVideoFrame& frame) override { returned.push_back(frame.time); }
    std::vector<int32_t> returned;
};

DecodedVideoFrame frameAt(int32_t time) {
    DecodedVideoFrame frame;
    frame.time = time;
    return frame;
}

}  // namespace

TEST(DecodedFramePool, TakesOnceHalfwayFromTheLastShownPicture) {
    RecordingOwner owner;
    DecodedFramePool pool(owner, 1);
    DecodedVideoFrame out;
    ASSERT_TRUE(pool.push(frameAt(1000), 0));
    ASSERT_TRUE(pool.take(0, out, true)) << "force takes at any time";
    EXPECT_EQ(pool.lastShownTime(), 1000);
    ASSERT_TRUE(pool.push(frameAt(1040), 1000));
    EXPECT_FALSE(pool.push(frameAt(1080), 1000)) << "one record: the pool is full";
    EXPECT_FALSE(pool.take(1019, out, false));
    ASSERT_TRUE(pool.take(1020, out, false));
    EXPECT_EQ(out.time, 1040);
    EXPECT_FALSE(pool.take(2000, out, false)) << "nothing waits";
    EXPECT_TRUE(owner.returned.empty());
}

TEST(DecodedFramePool, NewerDuePicturesSupersedeAndEarlierOnesReplace) {
    RecordingOwner owner;
    DecodedFramePool pool(owner, 4);
    for (int32_t time : {100, 200, 300, 400})
        ASSERT_TRUE(pool.push(frameAt(time), 0));
    ASSERT_TRUE(pool.push(frameAt(250), 0)) << "replaces 300 and 400";
    EXPECT_EQ(owner.returned, (std::vector<int32_t>{400, 300}));
    DecodedVideoFrame out;
    ASSERT_TRUE(pool.take(DecodedFramePool::kTakeFirst, out, false));
    EXPECT_EQ(out.time, 100) << "the largest time takes the first without dropping";
    EXPECT_EQ(pool.dropped(), 0);
    ASSERT_TRUE(pool.push(frameAt(300), 0));
    ASSERT_TRUE(pool.take(320, out, false));
    EXPECT_EQ(out.time, 300) << "200 and 250 were superseded";
    EXPECT_EQ(pool.dropped(), 2);
    ASSERT_TRUE(pool.push(frameAt(500), 0));
    pool.flush();
    EXPECT_EQ(owner.returned.back(), 500);
    EXPECT_EQ(pool.lastShownTime(), 0);
}

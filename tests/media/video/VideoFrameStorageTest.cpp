// A stream's kept picture: copies reuse their buffer while pitches and
// height stay, odd heights round chroma up, references own nothing, and the
// converter follows the colour space.
#include <gtest/gtest.h>

#include <vector>

#include "media/video/VideoFrameStorage.h"

namespace {

struct Planes {
    std::vector<uint8_t> y, u, v;
    YuvPicture picture;
    Planes(int32_t width, int32_t height, int32_t yPitch, int32_t chromaPitch, uint8_t luma)
        : y(static_cast<size_t>(yPitch * height), luma),
          u(static_cast<size_t>(chromaPitch * YuvPicture::chromaRows(height)), 128),
          v(u.size(), 128) {
        picture = YuvPicture{width, height, y.data(), u.data(), v.data(), nullptr, yPitch, chromaPitch, 0};
    }
};

TEST(VideoFrameStorage, CopiesReuseTheBufferUntilAPitchOrTheHeightChanges) {
    VideoFrameStorage storage;
    Planes first(6, 7, 8, 4, 16);
    ASSERT_TRUE(storage.copyFrom(first.picture));
    EXPECT_EQ(storage.planeKind(), VideoFrameStorage::kYuv420);
    EXPECT_EQ(YuvPicture::chromaRows(storage.height()), 4);
    const uint8_t* buffer = storage.buffer();
    Planes second(6, 7, 8, 4, 235);
    ASSERT_TRUE(storage.copyFrom(second.picture));
    EXPECT_EQ(storage.buffer(), buffer);
    // The copy outlives its source.
    second.y.assign(second.y.size(), 16);
    EXPECT_EQ(storage.planes().samplePixel32(storage.converter(), 5, 6), 0xFFFFFFFFu);
    EXPECT_EQ(storage.useCount(), 1u);
    Planes wider(6, 7, 16, 4, 16);
    ASSERT_TRUE(storage.copyFrom(wider.picture));
    EXPECT_EQ(storage.useCount(), 0u);
    Planes taller(6, 9, 16, 4, 16);
    ASSERT_TRUE(storage.copyFrom(taller.picture));
    EXPECT_EQ(storage.height(), 9);
}

TEST(VideoFrameStorage, AReferenceOwnsNoBuffer) {
    VideoFrameStorage storage;
    Planes planes(4, 4, 4, 2, 16);
    ASSERT_TRUE(storage.copyFrom(planes.picture));
    storage.referTo(planes.picture);
    EXPECT_FALSE(storage.ownsBuffer());
    EXPECT_EQ(storage.planeKind(), VideoFrameStorage::kYuv420);
    EXPECT_EQ(storage.planes().y, planes.y.data());
}

TEST(VideoFrameStorage, AChangedColourSpaceDropsTheConverter) {
    VideoFrameStorage storage;
    storage.converter();
    storage.setColorSpace(-1, false);
    EXPECT_TRUE(storage.hasConverter());
    EXPECT_EQ(storage.colorSpace(), 0);
    storage.setColorSpace(1, false);
    EXPECT_FALSE(storage.hasConverter());
}

}  // namespace

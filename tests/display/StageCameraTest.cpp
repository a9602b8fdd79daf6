// The stage matrix: scale modes, the near-fit stretch, whole-pixel
// translations and what a repeated call leaves alone.
#include <gtest/gtest.h>

#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using StageCameraTest = DisplayTreeTest;

constexpr SRECT kCameraContent{0, 9600, 0, 6400};

TEST_F(StageCameraTest, ShowAllFitsTheContentExactlyAtEveryFactor) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(10);
        for (int32_t shift : {0, 1, 2, 3, 4}) {
            list.setCamera(kCameraContent, {0, 480, 0, 320}, shift, StageCamera::kShowAll);
            const MATRIX& m = list.getDisplayMatrix();
            const float v = static_cast<float>(1 << shift);
            EXPECT_FLOAT_EQ(m.getA(), v / 20) << shift;
            EXPECT_FLOAT_EQ(m.getD(), v / 20) << shift;
            EXPECT_EQ(m.tx, 0);
            EXPECT_EQ(m.ty, 0);
            EXPECT_EQ(list.camera().factor, 1 << shift);
        }
    });
}

TEST_F(StageCameraTest, NearFitStretchesAndAWideViewLetterboxes) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(10);
        // One pixel taller than the content's shape: stretched.
        list.setCamera(kCameraContent, {0, 480, 0, 321}, 0, StageCamera::kShowAll);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getA(), 480.0f / 9600);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getD(), 321.0f / 6400);
        // Far wider: one scale, centred horizontally.
        list.setCamera(kCameraContent, {0, 600, 0, 320}, 0, StageCamera::kShowAll);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getA(), 0.05f);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getD(), 0.05f);
        EXPECT_EQ(list.getDisplayMatrix().tx, 60);
    });
}

TEST_F(StageCameraTest, TranslationsAreWholePixels) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(10);
        list.setCamera(kCameraContent, {0, 333, 0, 517}, 2, StageCamera::kShowAll);
        EXPECT_NE(list.getDisplayMatrix().ty, 0);
        EXPECT_EQ(list.getDisplayMatrix().tx & 3, 0);
        EXPECT_EQ(list.getDisplayMatrix().ty & 3, 0);
    });
}

TEST_F(StageCameraTest, AnEmptyViewUsesTheContentsOwnSize) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(10);
        list.setCamera(kCameraContent, {0, 0, 0, 0}, 1, StageCamera::kExactFit);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getA(), 0.1f);
        EXPECT_FLOAT_EQ(list.getDisplayMatrix().getD(), 0.1f);
    });
}

TEST_F(StageCameraTest, FixedFormBeforeSwf8) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(6);
        list.setCamera(kCameraContent, {0, 960, 0, 640}, 0, StageCamera::kShowAll);
        EXPECT_FALSE(list.getDisplayMatrix().isFloat);
        EXPECT_EQ(list.getDisplayMatrix().a.fixed, 6554);  // 0.1 rounded to nearest
        list.setCamera(kCameraContent, {0, 960, 0, 640}, 0, StageCamera::kNoScale);
        EXPECT_EQ(list.getDisplayMatrix().a.fixed, 65536 / 20);
    });
}

TEST_F(StageCameraTest, ASecondIdenticalCallInvalidatesNothing) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        player.rootPlayer()->setSwfVersion(10);
        RasterTarget* surface = list.stageSurface();
        surface->setSurfaceRect({0, 480 * 4, 0, 320 * 4});
        list.setCamera(kCameraContent, {0, 480, 0, 320}, 2, StageCamera::kShowAll);
        EXPECT_GT(surface->dirtyCount(), 0);
        surface->clearDirtyRects();
        list.camera().matrixIsNew = false;
        list.setCamera(kCameraContent, {0, 480, 0, 320}, 2, StageCamera::kShowAll);
        EXPECT_EQ(surface->dirtyCount(), 0);
        EXPECT_FALSE(list.camera().matrixIsNew);
    });
}

}  // namespace
}  // namespace display_testing

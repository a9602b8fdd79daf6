#include <gtest/gtest.h>

#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/TestBacking.h"

namespace {

TEST(GpuBackingTest, ANewBackingWantsAnUploadAndAnswersTheBaseQueries) {
    TestBacking backing;
    EXPECT_EQ(backing.needsUpload, 1);
    EXPECT_EQ(backing.texCoordScaleX, 0.0f);
    EXPECT_EQ(backing.texCoordScaleY, 0.0f);
    EXPECT_EQ(backing.drawParameter, 0);
    EXPECT_EQ(backing.suspendCount, 0);
    const int32_t values[] = {-1, 0, 1, 2, 4};
    for (int32_t value : values)
        EXPECT_EQ(backing.query(value), value == 1 ? 1 : 0) << value;
    EXPECT_EQ(backing.queryTexture(), 0);
}

TEST(GpuBackingTest, ASuspendedBackingIsNoBackingUntilItsCountIsBackAtZero) {
    BackedCanvas canvas;
    IGPUCompositing* backing = static_cast<IGPUCompositing*>(&canvas);
    EXPECT_EQ(canvas.gpuBacking(), backing);
    backing->suspendCount = 2;
    EXPECT_EQ(canvas.gpuBacking(), nullptr);
    backing->suspendCount = 1;
    EXPECT_EQ(canvas.gpuBacking(), nullptr);
    backing->suspendCount = 0;
    EXPECT_EQ(canvas.gpuBacking(), backing);
    PixelCanvas plain(4, 4, kCanvasFormat8888);
    EXPECT_EQ(plain.gpuBacking(), nullptr);
}

}  // namespace

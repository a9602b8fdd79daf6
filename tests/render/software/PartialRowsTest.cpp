#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// One translucent fill inside two winding rectangles (counted 2) and an
// even-odd one starting inside both: its toggles take the count to 0 and
// back to 1, not 2, so past the right edges the fill is left inside where
// the row above left it. Rows of such a fill change beyond the stretch of
// the edges that start near them.
std::vector<uint32_t> paintFillOfBothRules(bool shortcuts, int aa) {
    constexpr int32_t kWidth = 64, kHeight = 32;
    PixelCanvas canvas(kWidth, kHeight, kCanvasFormat8888);
    RenderHost host;
    Rasterizer rasterizer(host);
    rasterizer.shortcuts = shortcuts;
    RColor fill;
    fill.setSolid(nullptr, 0x20, 0x60, 0xC0, 0x90);
    EdgeList edges;
    auto rect = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1, EdgeRule rule) {
        edges.addRect(x0 * aa, x1 * aa, y0 * aa + 1, y1 * aa + 1, &fill, rule);
    };
    rect(8, 56, 2, 30, kRuleWinding);
    rect(10, 50, 3, 29, kRuleWinding);
    rect(20, 30, 10, 20, kRuleEvenOdd);
    SceneOptions options;
    options.aa = aa;
    renderScene(rasterizer, canvas, {{edges.head(), &fill}}, options);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; y++) {
        std::memcpy(&pixels[size_t(y) * kWidth], canvas.memory() + ptrdiff_t(y) * canvas.stride(),
                    kWidth * 4);
    }
    return pixels;
}

TEST(PartialRowsTest, AFillCountedByBothRulesPaintsTheBytesOfTheGeneralPath) {
    for (int aa : {4, 16}) {
        std::vector<uint32_t> general = paintFillOfBothRules(false, aa);
        EXPECT_EQ(paintFillOfBothRules(true, aa), general) << "AA " << aa;
        // The fill reaches the right edge on the rows of the even-odd
        // rectangle: the case is the one it stands for.
        EXPECT_NE(general[15 * 64 + 62], general[5 * 64 + 62]) << "AA " << aa;
    }
}

}  // namespace

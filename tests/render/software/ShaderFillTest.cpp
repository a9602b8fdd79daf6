#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "display/geometry/Matrix.h"
#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/ColorTransform.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/ShaderJob.h"
#include "render/software/ShaderPainters.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

// A job whose "program" writes each pixel's coordinates as a fill (red the
// floor of x, green the floor of y, opaque) and swaps red and green as a
// blend. Each slot counts the pixels and the lanes it was given, touched
// only by the thread that owns the slot.
class CoordinateJob final : public ShaderJob {
public:
    struct Slot final : ShaderThreadJob {
        // As a blend: the source's red and green swapped, opaque.
        void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) override {
            for (int32_t i = 0; i < count; i++) {
                const SpanPixel& p = source[constant ? 0 : i];
                destination[i] = {{p.lane[0], p.lane[2], p.lane[1], 255}};
            }
            pixels += count;
        }
        void run(const ShaderFillRun& run) override {
            EXPECT_TRUE(run.lanes == 4 ? run.count % 4 == 0 : run.count == run.lanes) << run.count;
            for (int32_t i = 0; i < run.count; i++) {
                const auto x = int32_t(std::floor(run.x + float(i) * run.dx));
                const auto y = int32_t(std::floor(run.y + float(i) * run.dy));
                run.out[i] = {{0, uint16_t(y & 255), uint16_t(x & 255), 255}};
            }
            pixels += run.count;
            lastLanes = run.lanes;
        }
        int64_t pixels = 0;
        int32_t lastLanes = 0;
    };
    ShaderThreadJob& forThread(int slot) const override { return slots[size_t(slot)]; }
    mutable std::array<Slot, kThreadSlots> slots;
};

MATRIX identityMatrix() {
    MATRIX m;
    m.setIdentity(MatrixForm::Fixed);
    return m;
}

// A span's whole groups and its remainder each reach the job once, every
// pixel at its own centre mapped through the inverse (here x' = 2x + 5,
// y' = y + 1): the painted red and green are those coordinates.
TEST(ShaderFill, EveryPixelRunsOnceAtItsMappedCentre) {
    for (int32_t width : {1, 3, 4, 9}) {
        CoordinateJob job;
        RColor fill;
        fill.setShader(nullptr, &job, identityMatrix());
        fill.shaderInverse().setFixedScale(2 << 16, 1 << 16);
        fill.shaderInverse().tx = 5 << 16;
        fill.shaderInverse().ty = 1 << 16;
        EdgeList rect;
        rect.addRect(3, 3 + width, 0, 2, &fill, kRuleEvenOdd);
        RenderHost host;
        PixelCanvas canvas(16, 4, kCanvasFormat8888);
        renderScene(host, canvas, {{rect.head(), &fill}}, {.aa = 1});
        for (int32_t y = 0; y < 2; y++) {
            for (int32_t x = 3; x < 3 + width; x++) {
                EXPECT_EQ(canvas.pixel32(x, y), 0xFF000000u | uint32_t(2 * x + 5) << 16 | uint32_t(y + 1) << 8)
                    << "width " << width << " at " << x << ", " << y;
            }
        }
        EXPECT_EQ(canvas.pixel32(3 + width, 0), 0xFFFFFFFFu);
        EXPECT_EQ(job.slots[0].pixels, 2 * width);
        EXPECT_EQ(job.slots[0].lastLanes, width % 4 == 0 ? 4 : width % 4);
    }
}

// Without a job the span keeps what it held, and the colour transform
// still applies to it; painted, such a fill leaves the canvas as it was.
TEST(ShaderFill, WithoutAJobNothingIsWrittenAndTheTransformStillApplies) {
    ColorTransform redder;
    redder.redOffset = 40;
    redder.classify();
    RColor fill;
    fill.setShader(&redder, nullptr, identityMatrix());
    RenderHost host;
    PixelCanvas canvas(8, 8, kCanvasFormat8888);
    ASSERT_TRUE(canvas.lock(nullptr, 0));
    Rasterizer rasterizer(host);
    rasterizer.setup(&canvas, nullptr, 1);
    fill.buildCache(&rasterizer);
    SpanPixel span[5];
    for (SpanPixel& p : span)
        p = {{10, 20, 30, 255}};
    shaderFillSpan(&fill, 0, 5, span);
    for (const SpanPixel& p : span)
        EXPECT_EQ(p.toArgb(), 0xFF46140Au);
    fill.freeFillData();
    canvas.unlock(0);

    EdgeList rect;
    rect.addRect(0, 8, 0, 8, &fill, kRuleEvenOdd);
    PixelCanvas painted(8, 8, kCanvasFormat8888);
    renderScene(host, painted, {{rect.head(), &fill}}, {.aa = 1, .backgroundRgb = 0x123456});
    for (int32_t y = 0; y < 8; y++)
        for (int32_t x = 0; x < 8; x++)
            EXPECT_EQ(painted.pixel32(x, y), 0xFF123456u) << x << ", " << y;
}

// Bands paint the fill on several threads, each through its own slot, to
// the bytes one thread paints.
TEST(ShaderFill, BandsRunTheJobInTheirOwnSlotsToTheSameBytes) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    CoordinateJob alone, banded;
    RColor single, threaded;
    single.setShader(nullptr, &alone, identityMatrix());
    threaded.setShader(nullptr, &banded, identityMatrix());
    EdgeList a, b;
    a.addRect(0, 200, 0, 150, &single, kRuleEvenOdd);
    b.addRect(0, 200, 0, 150, &threaded, kRuleEvenOdd);
    const std::vector<uint8_t> one = paintedBytes(200, 150, {{a.head(), &single}}, {.aa = 1}, {});
    const std::vector<uint8_t> many = paintedBytes(200, 150, {{b.head(), &threaded}}, {.aa = 1}, {.pool = &pool});
    EXPECT_EQ(one, many);
    int slotsUsed = 0;
    int64_t pixels = 0;
    for (const CoordinateJob::Slot& slot : banded.slots) {
        slotsUsed += slot.pixels > 0;
        pixels += slot.pixels;
    }
    EXPECT_EQ(slotsUsed, 4);
    EXPECT_EQ(pixels, 200 * 150);
}

// A mode-15 group painted in bands runs its job in each thread's own slot,
// to the bytes one thread paints.
TEST(ShaderFill, ABlendGroupRunsItsJobInEachBandsOwnSlot) {
    BackgroundThreadManager manager{testCanvasLock(), 4};
    BackgroundRenderThreads pool{manager};
    CoordinateJob alone, banded;
    RColor single, threaded;
    single.setSolid(nullptr, 200, 40, 10, 255);
    threaded.setSolid(nullptr, 200, 40, 10, 255);
    BlendLayerStack groupAlone, groupBanded;
    for (auto [group, job] : {std::pair{&groupAlone, &alone}, std::pair{&groupBanded, &banded}}) {
        group->count = 1;
        group->layerIds[0] = 3;
        group->blendModes[0] = kBlendShader;
        group->shaders[0] = job;
    }
    EdgeList a, b;
    a.addRect(0, 200, 0, 150, &single, kRuleEvenOdd);
    b.addRect(0, 200, 0, 150, &threaded, kRuleEvenOdd);
    const std::vector<uint8_t> one = paintedBytes(200, 150, {{a.head(), &single, &groupAlone}}, {.aa = 1}, {});
    const std::vector<uint8_t> many =
        paintedBytes(200, 150, {{b.head(), &threaded, &groupBanded}}, {.aa = 1}, {.pool = &pool});
    EXPECT_EQ(one, many);
    EXPECT_EQ(one[2], 40) << "red and green swapped";
    EXPECT_EQ(one[1], 200);
    int slotsUsed = 0;
    for (const CoordinateJob::Slot& slot : banded.slots)
        slotsUsed += slot.pixels > 0;
    EXPECT_EQ(slotsUsed, 4);
}

}  // namespace

#include "display/edges/DrawingCommandBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "display/shader/ShaderPaintJob.h"
#include "render/software/GradientRamp.h"

namespace {

bool sameDrawingBox(const SRECT& a, const SRECT& b) {
    return a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax;
}

std::vector<uint8_t> recordKinds(const DrawingCommandBuffer& buffer) {
    std::vector<uint8_t> out;
    for (auto* record = buffer.first(); record != nullptr; record = buffer.next(record)) {
        out.push_back(record->kind);
    }
    return out;
}

TEST(DrawingCommandBufferTest, FirstAppendReserves280WordsAndThe94thThreeWordRecordGrowsTo420) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    EXPECT_EQ(buffer.capacityWords(), 0u);
    buffer.lineTo(20, 20, 1);
    EXPECT_EQ(buffer.capacityWords(), 280u);
    for (int i = 2; i <= 93; i++) {
        buffer.lineTo(20 * i, 0, 1);
    }
    EXPECT_EQ(buffer.capacityWords(), 280u);
    buffer.lineTo(0, 0, 1);
    EXPECT_EQ(buffer.count(), 94u);
    EXPECT_EQ(buffer.capacityWords(), 420u);
    // The records survived the move.
    auto* record = reinterpret_cast<const DrawPointRecord*>(buffer.first());
    EXPECT_EQ(record->x, 20);
    EXPECT_EQ(recordKinds(buffer).size(), 94u);
}

TEST(DrawingCommandBufferTest, LineStyleAndFillStoreClampedWidthsAndAlphas) {
    struct Case {
        double thickness, alpha;
        uint16_t width, storedAlpha;
    };
    const Case cases[] = {
        {300, 150, 5100, 25500}, {256, 100, 5100, 25500},  {2.5, 50, 50, 12750},
        {-3, -1, 0, 0},          {1, std::nan(""), 20, 0},
    };
    for (const Case& c : cases) {
        DrawingCommandBuffer buffer(nullptr, nullptr, 10);
        buffer.lineStyle(c.thickness, 0x123456, c.alpha, false, 0, 0);
        buffer.beginFill(0xFFFFFF, c.alpha, false);
        auto* style = reinterpret_cast<const DrawLineStyleRecord*>(buffer.first());
        auto* fill = reinterpret_cast<const DrawSolidFillRecord*>(buffer.next(buffer.first()));
        EXPECT_EQ(style->width, c.width) << c.thickness;
        EXPECT_EQ(style->alpha, c.storedAlpha) << c.alpha;
        EXPECT_EQ(fill->alpha, c.storedAlpha) << c.alpha;
        EXPECT_EQ(style->colour, 0x123456u);
    }
}

TEST(DrawingCommandBufferTest, MiterIsKeptOnlyForMiterJoinsAndMakesBoundsStale) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    buffer.lineStyle(4, 0, 100, false, kLineJoinBevel, 3 * 256);
    EXPECT_EQ(reinterpret_cast<const DrawLineStyleRecord*>(buffer.first())->miter, 0);
    EXPECT_FALSE(buffer.boundsStale());
    buffer.lineStyle(4, 0, 100, false, kLineJoinMiter, 10);
    EXPECT_EQ(reinterpret_cast<const DrawLineStyleRecord*>(buffer.next(buffer.first()))->miter, 256);
    EXPECT_TRUE(buffer.boundsStale());
    EXPECT_TRUE(buffer.hasScaledStroke());
    EXPECT_FALSE(buffer.hasFixedStroke());
    buffer.lineStyle(4, 0, 100, false, kLineNoVerticalScale, 0);
    EXPECT_TRUE(buffer.hasFixedStroke());
}

TEST(DrawingCommandBufferTest, BoundsFollowSegmentsAndStrokeWidth) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    buffer.lineStyle(2, 0, 100, false, 0, 0);  // 40 twips: half-width 20
    buffer.moveTo(100, 100, 0);
    buffer.lineTo(300, 100, 1);
    buffer.curveTo(400, 300, 300, 500);  // tight bounds reach x = 350, not 400
    EXPECT_TRUE(sameDrawingBox(buffer.fillBounds(), {100, 350, 100, 500}));
    EXPECT_TRUE(sameDrawingBox(buffer.strokeBounds(), {80, 370, 80, 520}));
    EXPECT_EQ(buffer.pen().x, 300);
    EXPECT_EQ(buffer.pen().y, 500);
    // A cubic counts its curve's extremes, not its controls.
    buffer.moveTo(0, 0, 0);
    buffer.cubicCurveTo(0, -400, 400, -400, 400, 0);
    EXPECT_NEAR(buffer.fillBounds().ymin, -300, 1);
}

TEST(DrawingCommandBufferTest, Swf7FillBoundsEqualTheStrokeBounds) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 7);
    buffer.lineStyle(3, 0, 100, false, 0, 0);
    buffer.moveTo(0, 0, 0);
    buffer.lineTo(200, 0, 1);
    buffer.curveTo(300, 300, 0, 200);
    EXPECT_TRUE(sameDrawingBox(buffer.fillBounds(), buffer.strokeBounds()));
    // Below SWF 8 the stroke grows by the whole width and the box keeps the control point.
    EXPECT_TRUE(sameDrawingBox(buffer.strokeBounds(), {-60, 360, -60, 360}));
}

TEST(DrawingCommandBufferTest, APathAfterOneOfTheSameWindingAddsNoMove) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 13);
    const uint32_t commands[] = {kPathMoveTo, kPathLineTo, kPathLineTo};
    const double data[] = {0, 0, 10, 0, 10, 10};
    buffer.drawPath(commands, 3, data, 6, 1);
    buffer.drawPath(commands, 3, data, 6, 1);
    buffer.drawPath(commands, 3, data, 6, 0);
    EXPECT_EQ(recordKinds(buffer),
              (std::vector<uint8_t>{kDrawMove, kDrawPath, kDrawPath, kDrawMove, kDrawPath}));
    auto* second = reinterpret_cast<const DrawPathRecord*>(buffer.next(buffer.next(buffer.first())));
    EXPECT_EQ(second->header.lineFlag, 1);
    EXPECT_EQ(second->range.firstCommand, 4u);  // after the first path and its terminating move
    EXPECT_EQ(buffer.pathData()->data().elements[second->range.firstData + 2], 200.0f);
    EXPECT_TRUE(sameDrawingBox(buffer.fillBounds(), {0, 200, 0, 200}));
    // Too few commands or coordinates record nothing.
    buffer.drawPath(commands, 0, data, 6, 0);
    buffer.drawPath(commands, 3, data, 1, 0);
    EXPECT_EQ(buffer.count(), 5u);
}

TEST(DrawingCommandBufferTest, ClearEmptiesCountAndBoundsAndKeepsTheStorage) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    const uint32_t ratios[] = {0, 255};
    const double alphas[] = {100, 50};
    const uint32_t colours[] = {0xFF0000, 0x0000FF};
    buffer.beginGradient(0, 2, ratios, alphas, colours, nullptr, kDrawSpreadReflect, 0.5, false);
    buffer.lineTo(100, 100, 1);
    const double vertices[] = {0, 0, 5, 0, 0, 5};
    buffer.drawTriangles(vertices, 6, nullptr, 0, nullptr, 0, 0);
    EXPECT_FALSE(buffer.fillBounds().isEmpty());
    buffer.clear(nullptr);
    EXPECT_EQ(buffer.count(), 0u);
    EXPECT_TRUE(buffer.fillBounds().isEmpty());
    EXPECT_TRUE(buffer.strokeBounds().isEmpty());
    EXPECT_EQ(buffer.capacityWords(), 280u);
    EXPECT_EQ(buffer.pathData()->data().count, 0u);
    EXPECT_EQ(buffer.first(), nullptr);
    buffer.releaseIfEmpty();
    EXPECT_EQ(buffer.capacityWords(), 0u);
}

// A shader fill holds its program; a copy shares the program but not the
// job drawing made; clearing lets go of both. Without a program nothing is
// recorded.
TEST(DrawingCommandBufferTest, ShaderFillsHoldTheirProgramAndCopiesShareIt) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    buffer.beginShader(nullptr, nullptr, false);
    EXPECT_EQ(buffer.count(), 0u);
    auto program = std::make_shared<CompiledShader>();
    MATRIX moved;
    moved.setIdentity(MatrixForm::Fixed);
    moved.tx = 40;
    buffer.beginShader(program, &moved, true);
    ASSERT_EQ(recordKinds(buffer), std::vector<uint8_t>{kDrawShaderFill});
    const auto& record = *reinterpret_cast<const DrawShaderFillRecord*>(buffer.first());
    EXPECT_EQ(record.header.lineFlag, 1);
    // Program pixels to twips: 20 a pixel, then the move.
    EXPECT_EQ(record.fillMatrix().a.fixed, 20 << 16);
    EXPECT_EQ(record.fillMatrix().tx, 40);
    EXPECT_EQ(record.shader()->program, program);
    record.shader()->job = std::make_unique<ShaderPaintJob>(program);
    std::unique_ptr<DrawingCommandBuffer> copy(DrawingCommandBuffer::copyFrom(buffer, nullptr, nullptr, 10));
    const auto& copied = *reinterpret_cast<const DrawShaderFillRecord*>(copy->first());
    EXPECT_EQ(copied.shader()->program, program);
    EXPECT_EQ(copied.shader()->job, nullptr);
    EXPECT_EQ(copied.fillMatrix().tx, 40);
    EXPECT_EQ(program.use_count(), 4);  // ours, two records', the job's
    buffer.clear(nullptr);
    copy.reset();
    EXPECT_EQ(program.use_count(), 1);
}

TEST(DrawingCommandBufferTest, GradientsRefuseBadRampsAndStoreMatrixRampAndFlags) {
    DrawingCommandBuffer buffer(nullptr, nullptr, 10);
    std::vector<uint32_t> ratios(17, 0);
    std::vector<double> alphas(17, 100);
    std::vector<uint32_t> colours(17, 0);
    buffer.beginGradient(0, 17, ratios.data(), alphas.data(), colours.data(), nullptr, 0, 0, false);
    ratios[1] = 256;
    buffer.beginGradient(0, 2, ratios.data(), alphas.data(), colours.data(), nullptr, 0, 0, false);
    EXPECT_EQ(buffer.count(), 0u);

    const uint32_t goodRatios[] = {0, 255};
    const double goodAlphas[] = {150, -5};
    const uint32_t goodColours[] = {0xFF112233, 0x445566};
    buffer.beginGradient(1, 2, goodRatios, goodAlphas, goodColours, nullptr,
                         kDrawSpreadRepeat | kDrawLinearRgb, -2, true);
    auto* gradient = reinterpret_cast<const DrawGradientRecord*>(buffer.first());
    EXPECT_EQ(gradient->type, 1);
    EXPECT_EQ(gradient->header.lineFlag, 1);
    EXPECT_EQ(gradient->flags,
              uint32_t(kDrawSpreadRepeat | kDrawLinearRgb | (uint32_t(-255) & kDrawFocalMask)));
    EXPECT_EQ(gradient->stops().count, 2);
    EXPECT_EQ(gradient->stops().colours[0], 0xFF112233u);
    EXPECT_EQ(gradient->stops().colours[1], 0x00445566u);
    EXPECT_FLOAT_EQ(float(gradient->fillMatrix().getA()), DrawingCommandBuffer::kDefaultGradientScale);
    EXPECT_FLOAT_EQ(float(gradient->fillMatrix().getB()), 0);

    // A copy owns its own matrix and ramp.
    buffer.lineStyle(2, 0, 100, false, 0, 0);
    buffer.lineTo(40, 60, 1);
    std::unique_ptr<DrawingCommandBuffer> copy(DrawingCommandBuffer::copyFrom(buffer, nullptr, nullptr, 10));
    EXPECT_EQ(recordKinds(*copy), recordKinds(buffer));
    auto* copied = reinterpret_cast<const DrawGradientRecord*>(copy->first());
    EXPECT_NE(copied->matrix.get(), gradient->matrix.get());
    EXPECT_EQ(copied->stops().colours[0], 0xFF112233u);
    EXPECT_TRUE(sameDrawingBox(copy->strokeBounds(), buffer.strokeBounds()));
}

// Geometry that notes its own destruction.
class CountedGpuGeometry final : public GpuGeometry {
public:
    explicit CountedGpuGeometry(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedGpuGeometry() override { m_destroyed++; }
    size_t byteSize() const override { return 0; }

private:
    int& m_destroyed;
};

TEST(DrawingCommandBufferTest, GpuGeometryIsDroppedByAnyChangeAndForgottenWhenTheRendererDestroysIt) {
    // Every record kind makes cached geometry stale;
    // a clear without a node (the buffer going away) leaves it to the
    // destructor.
    using Change = void (*)(DrawingCommandBuffer&);
    const Change changes[] = {
        [](DrawingCommandBuffer& b) { b.moveTo(0, 0, 0); },
        [](DrawingCommandBuffer& b) { b.cubicCurveTo(1, 1, 2, 2, 3, 3); },
        [](DrawingCommandBuffer& b) { b.beginFill(0xFF, 100, false); },
        [](DrawingCommandBuffer& b) { b.lineStyle(1, 0, 100, false, 0, 0); },
        [](DrawingCommandBuffer& b) { b.endFill(); },
        [](DrawingCommandBuffer& b) { b.clear(nullptr); },
    };
    for (Change change : changes) {
        int destroyed = 0;
        DrawingCommandBuffer buffer(nullptr, nullptr, 10);
        buffer.setGpuGeometry(0, std::make_unique<CountedGpuGeometry>(destroyed));
        buffer.setGpuGeometry(1, std::make_unique<CountedGpuGeometry>(destroyed));
        ASSERT_TRUE(buffer.hasGpuGeometry());
        change(buffer);
        const bool cleared = buffer.count() == 0 && buffer.capacityWords() == 0;
        EXPECT_EQ(destroyed, cleared ? 0 : 2);
        EXPECT_EQ(buffer.hasGpuGeometry(), cleared);
    }

    int destroyed = 0;
    {
        DrawingCommandBuffer buffer(nullptr, nullptr, 10);
        auto geometry = std::make_unique<CountedGpuGeometry>(destroyed);
        CountedGpuGeometry* byRenderer = geometry.get();
        buffer.setGpuGeometry(1, std::move(geometry));
        buffer.setGpuGeometry(0, std::make_unique<CountedGpuGeometry>(destroyed));
        buffer.forgetGeometry(byRenderer);
        delete byRenderer;
        EXPECT_EQ(buffer.gpuGeometry(1), nullptr);
        EXPECT_NE(buffer.gpuGeometry(0), nullptr);
        EXPECT_TRUE(buffer.hasGpuGeometry());
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2) << "the buffer frees what it still holds";
}

}  // namespace

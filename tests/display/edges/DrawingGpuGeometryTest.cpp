// A drawing's commands replayed into GPU shapes: batches of strokes,
// fills closed where the script left them open, and their paints.
#include "display/edges/DrawingGpuGeometry.h"

#include <gtest/gtest.h>

#include "display/edges/DrawingCommandBuffer.h"
#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

size_t shapeCount(const GPUShapeList& list) {
    size_t count = 0;
    for (const GPUShape* shape = list.first(); shape != nullptr; shape = shape->next)
        count++;
    return count;
}

TEST(DrawingGpuGeometry, StrokeOnlyPathsAreCutPast512Contours) {
    const struct {
        bool moveEachSegment;
        size_t shapes;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        DrawingCommandBuffer drawing(nullptr, nullptr, 10);
        drawing.lineStyle(2, 0x0000FF, 100, false, 0, 3 << 8);
        drawing.moveTo(0, 0, 0);
        for (int32_t i = 1; i <= 1000; ++i) {
            if (c.moveEachSegment)
                drawing.moveTo(i * 20, 0, 0);
            drawing.lineTo(i * 20, 200 + (i & 1) * 20, 1);
        }
        GPUShapeBuilder builder;
        std::unique_ptr<GPUShapeList> list = buildGpuDrawing(drawing, builder);
        EXPECT_EQ(shapeCount(*list), c.shapes) << c.moveEachSegment;
        const GpuLineStyle* line = list->first()->lineStyle(1);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->width, 40.0f);
        EXPECT_EQ(static_cast<const SolidColorFill&>(*line->fill).colour(), 0xFF0000FFu);
    }
}

TEST(DrawingGpuGeometry, AnOpenFillIsClosedBackToItsStart) {
    DrawingCommandBuffer drawing(nullptr, nullptr, 10);
    drawing.beginFill(0xFF0000, 50, false);
    drawing.moveTo(0, 0, 0);
    drawing.lineTo(2000, 0, 1);
    drawing.lineTo(2000, 2000, 1);
    drawing.endFill();
    GPUShapeBuilder builder;
    std::unique_ptr<GPUShapeList> list = buildGpuDrawing(drawing, builder);
    ASSERT_EQ(shapeCount(*list), 1u);
    const GPUShape& shape = *list->first();
    // Three sides: the script's two and the closing one.
    EXPECT_EQ(shape.edges().size(), 3u);
    ASSERT_EQ(shape.fillPaths().size(), 1u);
    EXPECT_FALSE(shape.fillPaths()[0]->regions().empty());
    const auto* fill =
        static_cast<const SolidColorFill*>(shape.fillStyle(size_t(shape.fillPaths()[0]->fillStyle())));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->colour(), 0x7FFF0000u);
}

TEST(DrawingGpuGeometry, ABitmapFillPaintsItsCoreThroughItsMatrixWithItsFlags) {
    SBitmapCore core;
    ASSERT_TRUE(core.setup(bm32Bit, 4, 2, nullptr, false, false));
    core.setAlphaPresent(true);
    const struct {
        bool repeat;
        bool smooth;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        DrawingCommandBuffer drawing(nullptr, nullptr, 10);
        MATRIX twice;
        twice.setIdentity(MatrixForm::Float);
        twice.setA(2.0);
        twice.setD(2.0);
        twice.tx = 100;
        drawing.beginBitmap(core, &twice, c.repeat, c.smooth, false);
        drawing.moveTo(0, 0, 0);
        drawing.lineTo(2000, 0, 1);
        drawing.lineTo(2000, 2000, 1);
        drawing.lineTo(0, 2000, 1);
        drawing.endFill();
        GPUShapeBuilder builder;
        std::unique_ptr<GPUShapeList> list = buildGpuDrawing(drawing, builder);
        ASSERT_EQ(shapeCount(*list), 1u);
        const GPUShape& shape = *list->first();
        ASSERT_EQ(shape.fillPaths().size(), 1u);
        const GpuFill* fill = shape.fillStyle(size_t(shape.fillPaths()[0]->fillStyle()));
        ASSERT_NE(fill, nullptr);
        ASSERT_EQ(fill->kind(), GpuFill::kBitmap);
        const auto& bitmap = static_cast<const BitmapFill&>(*fill);
        EXPECT_EQ(bitmap.bitmap(), &core);
        EXPECT_TRUE(bitmap.transparent());
        EXPECT_EQ(bitmap.repeat, c.repeat);
        EXPECT_EQ(bitmap.smooth, c.smooth);
        // Bitmap pixels to twips: 20 twips a pixel, doubled.
        EXPECT_FLOAT_EQ(bitmap.matrix()[0], 40.0f);
        EXPECT_FLOAT_EQ(bitmap.matrix()[3], 40.0f);
        EXPECT_FLOAT_EQ(bitmap.matrix()[4], 100.0f);
    }
}

// The GPU runs no shader programs: a shader fill, or a shader line style,
// is opaque cyan.
TEST(DrawingGpuGeometry, AShaderFillIsOpaqueCyan) {
    for (bool lineStyle : {false, true}) {
        DrawingCommandBuffer drawing(nullptr, nullptr, 10);
        if (lineStyle)
            drawing.lineStyle(2, 0x0000FF, 100, false, 0, 3 << 8);
        drawing.beginShader(std::make_shared<CompiledShader>(), nullptr, lineStyle);
        drawing.moveTo(0, 0, 0);
        drawing.lineTo(2000, 0, 1);
        drawing.lineTo(2000, 2000, 1);
        drawing.endFill();
        GPUShapeBuilder builder;
        std::unique_ptr<GPUShapeList> list = buildGpuDrawing(drawing, builder);
        ASSERT_EQ(shapeCount(*list), 1u) << lineStyle;
        const GPUShape& shape = *list->first();
        const GpuFill* fill = nullptr;
        if (lineStyle) {
            // The last style selected, the one the segments were stroked with.
            ASSERT_GT(shape.lineStyleCount(), 0u);
            const GpuLineStyle* line = shape.lineStyle(shape.lineStyleCount() - 1);
            ASSERT_NE(line, nullptr);
            fill = line->fill.get();
        } else {
            ASSERT_EQ(shape.fillPaths().size(), 1u);
            fill = shape.fillStyle(size_t(shape.fillPaths()[0]->fillStyle()));
        }
        ASSERT_NE(fill, nullptr) << lineStyle;
        ASSERT_EQ(fill->kind(), GpuFill::kSolid) << lineStyle;
        EXPECT_EQ(static_cast<const SolidColorFill&>(*fill).colour(), 0xFF00FFFFu) << lineStyle;
    }
}

}  // namespace

// Shape and morph-shape bodies through the GPU readers: the first byte
// chooses a shape (its low bits: DefineShape4's records, colours with
// alpha, non-zero winding) or a morph (DefineMorphShape2's records); the
// rest is the body. Every piece read is tessellated by its builder; its
// vertices are collected at three tolerances, each fill path triangulated
// and each stroke path's geometry built, and every index must name a
// collected vertex.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "content/parsing/ShapeContent.h"
#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/shape/GpuShapeRecords.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

// A content without bitmaps: bitmap fills read as solid fills.
class FuzzShapeContent final : public ShapeContent {
public:
    int32_t swfVersion() const override { return 10; }
    void setContentError() override {}
    SBitmapCore* bitmapCore(uint16_t) const override { return nullptr; }
};

void checkIndices(const std::vector<uint16_t>& indices, size_t vertexCount) {
    for (const uint16_t index : indices) {
        if (index >= vertexCount)
            std::abort();
    }
}

void exerciseGpuShapeRecords(GPUShape& shape) {
    for (const float tolerance : {1.0f, 16.0f, 4096.0f}) {
        if (!shape.collectVertices(tolerance))
            return;
        StrokeVertices vertices = shape.vertices();
        for (const auto& path : shape.fillPaths()) {
            path->triangulate(vertices.positions);
            checkIndices(path->triangles(), vertices.count());
        }
        for (const auto& path : shape.strokePaths()) {
            if (path == nullptr)
                continue;
            const GpuLineStyle* line = shape.lineStyle(size_t(path->lineStyle()));
            const GpuStrokeParameters parameters =
                line != nullptr ? line->strokeParameters() : GpuStrokeParameters{};
            for (const bool hairline : {true, false}) {
                path->buildGeometry(parameters, tolerance, true, hairline, vertices);
                checkIndices(hairline ? path->hairlines() : path->triangles(), vertices.count());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    SwfStreamParser stream;
    stream.attach(data + 1, 0, int32_t(size - 1));
    FuzzShapeContent content;
    ShapeParseContext context(stream, content);
    context.withAlpha = (choice & 2) != 0;
    context.nonZeroWinding = (choice & 4) != 0;
    GPUShapeBuilder builder;
    if ((choice & 8) != 0) {
        GPUMorphShapeBuilder recorder(builder);
        std::unique_ptr<GPUMorphShapeList> list = parseGpuMorphShape(recorder, context, (choice & 1) != 0, 0);
        if (list == nullptr)
            return 0;
        for (const float ratio : {0.0f, 0.5f, 1.0f}) {
            if (GPUShape* mesh = list->first()->meshAt(ratio))
                exerciseGpuShapeRecords(*mesh);
        }
        return 0;
    }
    std::unique_ptr<GPUShapeList> list =
        parseGpuShape(builder, context, (choice & 1) != 0, (choice & 16) != 0 ? 1 : 0);
    if (list == nullptr)
        return 0;
    for (GPUShape* shape = list->first(); shape != nullptr; shape = shape->next)
        exerciseGpuShapeRecords(*shape);
    return 0;
}

#include <cmath>
#include <memory>

#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/shape/GPUShapeLists.h"
#include "render/gpu/vector/GpuFill.h"
#include "text/engine/script/TextLineDrawing.h"
#include "text/engine/script/TextLineObject.h"
#include "text/engine/script/TextLineOutlines.h"

namespace PlayerScript {

namespace {

// A piece holds at most this many glyphs: the shape's vertices are
// addressed in 16 bits, and a long run of flattened outlines would pass
// that.
constexpr uint32_t kGlyphsPerPiece = 32;

// The outlines as GPU shapes in the node's twips, one fill (the run's
// colour, non-zero winding) per shape.
class ShapeSink final : public LineOutlineSink {
public:
    explicit ShapeSink(GPUShapeBuilder& builder) : m_builder(builder), m_list(std::make_unique<GPUShapeList>()) {}

    void beginRun(uint32_t colour) override {
        finishPiece();
        m_colour = colour;
    }
    void beginGlyph() override {
        if (m_glyphs == kGlyphsPerPiece)
            finishPiece();
        if (!m_open) {
            m_builder.begin(1, 0);
            m_builder.setFill1(1, false);
            m_open = true;
        }
        m_glyphs++;
    }
    void moveTo(FloatPoint to) override { m_builder.moveTo(twips(to.x), twips(to.y)); }
    void lineTo(FloatPoint to) override { m_builder.lineTo(twips(to.x), twips(to.y)); }
    void quadTo(FloatPoint control, FloatPoint to) override {
        m_builder.curveTo(twips(control.x), twips(control.y), twips(to.x), twips(to.y));
    }
    void endGlyph() override {}

    std::unique_ptr<GPUShapeList> finish() {
        finishPiece();
        return std::move(m_list);
    }

private:
    static int32_t twips(float v) { return int32_t(std::lround(v)); }

    void finishPiece() {
        if (!m_open)
            return;
        m_open = false;
        m_glyphs = 0;
        std::unique_ptr<GPUShape> shape = m_builder.end();
        if (shape == nullptr || shape->isEmpty())
            return;
        auto fill = std::make_unique<SolidColorFill>();
        fill->setColour(m_colour);
        shape->setFillStyle(1, fill.release());
        m_list->append(std::move(shape));
    }

    GPUShapeBuilder& m_builder;
    std::unique_ptr<GPUShapeList> m_list;
    uint32_t m_colour = 0;
    uint32_t m_glyphs = 0;
    bool m_open = false;
};

// The geometry cache gave the line's geometry up: the render cache
// forgets and destroys it.
void forgetLineGeometry(void* cache, GpuResource*) {
    static_cast<NodeRenderCache*>(cache)->gpuDrawing.reset();
}

}  // namespace

void drawTextLineGlyphsGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state) {
    const TextLineObject* line = textLineOf(node);
    if (line == nullptr || line->deviceGlyphCount() + line->embeddedGlyphCount() == 0)
        return;
    NodeRenderCache* cache = node.ensureRenderCache();
    if (cache == nullptr)
        return;
    if (cache->gpuDrawing == nullptr) {
        ShapeSink sink(ri.shapeBuilder());
        traceTextLineOutlines(*line, sink);
        cache->gpuDrawing = std::make_unique<GpuDrawingEntry>(sink.finish());
        cache->gpuDrawing->setEvictCallback(forgetLineGeometry, cache);
        ri.cacheList().insert(cache->gpuDrawing.get());
    } else {
        cache->gpuDrawing->touch();
    }
    cache->gpuDrawing->list().draw(ri, state, nullptr);
}

}  // namespace PlayerScript

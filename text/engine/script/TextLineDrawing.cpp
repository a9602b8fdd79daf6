#include "text/engine/script/TextLineDrawing.h"

#include <optional>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Curve.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/REdge.h"
#include "render/software/Rasterizer.h"
#include "render/software/TransformRecord.h"
#include "text/engine/script/TextLineGlyphImages.h"
#include "text/engine/script/TextLineObject.h"
#include "text/engine/script/TextLineOutlines.h"

namespace PlayerScript {

namespace {

// The outlines taken into the render target's coordinates as the node's
// edges, one fill per run.
class EdgeSink final : public LineOutlineSink {
public:
    EdgeSink(const TransformRecord& state, NodeEdges& edges) : m_state(state), m_edges(edges) {}

    void beginRun(uint32_t colour) override {
        m_fill = m_edges.clipDepth != 0 ? clipColour(m_edges)
                                        : addSolidColour(m_edges, colour, &m_state.colorTransform,
                                                         m_edges.renderTarget, m_orderKey++);
    }
    void beginGlyph() override {
        m_builder.emplace(m_edges.player(), &m_edges.edges);
        m_builder->fill0 = m_fill;
        m_builder->fillRule = kRuleWinding;
    }
    void moveTo(FloatPoint to) override { m_pen = device(to); }
    void lineTo(FloatPoint to) override {
        const FloatPoint end = device(to);
        SCURVE line;
        line.setLineFromFloats(m_pen, end);
        m_builder->addCurve(line);
        m_pen = end;
    }
    void quadTo(FloatPoint control, FloatPoint to) override {
        const FloatPoint end = device(to);
        SCURVE curve;
        curve.setFromFloats(m_pen, device(control), end);
        m_builder->addCurve(curve);
        m_pen = end;
    }
    void endGlyph() override { m_builder.reset(); }

private:
    FloatPoint device(FloatPoint twips) const {
        FloatPoint out;
        m_state.matrix.transformFloatPoint(twips, out);
        return out;
    }

    const TransformRecord& m_state;
    NodeEdges& m_edges;
    RColor* m_fill = nullptr;
    std::optional<EdgeBuilder> m_builder;
    FloatPoint m_pen{0, 0};
    uint32_t m_orderKey = 0;
};

}  // namespace

bool textLineInkBounds(const SObject& node, SRECT& out) {
    const TextLineObject* line = textLineOf(node);
    if (line == nullptr)
        return false;
    const int32_t* ink = line->glyphBounds();
    if (ink[0] == 0x7ffffff) {
        out.setEmpty();
        return true;
    }
    out.xmin = ink[0];
    out.xmax = ink[1];
    out.ymin = ink[2];
    out.ymax = ink[3];
    return true;
}

bool textLineHasPass(const SObject& node, LinePass pass) {
    const TextLineObject* line = textLineOf(node);
    if (line == nullptr)
        return false;
    const int32_t device = line->deviceGlyphCount(), embedded = line->embeddedGlyphCount();
    switch (pass) {
        case LinePass::kAll:
            return device + embedded > 0;
        case LinePass::kDeviceText:
            return device > 0 && !line->outlineAllGlyphs();
        case LinePass::kEmbedded:
            return embedded > 0 || (device > 0 && line->outlineAllGlyphs());
    }
    return false;
}

void drawTextLineGlyphs(SObject& node, const TransformRecord& state, NodeEdges& edges, LinePass pass) {
    const TextLineObject* line = textLineOf(node);
    if (line == nullptr)
        return;
    const LineGlyphDrawing drawing{line->deviceSizeGlyphs(), line->outlineAllGlyphs()};
    std::vector<LineGlyphRun> runs = textLineRuns(*line);
    if (pass != LinePass::kAll) {
        std::erase_if(runs, [&](const LineGlyphRun& run) {
            return isDeviceTextRun(run.run, drawing) != (pass == LinePass::kDeviceText);
        });
    }
    SCharacter* character = node.character();
    ScriptPlayer* movie = character != nullptr ? character->movie() : nullptr;
    CorePlayer* player = movie != nullptr ? movie->player() : nullptr;
    Rasterizer* target = edges.renderTarget;
    const bool images = player != nullptr && target != nullptr && target->canvas() != nullptr;
    const bool clipLayer = edges.clipDepth != 0;
    std::vector<LineGlyphRun> outlined;
    bool imaged = false;
    if (images) {
        SRECT ink;
        textLineInkBounds(node, ink);
        LineImageDrawer drawer(*player, movie, edges, state, ink);
        // Device text first, then the embedded glyphs, as the line's passes go.
        for (const bool devicePass : {true, false}) {
            for (LineGlyphRun& run : runs) {
                const LineRunDrawing way =
                    chooseRunDrawing(run.run, state.matrix, target->aa(), clipLayer, drawing);
                if ((way == LineRunDrawing::kDeviceText) != devicePass || way == LineRunDrawing::kOutlines)
                    continue;
                const bool drawn =
                    way == LineRunDrawing::kDeviceText ? drawer.drawDeviceRun(run) : drawer.drawEmbeddedRun(run);
                if (drawn) {
                    countLineRun(way);
                    imaged = true;
                    run.records.clear();
                }
            }
        }
    }
    for (LineGlyphRun& run : runs) {
        if (!run.records.empty()) {
            countLineRun(LineRunDrawing::kOutlines);
            outlined.push_back(std::move(run));
        }
    }
    EdgeSink sink(state, edges);
    traceLineRuns(outlined, sink);
    if (imaged) {
        if (NodeRenderCache* cache = node.renderCache())
            cache->deviceText = true;
    }
}

}  // namespace PlayerScript

#include "display/OutlineCapture.h"

#include "display/NodeRenderCache.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/edges/ContourTracer.h"
#include "display/edges/EdgeBuilder.h"
#include "display/geometry/ColorAlpha.h"
#include "render/software/RBitmapFill.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/TransformRecord.h"

namespace {

// Outline capture is on for the host while the node builds its edges, and
// off again whatever happens.
class CaptureScope {
public:
    explicit CaptureScope(RenderHost& host) : m_host(host) { m_host.setCapturingOutlines(true); }
    ~CaptureScope() { m_host.setCapturingOutlines(false); }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    RenderHost& m_host;
};

void describePaint(const RColor& colour, const TransformRecord& state, CapturedFill& fill) {
    if (colour.fillType() == FillType::Solid) {
        fill.paint = CapturedFill::kSolid;
        fill.argb = unmultiplyColorByAlpha(colour.colour.toArgb());
        return;
    }
    if (colour.fillType() == FillType::Bitmap) {
        const RBitmapFill& bitmap = *colour.bitmapFill();
        fill.paint = CapturedFill::kBitmap;
        fill.bitmap = bitmap.bitmap;
        MATRIX pixels = bitmap.matrix;
        MATRIX placed = state.matrix;
        MATRIX::concat(pixels, placed, fill.matrix);
        return;
    }
    const RGradient* gradient = colour.fillType() == FillType::Gradient ? colour.gradient() : nullptr;
    if (gradient == nullptr)
        return;
    fill.paint = CapturedFill::kGradient;
    fill.linear = gradient->kind == kGradientLinear;
    fill.stops = gradient->description;
    MATRIX square = gradient->matrix;
    MATRIX placed = state.matrix;
    MATRIX::concat(square, placed, fill.matrix);
    fill.mode = gradient->mode;
    fill.focal = gradient->focal;
}

// The traced fills of one node into `out`: each run of points starts with
// the separator and the pair of its rule and edge tag.
void collectTraced(const ContourTracer& tracer, const TransformRecord& state, std::vector<CapturedFill>& out) {
    size_t p = 0;
    size_t command = 0;
    for (const RColor* colour : tracer.fills) {
        if (p + 1 >= tracer.points.size())
            break;
        CapturedFill fill;
        describePaint(*colour, state, fill);
        const SPOINT header = tracer.points[p + 1];
        fill.evenOdd = header.x == 2;
        const uint32_t tag = uint32_t(header.y);
        fill.stroked = (tag & EdgeBuilder::kStrokeCentreTag) != 0;
        fill.strokeWidth = int32_t(tag & ~EdgeBuilder::kStrokeCentreTag);
        p += 2;
        while (p < tracer.points.size() && tracer.points[p].x != ContourTracer::kSeparator &&
               command < tracer.commands.size()) {
            const uint32_t kind = tracer.commands[command++];
            fill.commands.push_back(kind);
            const size_t count = kind == ContourTracer::kCurveTo ? 2 : 1;
            for (size_t k = 0; k < count && p < tracer.points.size(); k++)
                fill.points.push_back(tracer.points[p++]);
        }
        out.push_back(std::move(fill));
    }
}

void captureNode(SObject& node, const TransformRecord& state, bool recurse, const OutlineChildFilter& allowChild,
                 std::vector<CapturedFill>& out) {
    if (!node.hasFlag(SObject::kVisible))
        return;
    node.freeRenderCache();
    if (NodeRenderCache* cache = node.ensureRenderCache()) {
        {
            CaptureScope scope(*cache->host);
            node.draw(state, nullptr, true, false);
        }
        if (NodeRenderCache* drawn = node.renderCache()) {
            ContourTracer tracer;
            tracer.load(drawn->edges.edges, drawn->edges.colours);
            tracer.trace();
            collectTraced(tracer, state, out);
        }
        node.freeRenderCache();
    }
    if (!recurse)
        return;
    for (SObject* child = node.firstChild(); child != nullptr; child = child->nextSibling()) {
        if (!allowChild(*child))
            continue;
        TransformRecord childState(state.matrix.form());
        TransformRecord::concat(childState, state, child->matrix(), &child->aux().colorTransform);
        captureNode(*child, childState, true, allowChild, out);
    }
}

}  // namespace

void captureOutline(SObject& node, bool recurse, const OutlineChildFilter& allowChild,
                    std::vector<CapturedFill>& out) {
    TransformRecord identity(node.matrix().form());
    captureNode(node, identity, recurse, allowChild, out);
}

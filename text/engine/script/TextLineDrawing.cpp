#include "text/engine/script/TextLineDrawing.h"

#include <cstdlib>
#include <map>

#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/ShapeEdges.h"
#include "display/geometry/Curve.h"
#include "display/geometry/FloatGeometry.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/REdge.h"
#include "render/software/TransformRecord.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/GlyphScaler.h"
#include "text/engine/TextEngineLock.h"
#include "text/engine/script/GlyphBatch.h"
#include "text/engine/script/TextLineObject.h"

namespace PlayerScript {

namespace {

const TextLineObject* lineOf(const SObject& node) {
    if (!node.hasFlag(SObject::kTextLine))
        return nullptr;
    return static_cast<const TextLineObject*>(node.scriptObject());
}

void* growBuffer(void*, void* old, size_t size) {
    return std::realloc(old, size);
}

// The glyph outlines of one drawing: a scaler per font, one outline buffer.
class OutlineDrawer {
public:
    OutlineDrawer(const TransformRecord& state, NodeEdges& edges) : m_state(state), m_edges(edges) {}
    ~OutlineDrawer() {
        for (auto& [font, scaler] : m_scalers)
            destroyGlyphScaler(scaler);
        std::free(m_record.buffer);
    }

    void drawRun(const GlyphRunAttributes& run, const GlyphRecord* records, size_t count) {
        GlyphScaler* scaler = scalerFor(run.font);
        if (scaler == nullptr)
            return;
        RColor* fill = m_edges.clipDepth != 0
                           ? clipColour(m_edges)
                           : addSolidColour(m_edges, run.colour, &m_state.colorTransform, m_edges.renderTarget,
                                            m_orderKey++);
        // The em is one unit of the outline transform: the size in pixels,
        // in 16.16.
        const int32_t scale = run.size * 32;
        const int32_t transform[6] = {scale, 0, 0, scale, 0, 0};
        for (size_t i = 0; i < count; i++) {
            FontError status = 0;
            m_record.wordCount = 0;
            outlineGlyph(scaler, &status, records[i].glyph, transform, &m_record);
            if (status != 0)
                continue;
            addOutline(fill, records[i], run.rotation);
        }
    }

private:
    GlyphScaler* scalerFor(SfntFont* font) {
        if (font == nullptr)
            return nullptr;
        auto found = m_scalers.find(font);
        if (found != m_scalers.end())
            return found->second;
        FontError status = 0;
        const BufferAllocator buffers{growBuffer, nullptr};
        GlyphScaler* scaler =
            createGlyphScaler(getFontEngineContext()->fontAllocator(), &status, font, &buffers, 1, 0);
        if (scaler != nullptr && status == 0)
            setOutlineRecordingMode(scaler, &status, kRecordFlattened);
        if (status != 0 && scaler != nullptr) {
            destroyGlyphScaler(scaler);
            scaler = nullptr;
        }
        m_scalers[font] = scaler;
        return scaler;
    }

    // A point of the outline (16.16 pixels, y up, relative to the glyph's
    // origin) turned with the run, placed at the glyph and taken into the
    // render target's coordinates.
    FloatPoint place(const GlyphRecord& at, uint32_t rotation, int32_t px, int32_t py) const {
        const float dx = px / 65536.0f, dy = py / 65536.0f;
        float x = dx, y = dy;
        switch (rotation & 3) {
        case 1:
            x = -dy, y = dx;
            break;
        case 2:
            x = -dx, y = -dy;
            break;
        case 3:
            x = dy, y = -dx;
            break;
        default:
            break;
        }
        const FloatPoint twips{(at.x / 2048.0f + x) * 20, -(at.y / 2048.0f + y) * 20};
        FloatPoint device;
        m_state.matrix.transformFloatPoint(twips, device);
        return device;
    }

    void addOutline(RColor* fill, const GlyphRecord& at, uint32_t rotation) {
        EdgeBuilder builder(m_edges.player(), &m_edges.edges);
        builder.fill0 = fill;
        builder.fillRule = kRuleWinding;
        const int32_t* words = m_record.buffer;
        FloatPoint pen{0, 0}, start{0, 0};
        uint32_t i = 0;
        const auto close = [&] {
            if (pen.x != start.x || pen.y != start.y) {
                SCURVE line;
                line.setLineFromFloats(pen, start);
                builder.addCurve(line);
            }
        };
        const uint32_t end = m_record.wordCount;
        while (i < end) {
            const int32_t type = words[i++];
            const uint32_t operands = type == kSegmentQuadratic ? 4 : 2;
            if (i + operands > end)
                break;
            if (type == kSegmentMove) {
                close();
                pen = start = place(at, rotation, words[i], words[i + 1]);
                i += 2;
            } else if (type == kSegmentLine) {
                const FloatPoint to = place(at, rotation, words[i], words[i + 1]);
                i += 2;
                SCURVE line;
                line.setLineFromFloats(pen, to);
                builder.addCurve(line);
                pen = to;
            } else if (type == kSegmentQuadratic) {
                const FloatPoint control = place(at, rotation, words[i], words[i + 1]);
                const FloatPoint to = place(at, rotation, words[i + 2], words[i + 3]);
                i += 4;
                SCURVE curve;
                curve.setFromFloats(pen, control, to);
                builder.addCurve(curve);
                pen = to;
            } else {
                return;  // the flattened recording has no other segments
            }
        }
        close();
    }

    const TransformRecord& m_state;
    NodeEdges& m_edges;
    std::map<SfntFont*, GlyphScaler*> m_scalers;
    OutlineRecord m_record{};
    uint32_t m_orderKey = 0;
};

}  // namespace

bool textLineInkBounds(const SObject& node, SRECT& out) {
    const TextLineObject* line = lineOf(node);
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

void drawTextLineGlyphs(const SObject& node, const TransformRecord& state, NodeEdges& edges) {
    const TextLineObject* line = lineOf(node);
    if (line == nullptr || line->deviceGlyphCount() + line->embeddedGlyphCount() == 0)
        return;
    TextEngineLock lock;
    OutlineDrawer drawer(state, edges);
    const std::vector<LineItem> items = line->items();
    GlyphBatch batch(GlyphBatch::kAllGlyphs, size_t(line->deviceGlyphCount() + line->embeddedGlyphCount()),
                     [&](const GlyphRunAttributes& run, const GlyphRecord* records, size_t count) {
                         drawer.drawRun(run, records, count);
                     });
    batch.replay(items);
}

}  // namespace PlayerScript

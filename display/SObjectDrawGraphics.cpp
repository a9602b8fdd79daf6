// Replaying a node's script drawing into its edges and fills, the way a
// shape's records are built: fill commands make the node's fills, segments
// go to the fill edge builder while a fill is open and to the stroke builder
// while a line style is set, and each drawPath or drawTriangles command gets
// fills of its own, so that paths never cancel one another's areas.
// Under a scale-9 grid every point and line width goes through the grid's
// mapping, as a shape's records do.
#include <algorithm>
#include <cmath>

#include "content/parsing/ShapeContent.h"
#include "content/parsing/ShapeParser.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/SObjectDraw.h"
#include "display/edges/DrawingCommandBuffer.h"
#include "display/edges/EdgeBuilder.h"
#include "display/edges/PathEdges.h"
#include "display/edges/ShapeEdges.h"
#include "display/edges/StrokeBuilder.h"
#include "display/geometry/CubicCurve.h"
#include "display/geometry/FixedPoint.h"
#include "display/shader/ShaderPaintJob.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GradientRamp.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/Scale9Transform.h"
#include "render/software/TransformRecord.h"
#include "render/software/kernels/PerspectiveSpans.h"

namespace {

// The fill matrices of gradients are composed by the shape reader, which
// needs content: a drawing's is its node's version, and it names no bitmaps.
class DrawingShapeContent final : public ShapeContent {
public:
    explicit DrawingShapeContent(int32_t version) : m_version(version) {}
    int32_t swfVersion() const override { return m_version; }
    void setContentError() override {}
    SBitmapCore* bitmapCore(uint16_t) const override { return nullptr; }

private:
    int32_t m_version;
};

// What a fill or line colour is made of: a solid ARGB colour, or a
// gradient, bitmap or shader record of the drawing.
struct PaintSource {
    const DrawGradientRecord* gradient = nullptr;
    const DrawBitmapFillRecord* bitmap = nullptr;
    const DrawShaderFillRecord* shader = nullptr;
    uint32_t argb = 0;
    bool present = false;
};

// A stored alpha (percent × 255) as an 8-bit alpha.
uint32_t alphaByte(uint16_t stored) {
    return std::min<uint32_t>(stored / 100, 255);
}

// A gradient's matrix that still maps its square onto an area: a linear
// gradient squashed to a line is stretched back along y, a radial one given
// a tiny extent where it has none. False when it stays singular.
bool invertibleGradientMatrix(const DrawGradientRecord& record, MATRIX& matrix) {
    matrix = record.fillMatrix();
    auto singular = [&] { return matrix.getA() * matrix.getD() - matrix.getB() * matrix.getC() == 0; };
    if (!singular())
        return true;
    if (!matrix.isFloat)
        matrix.toFloat();
    if (record.type == 0 && matrix.getD() == 0) {
        matrix.d.real = 1.0f;
    } else if (record.type == 1 && matrix.getB() == 0 && matrix.getC() == 0) {
        if (matrix.getA() == 0)
            matrix.a.real = 1e-6f;
        if (matrix.getD() == 0)
            matrix.d.real = 1e-6f;
    }
    return !singular();
}

class GraphicsReplay {
public:
    GraphicsReplay(const SObject& node, NodeEdges& edges, const TransformRecord& state,
                   const Scale9Transform* scale9, bool forHitTest)
        : m_node(node),
          m_edges(edges),
          m_state(state),
          m_scale9(scale9),
          m_forHitTest(forHitTest),
          m_mask(edges.clipDepth != 0),
          m_content(node.swfVersion()),
          m_fillMatrices(m_content, nullptr, 0, 0, state.matrix),
          m_fill(edges.player(), &edges.edges),
          m_stroke(edges.player(), edges.renderTarget, &edges.edges) {
        m_fillMatrices.rasterizer = edges.renderTarget;
        // Bitmap and gradient fills fit the grid as the outlines do.
        m_fillMatrices.setScale9(scale9);
        m_aaScale = edges.renderTarget != nullptr ? edges.renderTarget->aa() : 1;
        m_devicePen = toDevice(m_pen);
    }

    void run(const DrawingCommandBuffer& drawing) {
        for (const DrawingRecordHeader* record = drawing.first(); record != nullptr;
             record = drawing.next(record))
            replay(drawing, record);
        closeContour();
        m_stroke.endStroke();
    }

private:
    void replay(const DrawingCommandBuffer& drawing, const DrawingRecordHeader* record) {
        switch (record->kind) {
            case kDrawMove: {
                const auto& move = *reinterpret_cast<const DrawPointRecord*>(record);
                closeContour();
                m_stroke.endStroke();
                if (move.header.flag == 0)
                    moveTo({move.x, move.y});
                return;
            }
            case kDrawLine: {
                const auto& line = *reinterpret_cast<const DrawPointRecord*>(record);
                const SPOINT to{line.x, line.y};
                addSegment(to, to, true, line.header.flag != 0);
                return;
            }
            case kDrawCurve: {
                const auto& curve = *reinterpret_cast<const DrawCurveRecord*>(record);
                addSegment({curve.controlX, curve.controlY}, {curve.anchorX, curve.anchorY}, false, true);
                return;
            }
            case kDrawCubic:
                addCubic(*reinterpret_cast<const DrawCubicRecord*>(record));
                return;
            case kDrawLineStyle:
                lineStyle(*reinterpret_cast<const DrawLineStyleRecord*>(record));
                return;
            case kDrawEndFill:
                closeContour();
                m_fillSource = PaintSource{};
                m_fillColour = nullptr;
                return;
            case kDrawSolidFill: {
                const auto& fill = *reinterpret_cast<const DrawSolidFillRecord*>(record);
                PaintSource source;
                source.present = fill.header.flag == 0;
                source.argb = alphaByte(fill.alpha) << 24 | fill.colour;
                takeFill(source, fill.header.lineFlag != 0);
                return;
            }
            case kDrawGradient: {
                const auto& gradient = *reinterpret_cast<const DrawGradientRecord*>(record);
                PaintSource source;
                source.present = true;
                source.gradient = &gradient;
                takeFill(source, gradient.header.lineFlag != 0);
                return;
            }
            case kDrawBitmapFill: {
                const auto& bitmap = *reinterpret_cast<const DrawBitmapFillRecord*>(record);
                PaintSource source;
                source.present = bitmap.bitmap() != nullptr;
                source.bitmap = &bitmap;
                takeFill(source, bitmap.header.lineFlag != 0);
                return;
            }
            case kDrawShaderFill: {
                const auto& shader = *reinterpret_cast<const DrawShaderFillRecord*>(record);
                PaintSource source;
                source.present = true;
                source.shader = &shader;
                takeFill(source, shader.header.lineFlag != 0);
                return;
            }
            case kDrawPath:
                drawPath(drawing, *reinterpret_cast<const DrawPathRecord*>(record));
                return;
            case kDrawTriangles:
                drawTriangles(drawing, *reinterpret_cast<const DrawTrianglesRecord*>(record));
                return;
            default:
                return;
        }
    }

    SPOINT toDevice(SPOINT twips) const {
        if (m_scale9 != nullptr)
            return Scale9Transform::mapPoint(*m_scale9, twips);
        SPOINT device;
        m_state.matrix.transformPoint(twips, device);
        return device;
    }

    void moveTo(SPOINT to) {
        m_pen = m_start = to;
        m_devicePen = m_deviceStart = toDevice(to);
        m_contourHasSegments = false;
    }

    // An open fill's contour goes back to its start; the closing side is
    // the fill's alone, never stroked.
    void closeContour() {
        if (m_fillColour != nullptr && m_contourHasSegments &&
            (m_devicePen.x != m_deviceStart.x || m_devicePen.y != m_deviceStart.y)) {
            SCURVE closing;
            closing.setLine(m_devicePen, m_deviceStart);
            addFillEdge(closing);
        }
        m_contourHasSegments = false;
    }

    void addFillEdge(const SCURVE& edge) {
        m_fill.fill0 = m_fillColour;
        m_fill.fill1 = nullptr;
        m_fill.fillRule = kRuleEvenOdd;
        m_fill.addCurve(edge);
    }

    void addSegment(SPOINT control, SPOINT anchor, bool isLine, bool movePen) {
        const SPOINT to = toDevice(anchor);
        SCURVE segment;
        if (isLine)
            segment.setLine(m_devicePen, to);
        else
            segment.set(m_devicePen, toDevice(control), to);
        if (m_lineActive) {
            if (!m_strokeBegun) {
                m_stroke.beginStroke(m_lineWidth, lineColour());
                m_strokeBegun = true;
            }
            m_stroke.addSegment(segment);
        }
        if (m_fillColour != nullptr) {
            addFillEdge(segment);
            m_contourHasSegments = true;
        }
        if (movePen || !isLine) {
            m_pen = anchor;
            m_devicePen = to;
        }
    }

    // Cut into quadratic pieces in twips, the flatness measured on the
    // target.
    void addCubic(const DrawCubicRecord& cubic) {
        CubicCurve curve{{{float(m_pen.x), float(m_pen.y)},
                          {float(cubic.control1X), float(cubic.control1Y)},
                          {float(cubic.control2X), float(cubic.control2Y)},
                          {float(cubic.anchorX), float(cubic.anchorY)}}};
        CubicPieces pieces;
        floatMatrixFromMatrix(pieces.matrix, m_state.matrix);
        approximateCubic(curve, 0, float(m_aaScale), pieces);
        for (int k = 0; k + 1 < pieces.count; k += 2) {
            const FloatPoint control = pieces.points[k];
            // The last piece ends exactly on the anchor.
            const SPOINT to = k + 2 < pieces.count ? SPOINT{roundToInt32(pieces.points[k + 1].x),
                                                            roundToInt32(pieces.points[k + 1].y)}
                                                   : SPOINT{cubic.anchorX, cubic.anchorY};
            addSegment({roundToInt32(control.x), roundToInt32(control.y)}, to, false, true);
        }
    }

    void lineStyle(const DrawLineStyleRecord& style) {
        m_stroke.endStroke();
        m_strokeBegun = false;
        m_lineColour = nullptr;
        m_lineActive = style.header.flag == 0 && !m_mask;
        if (!m_lineActive)
            return;
        m_lineWidth = deviceLineWidth(style.width, style.flags);
        m_stroke.lineFlags = style.flags & ~uint16_t(ShapeParser::kHasFill);
        m_stroke.miterLimit = style.miter;
        m_lineSource = PaintSource{};
        m_lineSource.present = true;
        m_lineSource.argb = alphaByte(style.alpha) << 24 | style.colour;
    }

    // Non-scaling styles measure (w, w) through the matrix's linear part
    // and keep the component of the direction that scales; none of them at
    // all keeps w as pixels.
    // A grid's widths ignore its stretching; a captured outline keeps the
    // width it was given.
    int32_t deviceLineWidth(int32_t width, uint16_t flags) const {
        if (m_scale9 != nullptr)
            return Scale9Transform::mapLineWidth(*m_scale9, width);
        const uint16_t scaleBits = flags & (kLineNoVerticalScale | kLineNoHorizontalScale);
        if (scaleBits == 0 || m_edges.player().capturingOutlines())
            return m_state.matrix.transformDistance(width);
        const MATRIX& m = m_state.matrix;
        double measured;
        if (scaleBits == (kLineNoVerticalScale | kLineNoHorizontalScale))
            measured = double(width) * m_aaScale / 20;
        else if (scaleBits == kLineNoHorizontalScale)
            measured = std::fabs(m.getB() * width + m.getD() * width);
        else
            measured = std::fabs(m.getA() * width + m.getC() * width);
        return std::max(1, roundToInt32(measured));
    }

    void takeFill(const PaintSource& source, bool forLine) {
        if (forLine) {
            m_stroke.endStroke();
            m_strokeBegun = false;
            m_lineColour = nullptr;
            m_lineSource = source;
            return;
        }
        closeContour();
        m_fillSource = source;
        m_fillColour = makeColour(source);
        // A new fill's contour begins at the pen.
        m_start = m_pen;
        m_deviceStart = m_devicePen;
    }

    RColor* lineColour() {
        if (m_lineColour == nullptr)
            m_lineColour = makeColour(m_lineSource);
        return m_lineColour;
    }

    // A new fill of the node for the source; null for none. A mask's fills
    // are clip colours whatever they paint.
    RColor* makeColour(const PaintSource& source) {
        if (!source.present)
            return nullptr;
        if (m_mask)
            return clipColour(m_edges);
        if (source.bitmap != nullptr)
            return makeBitmapColour(*source.bitmap);
        if (source.shader != nullptr)
            return makeShaderColour(*source.shader);
        if (source.gradient == nullptr)
            return addSolidColour(m_edges, source.argb, &m_state.colorTransform,
                                  m_forHitTest ? nullptr : m_edges.renderTarget, m_order++);
        MATRIX matrix;
        if (!invertibleGradientMatrix(*source.gradient, matrix))
            return nullptr;
        const uint32_t flags = source.gradient->flags;
        uint8_t mode = (flags & kDrawLinearRgb) ? 1 : 0;
        if (flags & kDrawSpreadReflect)
            mode |= 1 << 2;
        else if (flags & kDrawSpreadRepeat)
            mode |= 2 << 2;
        // Nine signed bits of the ratio × 255, as the renderer's 256 = 1.0.
        int32_t focal = int32_t(flags & kDrawFocalMask);
        if (focal & 0x100)
            focal -= 0x200;
        focal = roundToInt32(focal * 256.0 / 255.0);
        RColor* colour = newColour();
        colour->setGradient(&m_state.colorTransform, source.gradient->type == 0, mode, focal, matrix,
                            source.gradient->stops());
        m_fillMatrices.buildFillMatrix(*colour, !m_forHitTest, nullptr, ShapeParser::kExtraBeforeFill);
        return colour;
    }

    // A new fill of the node on the ring.
    RColor* newColour() {
        auto* colour = new RColor();
        colour->orderKey = m_order++;
        colour->chainNext = m_edges.colours;
        m_edges.colours = colour;
        return colour;
    }

    RColor* makeBitmapColour(const DrawBitmapFillRecord& record) {
        RColor* colour = newColour();
        const bool repeat = (record.header.flag & kDrawBitmapRepeat) != 0;
        const bool smooth = (record.header.flag & kDrawBitmapSmooth) != 0;
        colour->setBitmap(&m_state.colorTransform, record.bitmap(), record.fillMatrix(), !repeat, smooth);
        m_fillMatrices.buildFillMatrix(*colour, !m_forHitTest, nullptr, ShapeParser::kExtraBeforeFill);
        return colour;
    }

    // The record's job is made on its first draw and kept with it.
    RColor* makeShaderColour(const DrawShaderFillRecord& record) {
        DrawShaderState& state = *record.shader();
        if (state.job == nullptr)
            state.job = std::make_unique<ShaderPaintJob>(state.program);
        RColor* colour = newColour();
        colour->setShader(&m_state.colorTransform, state.job.get(), record.fillMatrix());
        m_fillMatrices.buildFillMatrix(*colour, !m_forHitTest, nullptr, ShapeParser::kExtraBeforeFill);
        return colour;
    }

    // Each textured triangle of a bitmap fill maps its bitmap in
    // perspective.
    class TriangleFills final : public TexturedTriangleFills {
    public:
        explicit TriangleFills(GraphicsReplay& replay) : m_replay(replay) {}
        RColor* fillFor(const float corners[3][2], const float uvt[3][3]) override {
            const DrawBitmapFillRecord* record = m_replay.m_fillSource.bitmap;
            SBitmapCore* bitmap = record != nullptr ? record->bitmap() : nullptr;
            if (bitmap == nullptr)
                return nullptr;
            if (m_replay.m_mask)
                return clipColour(m_replay.m_edges);
            const bool repeat = (record->header.flag & kDrawBitmapRepeat) != 0;
            PerspectiveMapping mapping;
            if (!setupPerspectiveMapping(corners, uvt, bitmap->width(), bitmap->height(), repeat, mapping))
                return nullptr;
            RColor* colour = m_replay.newColour();
            colour->setPerspectiveBitmap(&m_replay.m_state.colorTransform, bitmap, mapping,
                                         (record->header.flag & kDrawBitmapSmooth) != 0);
            if (!m_replay.m_forHitTest && m_replay.m_edges.renderTarget != nullptr)
                colour->buildCache(m_replay.m_edges.renderTarget);
            return colour;
        }

    private:
        GraphicsReplay& m_replay;
    };

    PathSpace space() const {
        PathSpace out;
        out.matrix = m_state.matrix;
        out.scale9 = m_scale9;
        out.swfVersion = m_node.swfVersion();
        out.aaScale = m_aaScale;
        return out;
    }

    // Fills and line colours of their own: a path continuing the previous
    // one keeps that one's.
    PathBuilders pathBuilders(bool continues) {
        if (!continues) {
            m_pathFill = makeColour(m_fillSource);
            m_pathLine = m_lineActive ? makeColour(m_lineSource) : nullptr;
        }
        // Under a grid only the mapped copy of the geometry is built.
        const bool mapped = m_scale9 != nullptr;
        PathBuilders builders;
        if (m_fillColour != nullptr && m_pathFill != nullptr) {
            m_fill.fill0 = m_pathFill;
            m_fill.fill1 = nullptr;
            (mapped ? builders.fill2 : builders.fill1) = &m_fill;
        }
        if (m_lineActive && m_pathLine != nullptr) {
            m_stroke.endStroke();
            m_strokeBegun = false;
            (mapped ? builders.stroke2 : builders.stroke1) = &m_stroke;
            (mapped ? builders.width2 : builders.width1) = m_lineWidth;
            builders.strokeColour = m_pathLine;
        }
        return builders;
    }

    void drawPath(const DrawingCommandBuffer& drawing, const DrawPathRecord& path) {
        if (drawing.pathData() == nullptr)
            return;
        PathBuilders builders = pathBuilders(path.header.lineFlag != 0);
        m_fill.fillRule = path.header.flag != 0 ? kRuleWinding : kRuleEvenOdd;
        FloatPoint pen{float(m_devicePen.x), float(m_devicePen.y)};
        FloatPoint mappedPen = pen;
        drawing.pathData()->buildPathEdges(path.range, space(), builders, pen, mappedPen);
        // The store ends every path with a move to the origin.
        moveTo({0, 0});
        afterPath();
    }

    void drawTriangles(const DrawingCommandBuffer& drawing, const DrawTrianglesRecord& triangles) {
        if (drawing.pathData() == nullptr || (m_fillColour == nullptr && !m_lineActive))
            return;
        PathBuilders builders = pathBuilders(false);
        TriangleFills textured(*this);
        builders.texturedFills = &textured;
        drawing.pathData()->buildTriangleEdges(triangles.range, space(), builders);
        afterPath();
    }

    // Later segments of the open fill take a fill of their own.
    void afterPath() {
        if (m_fillColour != nullptr)
            m_fillColour = makeColour(m_fillSource);
    }

    const SObject& m_node;
    NodeEdges& m_edges;
    const TransformRecord& m_state;
    const Scale9Transform* m_scale9;
    const bool m_forHitTest;
    const bool m_mask;
    DrawingShapeContent m_content;
    ShapeParser m_fillMatrices;
    EdgeBuilder m_fill;
    StrokeBuilder m_stroke;
    int32_t m_aaScale = 1;
    uint32_t m_order = 0;

    SPOINT m_pen{0, 0}, m_start{0, 0};
    SPOINT m_devicePen{}, m_deviceStart{};
    bool m_contourHasSegments = false;

    PaintSource m_fillSource;
    RColor* m_fillColour = nullptr;
    PaintSource m_lineSource;
    RColor* m_lineColour = nullptr;
    bool m_lineActive = false;
    bool m_strokeBegun = false;
    int32_t m_lineWidth = 0;

    RColor* m_pathFill = nullptr;
    RColor* m_pathLine = nullptr;
};

}  // namespace

void SObject::measureDrawingBounds() const {
    std::shared_ptr<RenderHost> host = geometryHost();
    if (m_graphics == nullptr || host == nullptr)
        return;
    NodeEdges outline(*host);
    TransformRecord identity(m_matrix.form());
    drawGraphics(outline, identity, nullptr, true);
    SRECT measured = SRECT::empty();
    for (const REdge* edge = outline.edges; edge != nullptr; edge = edge->next)
        srectUnion(measured, edge->curve.bounds());
    m_graphics->refreshBounds(measured);
}

void SObject::drawGraphics(NodeEdges& edges, const TransformRecord& state, const Scale9Transform* scale9,
                           bool forHitTest) const {
    if (m_graphics == nullptr || m_graphics->count() == 0)
        return;
    GraphicsReplay replay(*this, edges, state, scale9, forHitTest);
    replay.run(*m_graphics);
}

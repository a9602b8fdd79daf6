#include "display/edges/DrawingGpuGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "display/edges/DrawingCommandBuffer.h"
#include "display/edges/PathSink.h"
#include "display/geometry/CubicCurve.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/vector/GpuFill.h"
#include "render/software/GradientRamp.h"

namespace {

// The sink over the shape builder: fills and strokes are named by their
// 1-based index in the batch's paint lists.
class ShapeBuilderSink final : public PathSink {
public:
    explicit ShapeBuilderSink(GPUShapeBuilder& builder) : m_builder(builder) {}

    void selectFill(const void* fill, uintptr_t evenOdd) override {
        m_builder.setFill1(int32_t(reinterpret_cast<uintptr_t>(fill)), evenOdd != 0);
    }
    void setStroke(const void* lineStyle) override {
        m_builder.setLineStyle(int32_t(reinterpret_cast<uintptr_t>(lineStyle)));
    }
    void moveTo(int32_t x, int32_t y) override { m_builder.moveTo(x, y); }
    void lineTo(int32_t x, int32_t y) override { m_builder.lineTo(x, y); }
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) override { m_builder.curveTo(cx, cy, x, y); }

private:
    GPUShapeBuilder& m_builder;
};

const void* paintIndex(size_t count) {
    return reinterpret_cast<const void*>(uintptr_t(count));
}

constexpr uint32_t kShaderFillOnGpu = 0xFF00FFFF;

uint32_t drawingAlphaByte(uint16_t stored) {
    return std::min<uint32_t>(stored / 100, 255);
}

MATRIX fixedForm(MATRIX m) {
    if (m.isFloat) {
        const float a = m.a.real, b = m.b.real, c = m.c.real, d = m.d.real;
        m.a.fixed = int32_t(std::lround(double(a) * 65536.0));
        m.b.fixed = int32_t(std::lround(double(b) * 65536.0));
        m.c.fixed = int32_t(std::lround(double(c) * 65536.0));
        m.d.fixed = int32_t(std::lround(double(d) * 65536.0));
        m.isFloat = 0;
    }
    return m;
}

// A paint of a solid, gradient, bitmap or shader fill record; null for
// other kinds and for a bitmap record without pixels. The GPU runs no
// programs: a shader fill is opaque cyan, plainly not the program's colour. The bitmap's core is the
// record's, which lives as long as the drawing and so as its geometry.
std::unique_ptr<GpuFill> makeFillPaint(const DrawingRecordHeader* record) {
    if (record->kind == kDrawBitmapFill) {
        const auto& bitmap = *reinterpret_cast<const DrawBitmapFillRecord*>(record);
        SBitmapCore* core = bitmap.bitmap();
        if (core == nullptr)
            return nullptr;
        auto fill = std::make_unique<BitmapFill>();
        fill->setBitmap(core, core->alphaPresent());
        fill->setMatrixFixed(fixedForm(bitmap.fillMatrix()));
        fill->repeat = (bitmap.header.flag & kDrawBitmapRepeat) != 0;
        fill->smooth = (bitmap.header.flag & kDrawBitmapSmooth) != 0;
        return fill;
    }
    if (record->kind == kDrawShaderFill) {
        auto fill = std::make_unique<SolidColorFill>();
        fill->setColour(kShaderFillOnGpu);
        return fill;
    }
    if (record->kind == kDrawSolidFill) {
        const auto& solid = *reinterpret_cast<const DrawSolidFillRecord*>(record);
        auto fill = std::make_unique<SolidColorFill>();
        fill->setColour(drawingAlphaByte(solid.alpha) << 24 | (solid.colour & 0xFFFFFF));
        return fill;
    }
    if (record->kind != kDrawGradient)
        return nullptr;
    const auto& gradient = *reinterpret_cast<const DrawGradientRecord*>(record);
    // The focal ratio, signed 9 bits of 1/256.
    const int32_t focalBits = int32_t(gradient.flags & kDrawFocalMask);
    const float focal = float(focalBits >= 256 ? focalBits - 512 : focalBits) / 256.0f;
    const int32_t type = gradient.type == 0 ? 0 : focal != 0 ? 2 : 1;
    auto fill = std::make_unique<GradientFill>(type);
    const GradientDescription& stops = gradient.stops();
    fill->setColors(stops.count, stops.colours, stops.ratios);
    fill->setSpread((gradient.flags & kDrawSpreadReflect) != 0  ? 2
                    : (gradient.flags & kDrawSpreadRepeat) != 0 ? 1
                                                                : 0);
    fill->setLinearRGB((gradient.flags & kDrawLinearRgb) != 0);
    if (type == 2)
        fill->setFocalPoint(focal);
    fill->setMatrixFixed(fixedForm(gradient.fillMatrix()));
    return fill;
}

// A textured triangle's own bitmap fill: the base fill's bitmap, repeat and
// smoothing, with the affine map that takes each corner's texture point to
// the corner (twips). As in the software renderer's perspective fill, u and
// v run from the first texel's centre (0) to the last one's (1). A
// perspective weight t is not followed: the GPU fill's map is affine.
// Texture points in a line give none.
std::unique_ptr<BitmapFill> makeTriangleGpuFill(const DrawBitmapFillRecord& base, const float corners[3][2],
                                                const float uvt[3][3]) {
    SBitmapCore* core = base.bitmap();
    if (core == nullptr)
        return nullptr;
    double texture[3][2];
    for (int k = 0; k < 3; k++) {
        texture[k][0] = double(uvt[k][0]) * std::max(core->width() - 1, 0) + 0.5;
        texture[k][1] = double(uvt[k][1]) * std::max(core->height() - 1, 0) + 0.5;
    }
    const double e1x = texture[1][0] - texture[0][0], e1y = texture[1][1] - texture[0][1];
    const double e2x = texture[2][0] - texture[0][0], e2y = texture[2][1] - texture[0][1];
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0)
        return nullptr;
    const double f1x = double(corners[1][0]) - corners[0][0], f1y = double(corners[1][1]) - corners[0][1];
    const double f2x = double(corners[2][0]) - corners[0][0], f2y = double(corners[2][1]) - corners[0][1];
    const double a = (f1x * e2y - f2x * e1y) / det, c = (f2x * e1x - f1x * e2x) / det;
    const double b = (f1y * e2y - f2y * e1y) / det, d = (f2y * e1x - f1y * e2x) / det;
    const float matrix[6] = {float(a),
                             float(b),
                             float(c),
                             float(d),
                             float(corners[0][0] - a * texture[0][0] - c * texture[0][1]),
                             float(corners[0][1] - b * texture[0][0] - d * texture[0][1])};
    auto fill = std::make_unique<BitmapFill>();
    fill->setBitmap(core, core->alphaPresent());
    fill->setMatrix(matrix);
    fill->repeat = (base.header.flag & kDrawBitmapRepeat) != 0;
    fill->smooth = (base.header.flag & kDrawBitmapSmooth) != 0;
    return fill;
}

std::unique_ptr<GpuLineStyle> makeStrokePaint(const DrawLineStyleRecord& record,
                                              const DrawingRecordHeader* lineFill) {
    auto line = std::make_unique<GpuLineStyle>();
    line->width = float(record.width);
    line->setMiterLimit(record.miter);
    line->join = (record.flags & kLineJoinBevel) != 0   ? GpuStrokeParameters::kJoinBevel
                 : (record.flags & kLineJoinMiter) != 0 ? GpuStrokeParameters::kJoinMiter
                                                        : GpuStrokeParameters::kJoinRound;
    line->startCap = (record.flags & 0x40) != 0   ? GpuStrokeParameters::kCapNone
                     : (record.flags & 0x80) != 0 ? GpuStrokeParameters::kCapSquare
                                                  : GpuStrokeParameters::kCapRound;
    line->endCap = (record.flags & 0x100) != 0   ? GpuStrokeParameters::kCapNone
                   : (record.flags & 0x200) != 0 ? GpuStrokeParameters::kCapSquare
                                                 : GpuStrokeParameters::kCapRound;
    line->scaleMode = record.flags & (kLineNoVerticalScale | kLineNoHorizontalScale);
    if (lineFill != nullptr)
        line->fill = makeFillPaint(lineFill);
    if (!line->fill) {
        auto solid = std::make_unique<SolidColorFill>();
        solid->setColour(drawingAlphaByte(record.alpha) << 24 | (record.colour & 0xFFFFFF));
        line->fill = std::move(solid);
    }
    return line;
}

class GpuDrawingReplay {
public:
    GpuDrawingReplay(const DrawingCommandBuffer& drawing, GPUShapeBuilder& builder)
        : m_drawing(drawing), m_builder(builder), m_sink(builder), m_list(std::make_unique<GPUShapeList>()) {}

    std::unique_ptr<GPUShapeList> run() {
        beginPath();
        for (const DrawingRecordHeader* record = m_drawing.first(); record != nullptr;
             record = m_drawing.next(record))
            replay(record);
        flush();
        return std::move(m_list);
    }

private:
    void replay(const DrawingRecordHeader* record) {
        switch (record->kind) {
            case kDrawMove: {
                const auto& move = *reinterpret_cast<const DrawPointRecord*>(record);
                resumeAfterPathRecord();
                closeContour();
                if (move.header.flag != 0)
                    return;
                if (m_line != nullptr && m_fill == nullptr) {
                    if (m_contours > kDrawingContoursPerBatch) {
                        flush();
                        beginPath();
                        reselectFill();
                        m_contours = 0;
                    }
                    m_contours++;
                }
                reselectStroke();
                m_sink.moveTo(move.x, move.y);
                m_start = m_pen = SPOINT{move.x, move.y};
                return;
            }
            case kDrawLine: {
                const auto& line = *reinterpret_cast<const DrawPointRecord*>(record);
                resumeAfterPathRecord();
                m_sink.lineTo(line.x, line.y);
                m_pen = SPOINT{line.x, line.y};
                return;
            }
            case kDrawCurve: {
                const auto& curve = *reinterpret_cast<const DrawCurveRecord*>(record);
                resumeAfterPathRecord();
                m_sink.curveTo(curve.controlX, curve.controlY, curve.anchorX, curve.anchorY);
                m_pen = SPOINT{curve.anchorX, curve.anchorY};
                return;
            }
            case kDrawCubic:
                resumeAfterPathRecord();
                emitCubic(*reinterpret_cast<const DrawCubicRecord*>(record));
                return;
            case kDrawLineStyle: {
                const auto& style = *reinterpret_cast<const DrawLineStyleRecord*>(record);
                if (m_line != nullptr) {
                    m_sink.setStroke(nullptr);
                    m_line = nullptr;
                }
                if (style.header.flag == 0) {
                    m_line = &style;
                    m_lineFill = nullptr;
                    reselectStroke();
                }
                return;
            }
            case kDrawEndFill:
                if (m_fill != nullptr) {
                    closeContour();
                    m_sink.selectFill(nullptr, 1);
                    m_fillJustEnded = true;
                    m_fill = nullptr;
                }
                m_sink.moveTo(m_pen.x, m_pen.y);
                m_evenOdd = true;
                return;
            case kDrawPath:
                replayPathRecord(*reinterpret_cast<const DrawPathRecord*>(record));
                return;
            case kDrawTriangles:
                replayTriangles(*reinterpret_cast<const DrawTrianglesRecord*>(record));
                return;
            case kDrawSolidFill:
            case kDrawGradient:
            case kDrawBitmapFill:
            case kDrawShaderFill:
                takeFill(record);
                return;
            default:
                return;
        }
    }

    void takeFill(const DrawingRecordHeader* record) {
        if (record->lineFlag != 0) {
            if (m_line != nullptr) {
                m_lineFill = record;
                reselectStroke();
            }
            return;
        }
        if (m_fill != nullptr || m_fillJustEnded || m_line != nullptr) {
            m_fillJustEnded = false;
            if (m_line != nullptr || m_contours > kDrawingContoursPerBatch - 1) {
                flush();
                beginPath();
                m_contours = 0;
            } else if (m_fill != nullptr) {
                closeContour();
                m_contours++;
            }
        }
        m_sink.moveTo(m_start.x, m_start.y);
        m_fill = record;
        reselectFill();
        reselectStroke();
    }

    void replayPathRecord(const DrawPathRecord& path) {
        m_evenOdd = path.header.flag == 0;
        if (!(path.header.lineFlag != 0 && m_state == kAfterPathRecord)) {
            flush();
            beginPath();
            m_sink.moveTo(m_pen.x, m_pen.y);
            reselectFill();
            reselectStroke();
        }
        if (const PathDataStore* data = m_drawing.pathData())
            data->replayPath(m_sink, m_drawing.swfVersion(), path.range,
                             m_fill != nullptr ? paintIndex(m_fills.size()) : nullptr, m_evenOdd ? 1 : 0,
                             m_line != nullptr ? paintIndex(1) : nullptr, m_pen);
        m_state = kAfterPathRecord;
    }

    // Each textured triangle of a bitmap fill gets a fill of its own.
    class TriangleFills final : public TexturedTrianglePaints {
    public:
        TriangleFills(const DrawBitmapFillRecord& base, std::vector<std::unique_ptr<GpuFill>>& fills)
            : m_base(base), m_fills(fills) {}
        const void* paintFor(const float corners[3][2], const float uvt[3][3]) override {
            std::unique_ptr<BitmapFill> fill = makeTriangleGpuFill(m_base, corners, uvt);
            if (fill == nullptr)
                return nullptr;
            m_fills.push_back(std::move(fill));
            return paintIndex(m_fills.size());
        }

    private:
        const DrawBitmapFillRecord& m_base;
        std::vector<std::unique_ptr<GpuFill>>& m_fills;
    };

    void replayTriangles(const DrawTrianglesRecord& triangles) {
        if (m_fill != nullptr || m_line != nullptr) {
            flush();
            beginPath();
            reselectStroke();
            if (m_fill != nullptr)
                reselectFill();
            std::optional<TriangleFills> fills;
            if (m_fill != nullptr && m_fill->kind == kDrawBitmapFill)
                fills.emplace(*reinterpret_cast<const DrawBitmapFillRecord*>(m_fill), m_fills);
            if (const PathDataStore* data = m_drawing.pathData())
                data->replayTriangles(m_sink, triangles.range, fills ? &*fills : nullptr);
        }
        m_state = kAfterPathRecord;
    }

    void emitCubic(const DrawCubicRecord& cubic) {
        const CubicCurve curve{{{float(m_pen.x), float(m_pen.y)},
                                {float(cubic.control1X), float(cubic.control1Y)},
                                {float(cubic.control2X), float(cubic.control2Y)},
                                {float(cubic.anchorX), float(cubic.anchorY)}}};
        CubicPieces pieces;
        // Twips to quarter pixels.
        pieces.matrix = FloatMatrix{0.2f, 0, 0, 0.2f, 0, 0};
        approximateCubic(curve, 0, 4.0f, pieces);
        for (int k = 0; k + 1 < pieces.count; k += 2) {
            const FloatPoint control = pieces.points[k];
            const FloatPoint to = pieces.points[k + 1];
            // The last piece ends exactly on the anchor.
            const bool last = k + 2 >= pieces.count;
            m_sink.curveTo(int32_t(std::lround(control.x)), int32_t(std::lround(control.y)),
                           last ? cubic.anchorX : int32_t(std::lround(to.x)),
                           last ? cubic.anchorY : int32_t(std::lround(to.y)));
        }
        m_pen = SPOINT{cubic.anchorX, cubic.anchorY};
    }

    void closeContour() {
        if (m_fill != nullptr && (m_pen.x != m_start.x || m_pen.y != m_start.y)) {
            m_sink.lineTo(m_start.x, m_start.y);
            m_pen = m_start;
        }
    }

    void resumeAfterPathRecord() {
        if (m_state != kAfterPathRecord)
            return;
        flush();
        beginPath();
        m_sink.moveTo(m_pen.x, m_pen.y);
        reselectFill();
        reselectStroke();
        m_state = kCommands;
    }

    void reselectFill() {
        if (m_fill == nullptr)
            return;
        if (std::unique_ptr<GpuFill> paint = makeFillPaint(m_fill)) {
            m_fills.push_back(std::move(paint));
            m_sink.selectFill(paintIndex(m_fills.size()), m_evenOdd ? 1 : 0);
        }
    }

    void reselectStroke() {
        if (m_line == nullptr)
            return;
        m_lines.push_back(makeStrokePaint(*m_line, m_lineFill));
        m_sink.setStroke(paintIndex(m_lines.size()));
    }

    void beginPath() {
        m_builder.begin(0, 0);
        m_sink.moveTo(m_pen.x, m_pen.y);
    }

    void flush() {
        closeContour();
        std::unique_ptr<GPUShape> shape = m_builder.end();
        if (shape != nullptr && !shape->isEmpty()) {
            shape->setFillStyle(0, nullptr);
            for (size_t i = 0; i < m_fills.size(); ++i)
                shape->setFillStyle(i + 1, m_fills[i].release());
            shape->setLineStyle(0, nullptr);
            for (size_t i = 0; i < m_lines.size(); ++i)
                shape->setLineStyle(i + 1, m_lines[i].release());
            m_list->append(std::move(shape));
        }
        m_fills.clear();
        m_lines.clear();
    }

    static constexpr int kCommands = 1;
    static constexpr int kAfterPathRecord = 2;

    const DrawingCommandBuffer& m_drawing;
    GPUShapeBuilder& m_builder;
    ShapeBuilderSink m_sink;
    std::unique_ptr<GPUShapeList> m_list;
    std::vector<std::unique_ptr<GpuFill>> m_fills;
    std::vector<std::unique_ptr<GpuLineStyle>> m_lines;
    const DrawingRecordHeader* m_fill = nullptr;
    const DrawLineStyleRecord* m_line = nullptr;
    const DrawingRecordHeader* m_lineFill = nullptr;
    int m_state = kCommands;
    bool m_fillJustEnded = false;
    bool m_evenOdd = true;
    int32_t m_contours = 0;
    SPOINT m_start{0, 0};
    SPOINT m_pen{0, 0};
};

}  // namespace

std::unique_ptr<GPUShapeList> buildGpuDrawing(const DrawingCommandBuffer& drawing, GPUShapeBuilder& builder) {
    return GpuDrawingReplay(drawing, builder).run();
}

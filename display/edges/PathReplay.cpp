// Drawing paths and triangles replayed to a path sink: the vector-geometry
// path's view of the path store, beside the rasterizer edges of
// PathEdges.cpp.
#include <algorithm>

#include "display/edges/PathDataStore.h"
#include "display/edges/PathSink.h"
#include "display/geometry/CubicCurve.h"
#include "display/geometry/FixedPoint.h"

namespace {

bool isDrawingPathCommand(uint32_t command) {
    return command == kPathLineTo || command == kPathWideLineTo || command == kPathCurveTo ||
           command == kPathCubicCurveTo;
}

SPOINT roundedPoint(float x, float y) {
    return {roundToInt32(x), roundToInt32(y)};
}

// Cubic pieces are cut to within a twip.
constexpr float kReplayCubicTolerance = 1.0f;

class PathReplayWalk {
public:
    PathReplayWalk(PathSink& sink, const void* fill, uintptr_t argument, const void* lineStyle, SPOINT pen)
        : m_sink(sink), m_fill(fill), m_argument(argument), m_lineStyle(lineStyle), m_pen(pen) {}

    void beginDrawing(bool nextDraws) {
        if (m_contourOpen || m_fill == nullptr)
            return;
        if (nextDraws) {
            m_contourOpen = true;
            m_start = m_pen;
            if (!m_fillStarted) {
                m_sink.selectFill(m_fill, m_argument);
                m_fillStarted = true;
            }
        } else if (m_fillStarted) {
            m_sink.selectFill(nullptr, 1);
            m_fillStarted = false;
        }
    }
    void lineTo(SPOINT to) {
        if (m_contourOpen || m_lineStyle != nullptr)
            m_sink.lineTo(to.x, to.y);
        m_pen = to;
    }
    void curveTo(SPOINT control, SPOINT to) {
        if (m_contourOpen || m_lineStyle != nullptr)
            m_sink.curveTo(control.x, control.y, to.x, to.y);
        else
            m_contourOpen = false;
        m_pen = to;
    }
    void cubicTo(const float* points) {
        CubicCurve cubic{{{float(m_pen.x), float(m_pen.y)},
                          {points[0], points[1]},
                          {points[2], points[3]},
                          {points[4], points[5]}}};
        CubicPieces pieces;
        approximateCubic(cubic, 0, kReplayCubicTolerance, pieces);
        for (int k = 0; k + 1 < pieces.count; k += 2)
            curveTo(roundedPoint(pieces.points[k].x, pieces.points[k].y),
                    roundedPoint(pieces.points[k + 1].x, pieces.points[k + 1].y));
    }
    // The closing side is the fill's alone.
    void moveTo(SPOINT to) {
        if (m_contourOpen && (m_pen.x != m_start.x || m_pen.y != m_start.y)) {
            if (m_lineStyle != nullptr)
                m_sink.setStroke(nullptr);
            m_sink.lineTo(m_start.x, m_start.y);
            if (m_lineStyle != nullptr)
                m_sink.setStroke(m_lineStyle);
        }
        m_contourOpen = false;
        m_sink.moveTo(to.x, to.y);
        m_pen = to;
    }
    void finish() {
        if (m_contourOpen && !m_fillStarted)
            m_sink.selectFill(m_fill, m_argument);
        else if (m_fillStarted && !m_contourOpen)
            m_sink.selectFill(nullptr, 1);
    }
    SPOINT pen() const { return m_pen; }

private:
    PathSink& m_sink;
    const void* m_fill;
    uintptr_t m_argument;
    const void* m_lineStyle;
    SPOINT m_pen;
    SPOINT m_start{};
    bool m_fillStarted = false;
    bool m_contourOpen = false;
};

}  // namespace

void PathDataStore::replayPath(PathSink& sink, int32_t swfVersion, const PathRange& range, const void* fill,
                               uintptr_t fillArgument, const void* lineStyle, SPOINT& pen) const {
    PathReplayWalk walk(sink, fill, fillArgument, lineStyle, pen);
    if (lineStyle != nullptr)
        sink.setStroke(lineStyle);
    const uint32_t dataEnd = std::min(range.endData, m_data.count);
    const uint32_t commandEnd = std::min(range.endCommand, m_commands.count);
    uint64_t d = range.firstData;
    for (uint32_t i = range.firstCommand; i < commandEnd; i++) {
        const uint32_t command = m_commands.elements[i];
        const uint32_t pairs = commandPairs(command);
        if (command > kPathCubicCurveTo || d + 2 * pairs > dataEnd) {
            walk.moveTo({0, 0});
            break;
        }
        const float* at = m_data.elements + d;
        d += 2 * pairs;
        const SPOINT last = pairs > 0 ? roundedPoint(at[2 * pairs - 2], at[2 * pairs - 1]) : SPOINT{0, 0};
        const bool draws =
            isDrawingPathCommand(command) && (command != kPathCubicCurveTo || drawsCubics(swfVersion));
        if (draws) {
            const bool nextDraws = i + 1 < commandEnd && isDrawingPathCommand(m_commands.elements[i + 1]);
            walk.beginDrawing(nextDraws);
        }
        switch (command) {
            case kPathMoveTo:
            case kPathWideMoveTo:
                walk.moveTo(last);
                break;
            case kPathLineTo:
            case kPathWideLineTo:
                walk.lineTo(last);
                break;
            case kPathCurveTo:
                walk.curveTo(roundedPoint(at[0], at[1]), last);
                break;
            case kPathCubicCurveTo:
                if (draws)
                    walk.cubicTo(at);
                break;
            default:
                break;
        }
        pen = walk.pen();
    }
    walk.finish();
    pen = walk.pen();
}

void PathDataStore::replayTriangles(PathSink& sink, const TriangleRange& range,
                                    TexturedTrianglePaints* textures) const {
    const uint32_t dataEnd = std::min(range.endData, m_data.count);
    const uint32_t indexEnd = std::min(range.endIndex, m_commands.count);
    const uint32_t uvtEnd = std::min(range.endUvt, m_uvtData.count);
    const uint32_t dataLength = dataEnd > range.firstData ? dataEnd - range.firstData : 0;
    const uint32_t indexLength = indexEnd > range.firstIndex ? indexEnd - range.firstIndex : 0;
    const uint32_t uvtLength = uvtEnd > range.firstUvt ? uvtEnd - range.firstUvt : 0;
    const uint32_t vertices = dataLength / 2;
    const uint32_t count = indexLength == 0 ? dataLength / 6 : indexLength / 3;
    const bool textured =
        uvtLength > 0 && (uint64_t(uvtLength) == 3ull * vertices || uint64_t(uvtLength) == 2ull * vertices);
    if (textured && textures == nullptr)
        return;
    const uint32_t uvtPerVertex = textured ? uvtLength / vertices : 0;
    for (uint32_t t = 0; t < count; t++) {
        uint32_t index[3];
        SPOINT corner[3];
        for (int k = 0; k < 3; k++) {
            index[k] = indexLength == 0 ? 3 * t + k : m_commands.elements[range.firstIndex + 3 * t + k];
            if (index[k] >= vertices)
                return;
            const float* at = m_data.elements + range.firstData + 2 * index[k];
            corner[k] = roundedPoint(at[0], at[1]);
        }
        const __int128 winding =
            __int128(int64_t(corner[2].x) - corner[0].x) * (int64_t(corner[1].y) - corner[0].y) -
            __int128(int64_t(corner[1].x) - corner[0].x) * (int64_t(corner[2].y) - corner[0].y);
        if (range.culling != 0 && !((range.culling > 0 && winding < 0) || (range.culling < 0 && winding > 0)))
            continue;
        if (textured) {
            float points[3][2], uvt[3][3];
            for (int k = 0; k < 3; k++) {
                const float* at = m_data.elements + range.firstData + 2 * index[k];
                points[k][0] = at[0];
                points[k][1] = at[1];
                const float* texture = m_uvtData.elements + range.firstUvt + uvtPerVertex * index[k];
                uvt[k][0] = texture[0];
                uvt[k][1] = texture[1];
                uvt[k][2] = uvtPerVertex == 3 ? texture[2] : 1.0f;
            }
            const void* paint = textures->paintFor(points, uvt);
            if (paint == nullptr)
                continue;
            sink.selectFill(paint, 0);
        }
        sink.moveTo(corner[0].x, corner[0].y);
        sink.lineTo(corner[1].x, corner[1].y);
        sink.lineTo(corner[2].x, corner[2].y);
        sink.lineTo(corner[0].x, corner[0].y);
    }
}

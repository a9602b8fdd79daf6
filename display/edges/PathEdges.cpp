#include "display/edges/PathEdges.h"

#include <algorithm>
#include <vector>

#include "display/edges/EdgeBuilder.h"
#include "display/edges/PathDataStore.h"
#include "display/edges/StrokeBuilder.h"
#include "display/geometry/CubicCurve.h"
#include "display/geometry/FixedPoint.h"
#include "render/software/RColor.h"
#include "render/software/Scale9Transform.h"

namespace {

FloatPoint apply(const FloatMatrix& m, FloatPoint p) {
    return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

SPOINT rounded(FloatPoint p) {
    return {roundToInt32(p.x), roundToInt32(p.y)};
}

bool isDrawingCommand(uint32_t command) {
    return command == kPathLineTo || command == kPathWideLineTo || command == kPathCurveTo ||
           command == kPathCubicCurveTo;
}

// The walk's state: pens and contour starts in target coordinates, plain
// and through the scale-9 mapping.
struct PathWalk {
    const PathSpace& space;
    PathBuilders& builders;
    FloatMatrix toTarget;
    FloatPoint pen, pen9;
    FloatPoint start{}, start9{};
    bool contourOpen = false;
    bool strokeOpen = false;

    FloatPoint map9(FloatPoint pathPoint) const {
        return space.scale9 ? Scale9Transform::mapFloatPoint(*space.scale9, pathPoint) : pathPoint;
    }

    // A segment and its scale-9 copy to the builders that take it now.
    void send(const SCURVE& plain, const SCURVE& mapped) {
        if (contourOpen) {
            if (builders.fill1) {
                builders.fill1->addCurve(plain);
            }
            if (builders.fill2) {
                builders.fill2->addCurve(mapped);
            }
        }
        if (strokeOpen) {
            if (builders.stroke1) {
                builders.stroke1->addSegment(plain);
            }
            if (builders.stroke2) {
                builders.stroke2->addSegment(mapped);
            }
        }
    }

    void lineTo(FloatPoint to, FloatPoint to9) {
        SCURVE plain, mapped;
        plain.setLineFromFloats(pen, to);
        mapped.setLineFromFloats(pen9, to9);
        send(plain, mapped);
        pen = to;
        pen9 = to9;
    }

    void curveTo(FloatPoint control, FloatPoint control9, FloatPoint to, FloatPoint to9) {
        SCURVE plain, mapped;
        plain.setFromFloats(pen, control, to);
        mapped.setFromFloats(pen9, control9, to9);
        send(plain, mapped);
        pen = to;
        pen9 = to9;
    }

    // Closes the fill contour back to its start and ends the strokes.
    void moveTo(FloatPoint to, FloatPoint to9) {
        if (contourOpen && (pen.x != start.x || pen.y != start.y)) {
            bool stroking = strokeOpen;
            strokeOpen = false;  // the closing side is the fill's alone
            lineTo(start, start9);
            strokeOpen = stroking;
        }
        if (strokeOpen) {
            if (builders.stroke1) {
                builders.stroke1->endStroke();
            }
            if (builders.stroke2) {
                builders.stroke2->endStroke();
            }
        }
        pen = to;
        pen9 = to9;
        contourOpen = false;
        strokeOpen = false;
    }

    // Either pair may be drawn alone: a node under a scale-9 grid gives
    // only the mapped one.
    void beginDrawing(bool nextDraws) {
        if ((builders.fill1 || builders.fill2) && !contourOpen && nextDraws) {
            contourOpen = true;
            start = pen;
            start9 = pen9;
        }
        if ((builders.stroke1 || builders.stroke2) && !strokeOpen) {
            if (builders.stroke1) {
                builders.stroke1->beginStroke(builders.width1, builders.strokeColour);
            }
            if (builders.stroke2) {
                builders.stroke2->beginStroke(builders.width2, builders.strokeColour);
            }
            strokeOpen = true;
        }
    }
};

// The fill builders' rule, non-zero while triangles are drawn.
class TriangleRules {
public:
    explicit TriangleRules(PathBuilders& builders) : m_builders(builders) {
        if (builders.fill1) {
            m_saved[0] = builders.fill1->fillRule;
            builders.fill1->fillRule = kRuleWinding;
        }
        if (builders.fill2) {
            m_saved[1] = builders.fill2->fillRule;
            builders.fill2->fillRule = kRuleWinding;
        }
    }
    // In the reverse order, so that one builder serving both gets its own
    // rule back.
    ~TriangleRules() {
        if (m_builders.fill2) {
            m_builders.fill2->fillRule = m_saved[1];
        }
        if (m_builders.fill1) {
            m_builders.fill1->fillRule = m_saved[0];
        }
    }
    TriangleRules(const TriangleRules&) = delete;
    TriangleRules& operator=(const TriangleRules&) = delete;

private:
    PathBuilders& m_builders;
    uint8_t m_saved[2] = {};
};

}  // namespace

void PathDataStore::buildPathEdges(const PathRange& range, const PathSpace& space, PathBuilders& builders,
                                   FloatPoint& pen, FloatPoint& scale9Pen) const {
    PathWalk walk{space, builders, {}, pen, scale9Pen};
    floatMatrixFromMatrix(walk.toTarget, space.matrix);
    uint32_t dataEnd = std::min(range.endData, m_data.count);
    uint32_t commandEnd = std::min(range.endCommand, m_commands.count);
    uint64_t d = range.firstData;
    for (uint32_t i = range.firstCommand; i < commandEnd; i++) {
        uint32_t command = m_commands.elements[i];
        uint32_t pairs = commandPairs(command);
        if (command > kPathCubicCurveTo || d + 2 * pairs > dataEnd) {
            walk.moveTo(apply(walk.toTarget, {0, 0}), walk.map9({0, 0}));
            break;
        }
        const float* at = m_data.elements + d;
        d += 2 * pairs;
        // The command's path points; the last is where the pen goes.
        FloatPoint points[3];
        for (uint32_t k = 0; k < pairs; k++) {
            points[k] = {at[2 * k], at[2 * k + 1]};
        }
        FloatPoint last = pairs > 0 ? points[pairs - 1] : FloatPoint{0, 0};
        if (isDrawingCommand(command) && (command != kPathCubicCurveTo || drawsCubics(space.swfVersion))) {
            bool nextDraws = i + 1 < commandEnd && isDrawingCommand(m_commands.elements[i + 1]);
            walk.beginDrawing(nextDraws);
        }
        switch (command) {
            case kPathMoveTo:
            case kPathWideMoveTo:
                walk.moveTo(apply(walk.toTarget, last), walk.map9(last));
                break;
            case kPathLineTo:
            case kPathWideLineTo:
                walk.lineTo(apply(walk.toTarget, last), walk.map9(last));
                break;
            case kPathCurveTo:
                walk.curveTo(apply(walk.toTarget, points[0]), walk.map9(points[0]),
                             apply(walk.toTarget, last), walk.map9(last));
                break;
            case kPathCubicCurveTo:
                if (drawsCubics(space.swfVersion)) {
                    // The pen back in path coordinates: the pieces are cut
                    // there and each mapped both ways.
                    FloatMatrix toPath;
                    floatMatrixInvert(walk.toTarget, toPath);
                    CubicCurve cubic{{apply(toPath, walk.pen), points[0], points[1], points[2]}};
                    CubicPieces pieces;
                    pieces.matrix = walk.toTarget;
                    approximateCubic(cubic, 0, float(space.aaScale), pieces);
                    for (int k = 0; k + 1 < pieces.count; k += 2) {
                        FloatPoint control = pieces.points[k], to = pieces.points[k + 1];
                        walk.curveTo(apply(walk.toTarget, control), walk.map9(control),
                                     apply(walk.toTarget, to), walk.map9(to));
                    }
                }
                break;
            default:
                break;
        }
    }
    // The range stops before the store's closing move: the last fill
    // contour closes here, so that no fill is left open to the row's end.
    walk.moveTo(walk.pen, walk.pen9);
    pen = walk.pen;
    scale9Pen = walk.pen9;
}

void drawTriangleOutline(const SPOINT points[3], const SPOINT* mapped, PathBuilders& builders) {
    auto outline = [](const SPOINT* p, EdgeBuilder* fill, StrokeBuilder* stroke, int32_t width,
                      RColor* colour) {
        if (!fill && !stroke) {
            return;
        }
        if (stroke) {
            stroke->beginStroke(width, colour);
        }
        for (int k = 0; k < 3; k++) {
            SCURVE side;
            side.setLineFromFloats({float(p[k].x), float(p[k].y)},
                                   {float(p[(k + 1) % 3].x), float(p[(k + 1) % 3].y)});
            if (fill) {
                fill->addCurve(side);
            }
            if (stroke) {
                stroke->addSegment(side);
            }
        }
        if (stroke) {
            stroke->endStroke();
        }
    };
    outline(points, builders.fill1, builders.stroke1, builders.width1, builders.strokeColour);
    if (mapped) {
        outline(mapped, builders.fill2, builders.stroke2, builders.width2, builders.strokeColour);
    }
}

void PathDataStore::buildTriangleEdges(const TriangleRange& range, const PathSpace& space,
                                       PathBuilders& builders) const {
    uint32_t dataEnd = std::min(range.endData, m_data.count);
    uint32_t indexEnd = std::min(range.endIndex, m_commands.count);
    uint32_t uvtEnd = std::min(range.endUvt, m_uvtData.count);
    uint32_t dataLength = dataEnd > range.firstData ? dataEnd - range.firstData : 0;
    uint32_t indexLength = indexEnd > range.firstIndex ? indexEnd - range.firstIndex : 0;
    uint32_t uvtLength = uvtEnd > range.firstUvt ? uvtEnd - range.firstUvt : 0;
    uint32_t vertices = dataLength / 2;
    uint32_t count = indexLength == 0 ? dataLength / 6 : indexLength / 3;
    EdgeBuilder* fill = builders.fill1 ? builders.fill1 : builders.fill2;
    RColor* colour = fill ? fill->fill0 : nullptr;
    bool textured = colour && uvtLength > 0 &&
                    (uint64_t(uvtLength) == 3ull * vertices || uint64_t(uvtLength) == 2ull * vertices);
    // Texture coordinates on a solid or gradient fill draw nothing; on a
    // bitmap fill each triangle takes a fill of its own that maps its pixels
    // to the texture (not under a scale-9 grid, which does not map them).
    const bool perTriangleFills = textured && colour->fillType() == FillType::Bitmap &&
                                  builders.texturedFills != nullptr && fill == builders.fill1;
    if (textured && !perTriangleFills) {
        return;
    }
    const uint32_t uvtPerVertex = textured ? uvtLength / vertices : 0;
    // Every triangle bounds the fill once: wound the same way under the
    // non-zero rule, overlapping triangles cover rather than cancel.
    TriangleRules rules(builders);
    FloatMatrix toTarget;
    floatMatrixFromMatrix(toTarget, space.matrix);
    std::vector<SPOINT> points(vertices);
    std::vector<SPOINT> mapped(space.scale9 ? vertices : 0);
    for (uint32_t v = 0; v < vertices; v++) {
        FloatPoint p{m_data.elements[range.firstData + 2 * v], m_data.elements[range.firstData + 2 * v + 1]};
        points[v] = rounded(apply(toTarget, p));
        if (space.scale9) {
            mapped[v] = rounded(Scale9Transform::mapFloatPoint(*space.scale9, p));
        }
    }
    for (uint32_t t = 0; t < count; t++) {
        uint32_t index[3];
        for (int k = 0; k < 3; k++) {
            index[k] = indexLength == 0 ? 3 * t + k : m_commands.elements[range.firstIndex + 3 * t + k];
            if (index[k] >= vertices) {
                return;
            }
        }
        SPOINT corner[3] = {points[index[0]], points[index[1]], points[index[2]]};
        // Products of 33-bit differences need more than 64 bits.
        __int128 winding =
            __int128(int64_t(corner[2].x) - corner[0].x) * (int64_t(corner[1].y) - corner[0].y) -
            __int128(int64_t(corner[1].x) - corner[0].x) * (int64_t(corner[2].y) - corner[0].y);
        if (range.culling != 0 &&
            !((range.culling > 0 && winding < 0) || (range.culling < 0 && winding > 0))) {
            continue;
        }
        SPOINT mappedCorner[3] = {};
        if (space.scale9) {
            for (int k = 0; k < 3; k++) {
                mappedCorner[k] = mapped[index[k]];
            }
        }
        if (perTriangleFills) {
            float pixels[3][2], uvt[3][3];
            for (int k = 0; k < 3; k++) {
                const uint32_t v = index[k];
                FloatPoint p = apply(toTarget, {m_data.elements[range.firstData + 2 * v],
                                                m_data.elements[range.firstData + 2 * v + 1]});
                pixels[k][0] = p.x / float(space.aaScale);
                pixels[k][1] = p.y / float(space.aaScale);
                const float* at = &m_uvtData.elements[range.firstUvt + uvtPerVertex * v];
                uvt[k][0] = at[0];
                uvt[k][1] = at[1];
                uvt[k][2] = uvtPerVertex == 3 ? at[2] : 1.0f;
            }
            fill->fill0 = builders.texturedFills->fillFor(pixels, uvt);
            if (fill->fill0 == nullptr) {
                continue;
            }
        }
        if (winding > 0) {
            std::swap(corner[1], corner[2]);
            std::swap(mappedCorner[1], mappedCorner[2]);
        }
        drawTriangleOutline(corner, space.scale9 ? mappedCorner : nullptr, builders);
    }
    if (perTriangleFills) {
        fill->fill0 = colour;
    }
}

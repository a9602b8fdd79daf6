#include "render/gpu/shape/GpuShapeRecords.h"

#include <cstdint>
#include <vector>

#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShapeBuilder.h"
#include "render/gpu/shape/GpuStyleReaders.h"

namespace {

// Style change record flags.
constexpr uint32_t kMoveFlag = 0x01;
constexpr uint32_t kFill0Flag = 0x02;
constexpr uint32_t kFill1Flag = 0x04;
constexpr uint32_t kLineFlag = 0x08;
constexpr uint32_t kNewStylesFlag = 0x10;
constexpr uint32_t kStraightFlag = 0x10;

// Coordinates wrap as the 32-bit values they are; malformed deltas never
// overflow.
int32_t add(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// A straight or curved edge's deltas from the pen.
struct EdgeDeltas {
    int32_t dx = 0, dy = 0;    // straight, or the control's
    int32_t adx = 0, ady = 0;  // the anchor's from the control
};

EdgeDeltas readEdgeDeltas(SwfStreamParser& stream, bool straight, int n) {
    EdgeDeltas d;
    if (straight) {
        if (stream.getBits(1) != 0) {
            d.dx = stream.getSBits(n);
            d.dy = stream.getSBits(n);
        } else if (stream.getBits(1) != 0) {
            d.dy = stream.getSBits(n);
        } else {
            d.dx = stream.getSBits(n);
        }
        return d;
    }
    d.dx = stream.getSBits(n);
    d.dy = stream.getSBits(n);
    d.adx = stream.getSBits(n);
    d.ady = stream.getSBits(n);
    return d;
}

// A style index past its array makes the record malformed, as the cpu
// mode's reader decides: the read stops with the overrun flag, which stops
// the content, rather than drawing what the index does not name.
bool styleIndicesFit(SwfStreamParser& stream, uint32_t flags, int32_t fill0, int32_t fill1, int32_t line,
                     int32_t fillCount, int32_t lineCount) {
    const bool fit = ((flags & kFill0Flag) == 0 || fill0 <= fillCount) &&
                     ((flags & kFill1Flag) == 0 || fill1 <= fillCount) &&
                     ((flags & kLineFlag) == 0 || line <= lineCount);
    if (!fit)
        stream.overrun = 1;
    return fit;
}

template <typename Style, typename Table>
void attachStyles(std::vector<std::unique_ptr<Style>>& styles, Table& target) {
    for (size_t i = 0; i < styles.size(); ++i)
        target(i + 1, std::move(styles[i]));
    styles.clear();
}

// A style change record of a morph outline. False for the end record and
// a new-styles record, which end the read.
struct MorphStyleChange {
    uint32_t flags = 0;
    int32_t moveX = 0, moveY = 0;
    int32_t fill0 = 0, fill1 = 0, line = 0;
};

bool readMorphStyleChange(SwfStreamParser& stream, int fillBits, int lineBits, MorphStyleChange& out) {
    out.flags = stream.getBits(5);
    if (out.flags == 0 || (out.flags & kNewStylesFlag) != 0)
        return false;
    if ((out.flags & kMoveFlag) != 0) {
        const int bits = int(stream.getBits(5));
        out.moveX = stream.getSBits(bits);
        out.moveY = stream.getSBits(bits);
    }
    if ((out.flags & kFill0Flag) != 0)
        out.fill0 = int32_t(stream.getBits(fillBits));
    if ((out.flags & kFill1Flag) != 0)
        out.fill1 = int32_t(stream.getBits(fillBits));
    if ((out.flags & kLineFlag) != 0)
        out.line = int32_t(stream.getBits(lineBits));
    return true;
}

}  // namespace

std::unique_ptr<GPUShape> parseGpuShapeRecords(GPUShapeBuilder& builder, SwfStreamParser& stream,
                                               int32_t fillCount, int32_t lineCount, bool evenOdd,
                                               uint8_t splitMode, bool& ended) {
    builder.setSplitMode(splitMode);
    stream.initBits();
    const uint32_t b = stream.getBits(8);
    const int fillBits = int(b >> 4);
    const int lineBits = int(b & 15);
    builder.begin(fillCount, lineCount);
    builder.moveTo(0, 0);
    int32_t penX = 0, penY = 0;
    while (!stream.overrun) {
        const uint32_t f = stream.getBits(6);
        if (f < 32) {
            if ((f & 31) == 0) {
                stream.returnUnusedBitBytes();
                ended = true;
                return builder.end();
            }
            int32_t x = 0, y = 0, fill0 = 0, fill1 = 0, line = 0;
            if ((f & kMoveFlag) != 0) {
                const int bits = int(stream.getBits(5));
                x = stream.getSBits(bits);
                y = stream.getSBits(bits);
            }
            if ((f & kFill0Flag) != 0)
                fill0 = int32_t(stream.getBits(fillBits));
            if ((f & kFill1Flag) != 0)
                fill1 = int32_t(stream.getBits(fillBits));
            if ((f & kLineFlag) != 0)
                line = int32_t(stream.getBits(lineBits));
            if ((f & kNewStylesFlag) != 0)
                break;
            if (!styleIndicesFit(stream, f, fill0, fill1, line, fillCount, lineCount))
                break;
            if ((f & kFill0Flag) != 0)
                builder.setFill0(fill0, evenOdd);
            if ((f & kFill1Flag) != 0)
                builder.setFill1(fill1, evenOdd);
            if ((f & kLineFlag) != 0)
                builder.setLineStyle(line);
            if ((f & kMoveFlag) != 0) {
                builder.moveTo(x, y);
                penX = x;
                penY = y;
            }
            continue;
        }
        const bool straight = (f & kStraightFlag) != 0;
        const EdgeDeltas d = readEdgeDeltas(stream, straight, int(f & 15) + 2);
        if (straight) {
            penX = add(penX, d.dx);
            penY = add(penY, d.dy);
            if (b != 0)
                builder.lineTo(penX, penY);
            continue;
        }
        const int32_t cx = add(penX, d.dx), cy = add(penY, d.dy);
        penX = add(cx, d.adx);
        penY = add(cy, d.ady);
        if (b != 0)
            builder.curveTo(cx, cy, penX, penY);
    }
    stream.returnUnusedBitBytes();
    ended = stream.overrun != 0;
    return builder.end();
}

std::unique_ptr<GPUShapeList> parseGpuShape(GPUShapeBuilder& builder, ShapeParseContext& context,
                                            bool isShape4, uint8_t splitMode) {
    const bool evenOdd = !context.nonZeroWinding;
    std::unique_ptr<GPUShapeList> list;
    std::vector<std::unique_ptr<GpuFill>> fills;
    std::vector<std::unique_ptr<GpuLineStyle>> lines;
    for (;;) {
        // A failed array's objects go with the vectors.
        if (!readFillStyleArray(context, false, fills) ||
            !readLineStyleArray(context, false, isShape4, lines))
            return nullptr;
        bool ended = false;
        std::unique_ptr<GPUShape> shape = parseGpuShapeRecords(
            builder, context.stream, int32_t(fills.size()), int32_t(lines.size()), evenOdd, splitMode, ended);
        if (!shape)
            return nullptr;
        GPUShape& target = *shape;
        auto setFill = [&target](size_t i, std::unique_ptr<GpuFill> fill) {
            target.setFillStyle(i, fill.release());
        };
        auto setLine = [&target](size_t i, std::unique_ptr<GpuLineStyle> line) {
            target.setLineStyle(i, line.release());
        };
        attachStyles(fills, setFill);
        attachStyles(lines, setLine);
        if (!list)
            list = std::make_unique<GPUShapeList>();
        list->append(std::move(shape));
        if (ended)
            return list;
    }
}

MorphEdgeRecord readMorphEdge(SwfStreamParser& stream, int32_t& penX, int32_t& penY) {
    const uint32_t bits = stream.getBits(5);
    const bool straight = (bits & kStraightFlag) != 0;
    const EdgeDeltas d = readEdgeDeltas(stream, straight, int(bits & 15) + 2);
    MorphEdgeRecord edge{};
    edge.straight = straight;
    if (straight) {
        const int32_t x = add(penX, d.dx), y = add(penY, d.dy);
        edge.controlX = int32_t((int64_t(penX) + x) >> 1);
        edge.controlY = int32_t((int64_t(penY) + y) >> 1);
        edge.anchorX = x;
        edge.anchorY = y;
    } else {
        edge.controlX = add(penX, d.dx);
        edge.controlY = add(penY, d.dy);
        edge.anchorX = add(edge.controlX, d.adx);
        edge.anchorY = add(edge.controlY, d.ady);
    }
    penX = edge.anchorX;
    penY = edge.anchorY;
    return edge;
}

namespace {

std::unique_ptr<GPUMorphShape> parseGpuMorphRecords(GPUMorphShapeBuilder& builder, SwfStreamParser& start,
                                                    SwfStreamParser& end, int32_t fillCount,
                                                    int32_t lineCount, uint8_t splitMode) {
    builder.setSplitMode(splitMode);
    start.initBits();
    end.initBits();
    const uint32_t b = start.getBits(8);
    const int fillBits = int(b >> 4), lineBits = int(b & 15);
    // The end outline's own widths read its (ignored) style fields.
    const uint32_t endBits = end.getBits(8);
    const int endFillBits = int(endBits >> 4), endLineBits = int(endBits & 15);
    int32_t startX = 0, startY = 0, endX = 0, endY = 0;
    builder.begin(fillCount, lineCount);
    builder.moveTo({0, 0}, {0, 0});
    bool movePending = false;
    uint32_t startEdge = start.getBits(1);
    uint32_t endEdge = end.getBits(1);
    for (;;) {
        MorphStyleChange change;
        bool finished = false;
        while (startEdge == 0 && !finished) {
            if (!readMorphStyleChange(start, fillBits, lineBits, change)) {
                finished = true;
                break;
            }
            if (!styleIndicesFit(start, change.flags, change.fill0, change.fill1, change.line, fillCount,
                                 lineCount)) {
                finished = true;
                break;
            }
            if ((change.flags & kMoveFlag) != 0) {
                startX = change.moveX;
                startY = change.moveY;
                movePending = true;
            }
            if ((change.flags & kFill0Flag) != 0)
                builder.setFill0(change.fill0);
            if ((change.flags & kFill1Flag) != 0)
                builder.setFill1(change.fill1);
            if ((change.flags & kLineFlag) != 0)
                builder.setLineStyle(change.line);
            startEdge = start.getBits(1);
        }
        while (endEdge == 0 && !finished) {
            if (!readMorphStyleChange(end, endFillBits, endLineBits, change)) {
                finished = true;
                break;
            }
            if ((change.flags & kMoveFlag) != 0) {
                endX = change.moveX;
                endY = change.moveY;
                movePending = true;
            }
            endEdge = end.getBits(1);
        }
        if (finished || start.overrun || end.overrun)
            return builder.end();
        if (movePending) {
            builder.moveTo({startX, startY}, {endX, endY});
            movePending = false;
        }
        const MorphEdgeRecord s = readMorphEdge(start, startX, startY);
        const MorphEdgeRecord e = readMorphEdge(end, endX, endY);
        if (fillBits != 0 || lineBits != 0) {
            if (!s.straight || !e.straight)
                builder.curveTo({s.controlX, s.controlY}, {s.anchorX, s.anchorY}, {e.controlX, e.controlY},
                                {e.anchorX, e.anchorY});
            else
                builder.lineTo({s.anchorX, s.anchorY}, {e.anchorX, e.anchorY});
        }
        startEdge = start.getBits(1);
        endEdge = end.getBits(1);
    }
}

}  // namespace

std::unique_ptr<GPUMorphShapeList> parseGpuMorphShape(GPUMorphShapeBuilder& builder,
                                                      ShapeParseContext& context, bool isMorph2,
                                                      uint8_t splitMode) {
    SwfStreamParser& stream = context.stream;
    const uint32_t offset = stream.getUI32();
    SwfStreamParser endStream;
    endStream.attachShared(
        stream,
        int32_t(int64_t(stream.position) + offset > INT32_MAX ? INT32_MAX
                                                              : int64_t(stream.position) + offset),
        stream.end);
    std::vector<std::unique_ptr<GpuFill>> fills;
    std::vector<std::unique_ptr<GpuLineStyle>> lines;
    if (!readFillStyleArray(context, true, fills) || !readLineStyleArray(context, true, isMorph2, lines))
        return nullptr;
    std::unique_ptr<GPUMorphShape> shape = parseGpuMorphRecords(
        builder, stream, endStream, int32_t(fills.size()), int32_t(lines.size()), splitMode);
    if (!shape)
        return nullptr;
    GPUMorphShape& target = *shape;
    auto setFill = [&target](size_t i, std::unique_ptr<GpuFill> fill) {
        target.setFillStyle(i, std::move(fill));
    };
    auto setLine = [&target](size_t i, std::unique_ptr<GpuLineStyle> line) {
        target.setLineStyle(i, std::move(line));
    };
    attachStyles(fills, setFill);
    attachStyles(lines, setLine);
    auto list = std::make_unique<GPUMorphShapeList>();
    list->append(std::move(shape));
    return list;
}

#include "tools/swfgen/SwfShapeWriter.h"

#include <algorithm>
#include <string>

namespace SwfGen {

namespace {

void writeStyleCount(SwfBuffer& out, size_t count, bool escape) {
    if (count > 0xFFFF) {
        throw SwfWriteError("a style array holds at most 65535 styles, not " + std::to_string(count));
    }
    if (escape || count >= 0xFF) {
        out.ui8(0xFF);
        out.ui16(uint32_t(count));
    } else {
        out.ui8(uint32_t(count));
    }
}

void checkGradientStops(size_t count) {
    if (count > 15) {
        throw SwfWriteError("a gradient holds at most 15 stops, not " + std::to_string(count));
    }
}

bool isGradient(uint8_t type) {
    return type & 0x10;
}

bool isBitmap(uint8_t type) {
    return !isGradient(type) && (type & 0x40);
}

void writeFillStyle(SwfBuffer& out, const FillStyle& fill, bool withAlpha) {
    out.ui8(fill.type);
    auto colour = [&](uint32_t argb) { withAlpha ? out.rgba(argb) : out.rgb(argb); };
    if (isGradient(fill.type)) {
        checkGradientStops(fill.stops.size());
        out.matrix(fill.matrix);
        out.ui8(uint32_t(fill.mode) << 4 | uint32_t(fill.stops.size()));
        for (const GradientStop& stop : fill.stops) {
            out.ui8(stop.ratio);
            colour(stop.argb);
        }
        if (fill.type == kFocalGradient) {
            out.si16(fill.focal);
        }
    } else if (isBitmap(fill.type)) {
        out.ui16(fill.bitmapId);
        out.matrix(fill.matrix);
    } else {
        colour(fill.argb);
    }
}

void writeMorphFillStyle(SwfBuffer& out, const MorphFillStyle& fill) {
    out.ui8(fill.type);
    if (isGradient(fill.type)) {
        checkGradientStops(fill.stops.size());
        out.matrix(fill.startMatrix);
        out.matrix(fill.endMatrix);
        out.ui8(uint32_t(fill.mode) << 4 | uint32_t(fill.stops.size()));
        for (const MorphGradientStop& stop : fill.stops) {
            out.ui8(stop.startRatio);
            out.rgba(stop.startArgb);
            out.ui8(stop.endRatio);
            out.rgba(stop.endArgb);
        }
        if (fill.type == kFocalGradient) {
            out.si16(fill.startFocal);
            out.si16(fill.endFocal);
        }
    } else if (isBitmap(fill.type)) {
        out.ui16(fill.bitmapId);
        out.matrix(fill.startMatrix);
        out.matrix(fill.endMatrix);
    } else {
        out.rgba(fill.startArgb);
        out.rgba(fill.endArgb);
    }
}

// The LINESTYLE2 flags, the miter limit with a miter join, and whether a
// fill style takes the colour's place.
template <typename Fill>
bool writeLineStyle2Head(SwfBuffer& out, uint16_t flags, uint16_t miterLimit,
                         const std::optional<Fill>& fill) {
    if (bool(flags & kHasFill) != fill.has_value()) {
        throw SwfWriteError("a line style's fill flag and its fill style disagree");
    }
    out.ui16(flags);
    if (((flags >> 4) & 3) == 2) {
        out.ui16(miterLimit);
    }
    return fill.has_value();
}

}  // namespace

MATRIX fixedMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
    return MATRIX{{a}, {b}, {c}, {d}, tx, ty, 0};
}

FillStyle FillStyle::solid(uint32_t argb) {
    FillStyle fill;
    fill.argb = argb;
    return fill;
}

FillStyle FillStyle::gradient(uint8_t type, const MATRIX& matrix, std::vector<GradientStop> stops,
                              uint8_t mode, int16_t focal) {
    FillStyle fill;
    fill.type = type;
    fill.matrix = matrix;
    fill.stops = std::move(stops);
    fill.mode = mode;
    fill.focal = focal;
    return fill;
}

FillStyle FillStyle::bitmap(uint16_t id, const MATRIX& matrix, uint8_t type) {
    FillStyle fill;
    fill.type = type;
    fill.bitmapId = id;
    fill.matrix = matrix;
    return fill;
}

MorphFillStyle MorphFillStyle::solid(uint32_t startArgb, uint32_t endArgb) {
    MorphFillStyle fill;
    fill.startArgb = startArgb;
    fill.endArgb = endArgb;
    return fill;
}

MorphFillStyle MorphFillStyle::gradient(uint8_t type, const MATRIX& start, const MATRIX& end,
                                        std::vector<MorphGradientStop> stops, uint8_t mode) {
    MorphFillStyle fill;
    fill.type = type;
    fill.startMatrix = start;
    fill.endMatrix = end;
    fill.stops = std::move(stops);
    fill.mode = mode;
    return fill;
}

void writeFillStyles(SwfBuffer& out, const std::vector<FillStyle>& fills, bool withAlpha, bool escapeCount) {
    writeStyleCount(out, fills.size(), escapeCount);
    for (const FillStyle& fill : fills) {
        writeFillStyle(out, fill, withAlpha);
    }
}

void writeLineStyles(SwfBuffer& out, const std::vector<LineStyle>& lines, LineStyleRecord record,
                     bool withAlpha) {
    writeStyleCount(out, lines.size(), false);
    for (const LineStyle& line : lines) {
        out.ui16(line.width);
        if (record == LineStyleRecord::LineStyle2 &&
            writeLineStyle2Head(out, line.flags, line.miterLimit, line.fill)) {
            writeFillStyle(out, *line.fill, true);
        } else {
            withAlpha || record == LineStyleRecord::LineStyle2 ? out.rgba(line.argb) : out.rgb(line.argb);
        }
    }
}

void writeMorphFillStyles(SwfBuffer& out, const std::vector<MorphFillStyle>& fills) {
    writeStyleCount(out, fills.size(), false);
    for (const MorphFillStyle& fill : fills) {
        writeMorphFillStyle(out, fill);
    }
}

void writeMorphLineStyles(SwfBuffer& out, const std::vector<MorphLineStyle>& lines, LineStyleRecord record) {
    writeStyleCount(out, lines.size(), false);
    for (const MorphLineStyle& line : lines) {
        out.ui16(line.startWidth);
        out.ui16(line.endWidth);
        if (record == LineStyleRecord::LineStyle2 &&
            writeLineStyle2Head(out, line.flags, line.miterLimit, line.fill)) {
            writeMorphFillStyle(out, *line.fill);
        } else {
            out.rgba(line.startArgb);
            out.rgba(line.endArgb);
        }
    }
}

// ---- Shape records -----------------------------------------------------------

ShapeRecordWriter::ShapeRecordWriter(SwfBuffer& out, int fillBits, int lineBits) : m_out(out) {
    m_out.alignBits();
    setBits(fillBits, lineBits);
}

void ShapeRecordWriter::setBits(int fillBits, int lineBits) {
    if (fillBits < 0 || fillBits > 15 || lineBits < 0 || lineBits > 15) {
        throw SwfWriteError("style index widths are 0 to 15 bits");
    }
    m_fillBits = fillBits;
    m_lineBits = lineBits;
    m_out.bits(uint32_t(fillBits), 4);
    m_out.bits(uint32_t(lineBits), 4);
}

void ShapeRecordWriter::index(uint32_t value, int bits) {
    if (unsignedBitsFor(value) > bits) {
        throw SwfWriteError("style index " + std::to_string(value) + " does not fit " + std::to_string(bits) +
                            " bits");
    }
    m_out.bits(value, bits);
}

void ShapeRecordWriter::writeStyleChange(const StyleChange& change, bool newStyles) {
    m_out.bit(false);
    m_out.bit(newStyles);
    m_out.bit(change.line.has_value());
    m_out.bit(change.fill1.has_value());
    m_out.bit(change.fill0.has_value());
    m_out.bit(change.moveTo.has_value());
    if (change.moveTo) {
        int n = signedBitsFor({change.moveTo->x, change.moveTo->y});
        if (n > 31) {
            throw SwfWriteError("a move-to needs more than 31 bits");
        }
        m_out.bits(uint32_t(n), 5);
        m_out.sbits(change.moveTo->x, n);
        m_out.sbits(change.moveTo->y, n);
    }
    if (change.fill0) {
        index(*change.fill0, m_fillBits);
    }
    if (change.fill1) {
        index(*change.fill1, m_fillBits);
    }
    if (change.line) {
        index(*change.line, m_lineBits);
    }
    if (newStyles) {
        m_out.alignBits();
    }
}

void ShapeRecordWriter::styleChange(const StyleChange& change) {
    if (!change.moveTo && !change.fill0 && !change.fill1 && !change.line) {
        throw SwfWriteError("a style change without a change reads as the end of the shape");
    }
    writeStyleChange(change, false);
}

int ShapeRecordWriter::edgeBits(std::initializer_list<int32_t> deltas) {
    int n = std::max(signedBitsFor(deltas), 2);
    if (n > 17) {
        throw SwfWriteError("an edge delta needs more than 17 bits");
    }
    m_out.bits(uint32_t(n - 2), 4);
    return n;
}

void ShapeRecordWriter::line(int32_t dx, int32_t dy) {
    m_out.bit(true);
    m_out.bit(true);
    int n = edgeBits({dx, dy});
    bool general = dx != 0 && dy != 0;
    m_out.bit(general);
    if (general) {
        m_out.sbits(dx, n);
        m_out.sbits(dy, n);
    } else {
        bool vertical = dx == 0;
        m_out.bit(vertical);
        m_out.sbits(vertical ? dy : dx, n);
    }
}

void ShapeRecordWriter::curve(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy) {
    m_out.bit(true);
    m_out.bit(false);
    int n = edgeBits({controlDx, controlDy, anchorDx, anchorDy});
    for (int32_t v : {controlDx, controlDy, anchorDx, anchorDy}) {
        m_out.sbits(v, n);
    }
}

void ShapeRecordWriter::end() {
    m_out.bits(0, 6);
    m_out.alignBits();
}

}  // namespace SwfGen

// ShapeParser: construction, the style tables and the shape records.
#include "content/parsing/ShapeParser.h"

#include <algorithm>
#include <new>

#include "content/parsing/ShapeContent.h"
#include "display/geometry/Curve.h"
#include "render/software/RColor.h"
#include "render/software/Scale9Transform.h"

namespace {

SPOINT movedBy(SPOINT p, int32_t dx, int32_t dy) {
    return {int32_t(uint32_t(p.x) + uint32_t(dx)), int32_t(uint32_t(p.y) + uint32_t(dy))};
}

}  // namespace

ShapeParser::ShapeParser(ShapeContent& content, const uint8_t* data, int32_t start, int32_t length,
                         const MATRIX& matrix)
    : m_content(content), m_matrix(matrix), m_version(content.swfVersion()) {
    stream.attach(data, start, length);
    if (start < 0 || (length >= 0 && start > length)) {
        stream.overrun = 1;
        content.setContentError();
    }
    m_fills = m_inlineFills;
    m_lines = m_inlineLines;
    m_fills[0] = nullptr;
    m_lines[0] = LineStyle{};
    m_matrix.transformPoint(m_point, m_devicePoint);
}

void ShapeParser::setScale9(const Scale9Transform* transform) {
    m_scale9 = transform;
    m_devicePoint = toDevice(m_point);
}

SPOINT ShapeParser::toDevice(SPOINT point) const {
    if (m_scale9) {
        return Scale9Transform::mapPoint(*m_scale9, point);
    }
    SPOINT device;
    m_matrix.transformPoint(point, device);
    return device;
}

int32_t ShapeParser::widthToDevice(int32_t width) const {
    return m_scale9 ? Scale9Transform::mapLineWidth(*m_scale9, width) : m_matrix.transformDistance(width);
}

ShapeParser::~ShapeParser() {
    RColor* fill = fillChain;
    while (fill) {
        RColor* next = fill->chainNext;
        delete fill;
        fill = next;
    }
}

// ---- Style tables ------------------------------------------------------------

bool ShapeParser::prepareFillTable(int32_t count, bool escaped) {
    if (!escaped && count < kInlineFillEntries) {
        m_fills = m_inlineFills;
    } else {
        m_heapFills.reset(new (std::nothrow) RColor*[size_t(std::max(count, kInlineFillEntries - 1)) + 1]);
        if (!m_heapFills) {
            m_fills = m_inlineFills;
            return false;
        }
        m_fills = m_heapFills.get();
    }
    m_fills[0] = nullptr;
    return true;
}

bool ShapeParser::prepareLineTable(int32_t count, bool large) {
    if (!large) {
        m_lines = m_inlineLines;
    } else {
        m_heapLines.reset(new (std::nothrow) LineStyle[size_t(std::max(count, kInlineLineEntries)) + 1]);
        if (!m_heapLines) {
            m_lines = m_inlineLines;
            return false;
        }
        m_lines = m_heapLines.get();
    }
    m_lines[0] = LineStyle{};
    return true;
}

RColor* ShapeParser::newFill(int32_t number) {
    RColor* fill = new (std::nothrow) RColor();
    if (!fill) {
        return nullptr;
    }
    fill->orderKey = uint32_t(number) & 0xFFFFu;
    *fillChainLink = fill;
    fillChainLink = &fill->chainNext;
    return fill;
}

int ShapeParser::readStyles() {
    return readStyleArrays(false, 0);
}

int ShapeParser::readMorphStyles(int32_t limit) {
    return readStyleArrays(true, limit);
}

int ShapeParser::readStyleArrays(bool morph, int32_t limit) {
    auto startsPastLimit = [&] {
        if (morph && stream.position >= limit) {
            stream.overrun = 1;
            return true;
        }
        return false;
    };

    stream.returnUnusedBitBytes();
    m_fillCount = 0;
    m_lineCount = 0;
    int32_t count = stream.getUI8();
    bool escaped = count == 0xFF;
    if (escaped) {
        count = stream.getUI16();
    }
    if (stream.overrun || !prepareFillTable(count, escaped)) {
        return 0;
    }
    for (int32_t i = 1; i <= count; i++) {
        if (startsPastLimit()) {
            return 0;
        }
        RColor* fill = newFill(m_styleBase + i);
        if (!fill) {
            return 0;
        }
        m_fills[i] = fill;
        m_fillCount = i;
        morph ? readMorphFillStyle(*fill) : readFillStyle(*fill);
        if (stream.overrun) {
            return 0;
        }
        buildFillMatrix(*fill, buildFillMatrices, nullptr, kExtraBeforeFill);
    }

    count = stream.getUI8();
    bool large = count >= 0x80;
    if (count == 0xFF) {
        count = stream.getUI16();
    }
    if (stream.overrun || !prepareLineTable(count, large)) {
        return 0;
    }
    for (int32_t i = 1; i <= count; i++) {
        if (startsPastLimit()) {
            return 0;
        }
        RColor* colour = newFill(m_styleBase + m_fillCount + i);
        if (!colour) {
            return 0;
        }
        LineStyle& line = m_lines[i];
        line = LineStyle{colour, 0, 768, 0};  // a miter limit of 3.0
        m_lineCount = i;
        morph ? readMorphLineStyle(line) : readLineStyle(line);
        if (stream.overrun) {
            return 0;
        }
        buildFillMatrix(*colour, buildFillMatrices, nullptr, kExtraBeforeFill);
    }

    readIndexWidths();
    return stream.overrun ? 0 : 1;
}

void ShapeParser::readIndexWidths() {
    stream.initBits();
    m_fillBits = int(stream.getBitsFast(4));
    m_lineBits = int(stream.getBitsFast(4));
}

// ---- Shape records -----------------------------------------------------------

void ShapeParser::checkStyleIndex(int32_t& index, int32_t count) {
    if (index < 0 || index > count) {
        index = 0;
        if (!lenient) {
            stream.overrun = 1;
        }
    }
}

int ShapeParser::readShapeRecord(SCURVE& edge) {
    if (stream.getBit()) {
        bool straight = stream.getBit();
        int nbits = int(stream.getBitsFast(4)) + 2;
        SPOINT start = m_devicePoint;
        if (straight) {
            int32_t dx = 0;
            int32_t dy = 0;
            if (stream.getBit()) {
                dx = stream.getSBits(nbits);
                dy = stream.getSBits(nbits);
            } else if (stream.getBit()) {
                dy = stream.getSBits(nbits);
            } else {
                dx = stream.getSBits(nbits);
            }
            m_point = movedBy(m_point, dx, dy);
            m_devicePoint = toDevice(m_point);
            edge.setLine(start, m_devicePoint);
        } else {
            int32_t controlX = stream.getSBits(nbits);
            int32_t controlY = stream.getSBits(nbits);
            int32_t anchorX = stream.getSBits(nbits);
            int32_t anchorY = stream.getSBits(nbits);
            m_point = movedBy(m_point, controlX, controlY);
            SPOINT control = toDevice(m_point);
            m_point = movedBy(m_point, anchorX, anchorY);
            m_devicePoint = toDevice(m_point);
            edge.set(start, control, m_devicePoint);
        }
        return kEdge;
    }

    int flags = int(stream.getBitsFast(5));
    if (flags == 0) {
        return kEndOfShape;
    }
    if (flags & kMoveTo) {
        int nbits = int(stream.getBitsFast(5));
        int32_t x = stream.getSBits(nbits);
        int32_t y = stream.getSBits(nbits);
        m_point = {x, y};
        m_devicePoint = toDevice(m_point);
    }
    if (flags & kFill0) {
        m_fill0 = int32_t(stream.getBits(m_fillBits));
    }
    if (flags & kFill1) {
        m_fill1 = int32_t(stream.getBits(m_fillBits));
    }
    if (flags & kLine) {
        m_line = int32_t(stream.getBits(m_lineBits));
    }
    if (flags & kNewStyles) {
        // The indices of this record already name the new arrays.
        m_styleBase += m_lineCount + m_fillCount;
        readStyles();
    }
    checkStyleIndex(m_fill0, m_fillCount);
    checkStyleIndex(m_fill1, m_fillCount);
    checkStyleIndex(m_line, m_lineCount);
    return flags;
}

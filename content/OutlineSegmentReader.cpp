#include "content/OutlineSegmentReader.h"

#include "display/geometry/Matrix.h"

int32_t OutlineSegmentReader::twipsOfFixed(int32_t value) {
    return int32_t(uint32_t((value >> 8) * 20 + 128)) >> 8;
}

int OutlineSegmentReader::next(const MATRIX* matrix, Segment* segment) {
    if (m_cursor >= m_end)
        return kEnd;
    const int32_t command = m_words[m_cursor];
    const uint32_t operands = command == 3 ? 4 : command == 1 || command == 2 ? 2 : 0;
    if (operands == 0 || m_end - m_cursor - 1 < operands) {
        m_cursor = m_end;
        return kEnd;
    }
    const int32_t* operand = m_words + m_cursor + 1;
    m_cursor += 1 + operands;
    auto point = [matrix](int32_t x, int32_t y) {
        SPOINT p{twipsOfFixed(x), twipsOfFixed(y)};
        if (matrix != nullptr)
            matrix->transformPoint(p, p);
        return p;
    };
    if (command == 1) {
        const SPOINT to = point(operand[0], operand[1]);
        m_currentX = to.x;
        m_currentY = to.y;
        segment->endX = to.x;
        segment->endY = to.y;
        return kMove;
    }
    segment->startX = m_currentX;
    segment->startY = m_currentY;
    SPOINT to;
    if (command == 2) {
        to = point(operand[0], operand[1]);
        // Halves of the sum, as 32-bit arithmetic shifts them.
        segment->controlX = int32_t(uint32_t(m_currentX) + uint32_t(to.x)) >> 1;
        segment->controlY = int32_t(uint32_t(m_currentY) + uint32_t(to.y)) >> 1;
        segment->isLine = true;
    } else {
        const SPOINT control = point(operand[0], operand[1]);
        to = point(operand[2], operand[3]);
        segment->controlX = control.x;
        segment->controlY = control.y;
        segment->isLine = false;
    }
    m_currentX = to.x;
    m_currentY = to.y;
    segment->endX = to.x;
    segment->endY = to.y;
    return kDrawn;
}

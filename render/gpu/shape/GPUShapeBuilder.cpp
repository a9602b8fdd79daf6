#include "render/gpu/shape/GPUShapeBuilder.h"

void GPUShapeBuilder::begin(int32_t fillCount, int32_t lineCount) {
    m_current = m_curveStart = m_previous = m_runStart = m_firstNext = Point{};
    m_idle = true;
    m_pendingFlags = GPUEdge::kCapAtStart;
    m_fillCount = fillCount;
    m_fill0Index = m_fill1Index = m_lineIndex = 0;
    m_fill0Path = m_fill1Path = nullptr;
    m_strokePath = nullptr;
    m_runFirstStrokeEdge = 0;
    m_shape = std::make_unique<GPUShape>();
    m_shape->sizeTables(fillCount, lineCount);
}

std::unique_ptr<GPUShape> GPUShapeBuilder::end() {
    if (!m_shape)
        return nullptr;
    finishRun();
    m_shape->tessellate();
    m_shape->compact();
    m_fill0Path = m_fill1Path = nullptr;
    m_strokePath = nullptr;
    return std::move(m_shape);
}

void GPUShapeBuilder::addJoin(Point from, Point corner, Point to) {
    if (m_strokePath != nullptr)
        m_strokePath->addJoin(from.x, from.y, corner.x, corner.y, to.x, to.y);
}

void GPUShapeBuilder::emitPending() {
    if (m_idle || !m_shape)
        return;
    GPUEdge edge;
    edge.x1 = m_current.x;
    edge.y1 = m_current.y;
    edge.cx = m_previous.x;
    edge.cy = m_previous.y;
    if (m_pendingIsLine) {
        edge.x0 = m_previous.x;
        edge.y0 = m_previous.y;
        edge.flags = uint16_t(m_pendingFlags | GPUEdge::kStraight);
    } else {
        edge.x0 = m_curveStart.x;
        edge.y0 = m_curveStart.y;
        edge.flags = m_pendingFlags;
    }
    m_shape->addEdge(edge, m_fill0Path, m_fill1Path, m_strokePath, m_splitMode == 1);
    m_pendingFlags = 0;
}

void GPUShapeBuilder::finishRun() {
    if (m_idle)
        return;
    if (m_strokePath != nullptr) {
        if (m_current == m_runStart) {
            m_pendingFlags = 0;
            m_strokePath->closeRun(m_runFirstStrokeEdge);
            addJoin(m_previous, m_current, m_firstNext);
        } else {
            m_pendingFlags |= GPUEdge::kCapAtEnd;
        }
    }
    emitPending();
    m_pendingFlags = GPUEdge::kCapAtStart;
    m_idle = true;
}

void GPUShapeBuilder::moveTo(int32_t x, int32_t y) {
    finishRun();
    m_current = m_runStart = Point{x, y};
    m_pendingFlags = GPUEdge::kCapAtStart;
    m_idle = true;
}

void GPUShapeBuilder::lineTo(int32_t x, int32_t y) {
    const Point to{x, y};
    if (to == m_current)
        return;
    emitPending();
    if (m_idle) {
        m_firstNext = to;
        m_runFirstStrokeEdge = m_strokePath ? m_strokePath->edgeList().size() : 0;
    } else {
        addJoin(m_previous, m_current, to);
    }
    m_pendingIsLine = true;
    m_idle = false;
    m_previous = m_current;
    m_current = to;
}

void GPUShapeBuilder::curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y) {
    const Point control{cx, cy};
    const Point to{x, y};
    if (control == m_current || control == to) {
        lineTo(x, y);
        return;
    }
    emitPending();
    if (m_idle) {
        m_firstNext = control;
        m_runFirstStrokeEdge = m_strokePath ? m_strokePath->edgeList().size() : 0;
    } else {
        addJoin(m_previous, m_current, control);
    }
    m_pendingIsLine = false;
    m_idle = false;
    m_curveStart = m_current;
    m_previous = control;
    m_current = to;
}

void GPUShapeBuilder::setFill(int32_t index, bool evenOdd, int32_t& slot, GPUFillPath*& path) {
    if (m_fillOnly && index != 0)
        index = 1;
    if (m_overrideEvenOdd)
        evenOdd = m_evenOddOverride;
    finishRun();
    m_runStart = m_current;
    if (index == m_fillCount)
        m_fillCount = index + 1;
    slot = index;
    if (index == 0 || !m_shape) {
        path = nullptr;
        return;
    }
    if (path != nullptr && path->fillStyle() == index)
        return;
    path = m_shape->fillPathFor(index);
    if (path == nullptr)
        path = m_shape->addFillPath(index, evenOdd);
}

void GPUShapeBuilder::setFill0(int32_t index, bool evenOdd) {
    setFill(index, evenOdd, m_fill0Index, m_fill0Path);
}

void GPUShapeBuilder::setFill1(int32_t index, bool evenOdd) {
    setFill(index, evenOdd, m_fill1Index, m_fill1Path);
}

void GPUShapeBuilder::setLineStyle(int32_t index) {
    if (m_fillOnly && index != 0)
        return;
    finishRun();
    m_runStart = m_current;
    m_lineIndex = index;
    m_strokePath = index == 0 || !m_shape ? nullptr : m_shape->strokePathAt(index);
}

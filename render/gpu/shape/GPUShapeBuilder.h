// GPUShapeBuilder: turns a stream of path commands in twips (style
// selections, moveTo, lineTo, quadratic curveTo) into a GPUShape: edges
// recorded in the fill path of each side and the stroke path of the line,
// with the caps of open runs and the joins between segments. Shared by
// every shape its render interface reads; not re-entrant.
#pragma once

#include <cstdint>
#include <memory>

#include "render/gpu/shape/GPUShape.h"

class GPUShapeBuilder {
public:
    GPUShapeBuilder() = default;
    virtual ~GPUShapeBuilder() = default;
    GPUShapeBuilder(const GPUShapeBuilder&) = delete;
    GPUShapeBuilder& operator=(const GPUShapeBuilder&) = delete;

    // A new shape with style tables for the counts; the pen at (0, 0).
    void begin(int32_t fillCount, int32_t lineCount);
    // Finishes the run, tessellates the fills and hands the shape over.
    std::unique_ptr<GPUShape> end();

    // Index 0 selects none.
    void setFill0(int32_t index, bool evenOdd);
    void setFill1(int32_t index, bool evenOdd);
    void setLineStyle(int32_t index);
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    void curveTo(int32_t cx, int32_t cy, int32_t x, int32_t y);

    // 1: the wide arithmetic of curve splits, for coordinates past 16 bits.
    void setSplitMode(uint8_t mode) { m_splitMode = mode; }
    // Every fill becomes fill 1 and lines are ignored (outlines of masks
    // and glyphs).
    void setFillOnly(bool on) { m_fillOnly = on; }
    void setEvenOddOverride(bool enable, bool value) {
        m_overrideEvenOdd = enable;
        m_evenOddOverride = value;
    }
    // Kept for the shapes' own choice of buffers; shapes draw from client
    // memory always.
    void setClientMemory(bool on) { m_clientMemory = on; }
    int32_t fillCount() const { return m_fillCount; }

private:
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const Point&) const = default;
    };
    void setFill(int32_t index, bool evenOdd, int32_t& slot, GPUFillPath*& path);
    void emitPending();
    void finishRun();
    void addJoin(Point from, Point corner, Point to);

    int32_t m_fill0Index = 0;
    int32_t m_fill1Index = 0;
    int32_t m_lineIndex = 0;
    std::unique_ptr<GPUShape> m_shape;
    GPUFillPath* m_fill0Path = nullptr;
    GPUFillPath* m_fill1Path = nullptr;
    GPUStrokePath* m_strokePath = nullptr;
    Point m_current;
    Point m_curveStart;
    Point m_previous;
    Point m_runStart;
    Point m_firstNext;
    // The stroke path's edge count when the run began: closing a run
    // looks for its start cap only among the run's own edges.
    size_t m_runFirstStrokeEdge = 0;
    bool m_pendingIsLine = false;
    bool m_idle = true;
    bool m_fillOnly = false;
    bool m_overrideEvenOdd = false;
    bool m_evenOddOverride = true;
    bool m_clientMemory = false;
    uint8_t m_splitMode = 0;
    uint16_t m_pendingFlags = GPUEdge::kCapAtStart;
    int32_t m_fillCount = 0;
};

// GPUMorphShape: a morph shape's path commands recorded with both sets of
// coordinates, and the GPUShape replayed from them at the ratio of the
// last draw. The mesh is rebuilt whole when the ratio changes and borrows
// the morph's style objects, set to that ratio.
// GPUMorphShapeBuilder records one with the builder's own call sequence,
// every point given for the start and the end shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/shape/GPUShape.h"
#include "render/gpu/vector/GpuFill.h"

class GPUShapeBuilder;

class GPUMorphShape {
public:
    // Command bytes; style operands follow their opcode.
    enum Opcode : uint8_t {
        kMoveTo = 0,
        kLineTo = 1,
        kCurveTo = 2,
        kFill0 = 3,
        kFill1 = 4,
        kLine = 5,
        kFill0Wide = 6,
        kFill1Wide = 7,
        kLineWide = 8,
    };

    explicit GPUMorphShape(GPUShapeBuilder* builder) : m_builder(builder) {}
    // Strips the mesh of the borrowed styles, then deletes them.
    ~GPUMorphShape();
    GPUMorphShape(const GPUMorphShape&) = delete;
    GPUMorphShape& operator=(const GPUMorphShape&) = delete;

    // The mesh at the ratio (0..1), then its draw; false when no mesh can
    // be made.
    bool draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid, float ratio);
    // The mesh for the ratio (made when the ratio changed); null when the
    // replay gives none.
    GPUShape* meshAt(float ratio);

    size_t fillStyleCount() const { return m_fillStyles.size(); }
    size_t lineStyleCount() const { return m_lineStyles.size(); }
    void sizeTables(int32_t fillCount, int32_t lineCount);
    // Takes the object; indices past the table are dropped with it.
    void setFillStyle(size_t index, std::unique_ptr<GpuFill> fill);
    void setLineStyle(size_t index, std::unique_ptr<GpuLineStyle> line);
    size_t memorySize() const;

    // ---- Recording ----
    void recordStyle(Opcode narrow, int32_t index);
    void recordPoints(Opcode opcode, std::initializer_list<int32_t> points);
    const std::vector<uint8_t>& commands() const { return m_commands; }

    GPUMorphShape* next = nullptr;

private:
    void releaseMesh();

    std::vector<int32_t> m_points;
    std::vector<uint8_t> m_commands;
    std::unique_ptr<GPUShape> m_mesh;
    GPUShapeBuilder* m_builder;
    std::vector<std::unique_ptr<GpuFill>> m_fillStyles;
    std::vector<std::unique_ptr<GpuLineStyle>> m_lineStyles;
    float m_ratio = 0;
};

class GPUMorphShapeBuilder {
public:
    struct Point {
        int32_t x;
        int32_t y;
    };

    // The builder the shapes replay into (the render interface's).
    explicit GPUMorphShapeBuilder(GPUShapeBuilder& builder) : m_builder(builder) {}
    virtual ~GPUMorphShapeBuilder() = default;
    GPUMorphShapeBuilder(const GPUMorphShapeBuilder&) = delete;
    GPUMorphShapeBuilder& operator=(const GPUMorphShapeBuilder&) = delete;

    void setSplitMode(uint8_t mode);
    void begin(int32_t fillCount, int32_t lineCount);
    std::unique_ptr<GPUMorphShape> end() { return std::move(m_current); }
    // Calls without a shape begun are ignored.
    void setFill0(int32_t index);
    void setFill1(int32_t index);
    void setLineStyle(int32_t index);
    void moveTo(Point start, Point end);
    void lineTo(Point start, Point end);
    void curveTo(Point startControl, Point startAnchor, Point endControl, Point endAnchor);

private:
    std::unique_ptr<GPUMorphShape> m_current;
    GPUShapeBuilder& m_builder;
};

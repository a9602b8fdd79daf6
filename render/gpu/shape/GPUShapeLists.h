// The cached geometry of one shape or morph shape character: its pieces
// (one GPUShape per style-array pass, or the one GPUMorphShape), kept by
// the character and charged together to the render interface's geometry
// cache, which may evict and delete the list; it is read again when next
// needed. Its size is the sum of its pieces' sizes when they were
// appended: a morph mesh built at draw time is not charged.
#pragma once

#include <memory>

#include "render/gpu/interface/GpuGeometry.h"
#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShape.h"

class GPUShapeList final : public GpuGeometry {
public:
    GPUShapeList() = default;
    ~GPUShapeList() override;
    GPUShapeList(const GPUShapeList&) = delete;
    GPUShapeList& operator=(const GPUShapeList&) = delete;

    size_t byteSize() const override { return m_byteSize; }

    // Charges the shape's size as it is now.
    void append(std::unique_ptr<GPUShape> shape);
    // Every piece in order; false when a piece cannot be drawn (more
    // vertices than 16-bit indices reach), which the others do not stop.
    bool draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid);
    GPUShape* first() const { return m_first; }

private:
    size_t m_byteSize = 0;
    GPUShape* m_first = nullptr;
    GPUShape* m_last = nullptr;
};

class GPUMorphShapeList final : public GpuGeometry {
public:
    GPUMorphShapeList() = default;
    ~GPUMorphShapeList() override;
    GPUMorphShapeList(const GPUMorphShapeList&) = delete;
    GPUMorphShapeList& operator=(const GPUMorphShapeList&) = delete;

    size_t byteSize() const override { return m_byteSize; }

    void append(std::unique_ptr<GPUMorphShape> shape);
    // ratio: the node's 16.16 morph ratio × 2^-16. False when a piece
    // makes no mesh.
    bool draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid, float ratio);
    GPUMorphShape* first() const { return m_first; }

private:
    size_t m_byteSize = 0;
    GPUMorphShape* m_first = nullptr;
    GPUMorphShape* m_last = nullptr;
};

// The cached geometry of one shape or morph shape character: its pieces
// (one GPUShape per style-array pass, or the one GPUMorphShape), charged
// together to the render interface's geometry cache, which may evict and
// delete the list; it is read again when next needed.
#pragma once

#include <memory>

#include "render/gpu/interface/GpuResourceCache.h"
#include "render/gpu/shape/GPUMorphShape.h"
#include "render/gpu/shape/GPUShape.h"

class GPUShapeList final : public GpuResource {
public:
    GPUShapeList() : GpuResource(0) {}
    ~GPUShapeList() override;

    // Charges the shape's size as it is now.
    void append(std::unique_ptr<GPUShape> shape);
    // Every piece in order, then the list becomes the most recently used.
    void draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid);
    GPUShape* first() const { return m_first; }

private:
    GPUShape* m_first = nullptr;
    GPUShape* m_last = nullptr;
};

class GPUMorphShapeList final : public GpuResource {
public:
    GPUMorphShapeList() : GpuResource(0) {}
    ~GPUMorphShapeList() override;

    void append(std::unique_ptr<GPUMorphShape> shape);
    // ratio: the node's 16.16 morph ratio × 2^-16.
    void draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid, float ratio);
    GPUMorphShape* first() const { return m_first; }

private:
    GPUMorphShape* m_first = nullptr;
    GPUMorphShape* m_last = nullptr;
};

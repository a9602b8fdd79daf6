// The GPU geometry of a node's drawing: its command records replayed once
// into the render interface's shape builder, cut into batches (one
// GPUShape each) that stay small enough for 16-bit indices, each with the
// fill and stroke paints of its records. The node's render cache keeps it
// (charged to the interface's geometry cache) until the commands change.
#pragma once

#include <memory>

#include "render/gpu/interface/GpuResourceCache.h"
#include "render/gpu/shape/GPUShapeLists.h"

class DrawingCommandBuffer;
class GPUShapeBuilder;

// Batches are cut at a stroke-only move past this many contours, and at a
// fill start past one less.
constexpr int32_t kDrawingContoursPerBatch = 512;

std::unique_ptr<GPUShapeList> buildGpuDrawing(const DrawingCommandBuffer& drawing, GPUShapeBuilder& builder);

// The cache's entry of a drawing's geometry.
class GpuDrawingEntry final : public GpuResource {
public:
    explicit GpuDrawingEntry(std::unique_ptr<GPUShapeList> list)
        : GpuResource(list->byteSize()), m_list(std::move(list)) {}
    GPUShapeList& list() const { return *m_list; }

private:
    std::unique_ptr<GPUShapeList> m_list;
};

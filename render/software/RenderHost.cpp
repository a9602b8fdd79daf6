#include "render/software/RenderHost.h"

#include "render/software/EdgeAllocator.h"
#include "render/software/GradRampHashTable.h"
#include "render/software/RasterAllocators.h"

RenderHost::RenderHost()
    : m_allocators(std::make_unique<ThreadAllocatorTable>()),
      m_gradientRamps(std::make_unique<GradRampHashTable>()),
      m_edges(std::make_unique<EdgeAllocator>()) {}

RenderHost::~RenderHost() = default;

RasterizerAllocators* RenderHost::threadAllocators(int slot, int aa) {
    return m_allocators->forSlot(slot, aa);
}

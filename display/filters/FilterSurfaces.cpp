#include "display/filters/FilterSurfaces.h"

#include <memory>

#include "memory/VMPI.h"
#include "render/gpu/context/CGBitmapCanvas.h"

namespace {

// The lock every temporary surface's pixels share; leaked like every
// process-wide object.
vmpi_spin_lock_t& filterSurfaceLock() {
    static vmpi_spin_lock_t* lock = new vmpi_spin_lock_t();
    return *lock;
}

}  // namespace

Canvas* makeFilterSurface(int32_t width, int32_t height, int32_t pixelFormat, uint32_t flags) {
    if (width <= 0 || height <= 0)
        return nullptr;
    auto canvas = std::make_unique<CGBitmapCanvas>(filterSurfaceLock(), width, height, pixelFormat,
                                                   flags | kCanvasFlagSoftwareSurface, nullptr);
    if (!canvas->createCGContext())
        return nullptr;
    return canvas.release();
}

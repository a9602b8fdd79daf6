#include "render/software/BlendLayerStack.h"

#include <algorithm>
#include <new>

#include "memory/SystemMalloc.h"
#include "render/software/RasterAllocators.h"

namespace {

// A heap record's table is freed with it; an arena's memory goes with the
// arena.
void freeTable(LayerTransform& record) {
    if (!record.inArena) {
        TXgc::systemFree(record.table);
    }
    record.table = nullptr;
}

}  // namespace

LayerTransform& BlendLayerStack::recordFor(int level, TempAlloc* arena) {
    LayerTransform*& record = transforms[level];
    if (record) {
        // A table built for the old transform would paint the new one wrongly.
        freeTable(*record);
        return *record;
    }
    void* memory = arena ? arena->alloc(sizeof(LayerTransform)) : nullptr;
    bool inArena = memory != nullptr;
    if (!memory) {
        memory = TXgc::systemMalloc(sizeof(LayerTransform), TXgc::kSystemMallocZero);
    }
    record = new (memory) LayerTransform{ColorTransform{}, nullptr, inArena};
    return *record;
}

void BlendLayerStack::setTransform(int level, const ColorTransform& transform, TempAlloc* arena) {
    recordFor(level, arena).transform = transform;
}

void BlendLayerStack::resetTransform(int level, TempAlloc* arena) {
    recordFor(level, arena).transform = ColorTransform{};
}

void BlendLayerStack::releaseTransform(int level) {
    LayerTransform*& record = transforms[level];
    if (!record) {
        return;
    }
    freeTable(*record);
    if (!record->inArena) {
        TXgc::systemFree(record);
    }
    record = nullptr;
}

void BlendLayerStack::copyFrom(const BlendLayerStack& source, TempAlloc* arena) {
    int n = std::min<int>(source.count, kMaxLevels);
    count = uint8_t(n);
    cursor = source.cursor;
    for (int level = 0; level < n; level++) {
        layerIds[level] = source.layerIds[level];
        blendModes[level] = source.blendModes[level];
        if (source.transforms[level]) {
            setTransform(level, source.transforms[level]->transform, arena);
        } else {
            releaseTransform(level);
        }
        shaders[level] = source.shaders[level];
    }
}

void BlendLayerStack::clear() {
    for (int level = 0; level < kMaxLevels; level++) {
        releaseTransform(level);
        shaders[level] = nullptr;
    }
}

#include "render/software/BlendLayerStack.h"

#include <algorithm>
#include <new>

#include "memory/SystemMalloc.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"

namespace {

// Layer tables follow the rules of current content: an alpha-only
// transform scales.
constexpr int32_t kLayerTableVersion = 7;

}  // namespace

bool BlendLayerStack::inArena(int level) const {
    return (m_arenaLevels >> level) & 1;
}

LayerTransform& BlendLayerStack::recordFor(int level, TempAlloc* arena) {
    LayerTransform*& record = transforms[level];
    if (record) {
        // A table built for the old transform would paint the new one
        // wrongly; an arena's table goes with the arena.
        if (!inArena(level)) {
            TXgc::systemFree(record->table);
        }
        record->table = nullptr;
        return *record;
    }
    void* memory = arena ? arena->alloc(sizeof(LayerTransform)) : nullptr;
    if (memory) {
        m_arenaLevels |= 1u << level;
    } else {
        m_arenaLevels &= ~(1u << level);
        memory = TXgc::systemMalloc(sizeof(LayerTransform), TXgc::kSystemMallocZero);
    }
    record = new (memory) LayerTransform{ColorTransform{}, nullptr};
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
    // An arena record is only forgotten: its memory, which the arena may
    // have reset already, is not touched.
    if (!inArena(level)) {
        TXgc::systemFree(record->table);
        TXgc::systemFree(record);
    }
    record = nullptr;
}

void BlendLayerStack::copyFrom(const BlendLayerStack& source, TempAlloc* arena) {
    copyLevelsFrom(source, arena);
    cursor = source.cursor;
}

void BlendLayerStack::copyLevelsFrom(const BlendLayerStack& source, TempAlloc* arena) {
    int n = std::min<int>(source.count, kMaxLevels);
    count = uint8_t(n);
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

const ColorTransformTable* BlendLayerStack::transformTable(Rasterizer& rasterizer, int level) {
    LayerTransform* record = level < count ? transforms[level] : nullptr;
    if (!record || !record->transform.hasTerms()) {
        return nullptr;
    }
    if (!record->table) {
        void* memory;
        if (inArena(level)) {
            RasterizerAllocators* allocators = rasterizer.allocators();
            memory = allocators ? allocators->temp.alloc(sizeof(ColorTransformTable)) : nullptr;
        } else {
            memory = TXgc::systemMalloc(sizeof(ColorTransformTable));
        }
        if (!memory) {
            return nullptr;
        }
        record->table = static_cast<ColorTransformTable*>(memory);
        // A layer's alpha-only transform scales every lane; any other looks
        // its channels up on unpremultiplied colours.
        record->table->build(record->transform, kLayerTableVersion, true);
    }
    return record->table;
}

const ColorTransformTable* BlendLayerStack::nextTransform(Rasterizer& rasterizer, int* iterator) {
    int base = cursor & 127;
    if (iterator && (cursor & kCursorFromHereUp)) {
        for (int level = base + *iterator; level < count; level++) {
            *iterator = level - base + 1;
            if (const ColorTransformTable* table = transformTable(rasterizer, level)) {
                return table;
            }
        }
        *iterator = std::max(count - base, 0);
        return nullptr;
    }
    if (iterator) {
        if (*iterator != 0) {
            return nullptr;
        }
        *iterator = 1;
    }
    return transformTable(rasterizer, base);
}

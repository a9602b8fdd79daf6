// PlaceInfo: what a PlaceObject tag asks of the display list, as its
// handler parsed it: the node to make at a depth, or the changes to the
// node there.
#pragma once

#include <cstdint>
#include <memory>

#include "display/geometry/Matrix.h"
#include "render/software/ColorTransform.h"

class FilterList;
class SCharacter;

namespace Nerith {
class ScriptInstance;
}

struct PlaceInfo {
    // Flags of the record (the PlaceObject2 byte, then the PlaceObject3
    // byte, then the engine's).
    static constexpr uint32_t kMove = 0x01;
    static constexpr uint32_t kHasCharacter = 0x02;
    static constexpr uint32_t kHasMatrix = 0x04;
    static constexpr uint32_t kHasColorTransform = 0x08;
    static constexpr uint32_t kHasRatio = 0x10;
    static constexpr uint32_t kHasName = 0x20;
    static constexpr uint32_t kHasClipDepth = 0x40;
    static constexpr uint32_t kHasClipActions = 0x80;
    static constexpr uint32_t kHasFilters = 0x100;
    static constexpr uint32_t kHasBlendMode = 0x200;
    static constexpr uint32_t kHasCacheAsBitmap = 0x400;
    static constexpr uint32_t kHasVisible = 0x2000;
    static constexpr uint32_t kHasOpaqueBackground = 0x4000;
    static constexpr uint32_t kEngineInit = 0x20000;

    // Clip events of the record's clip actions that the display list
    // itself looks at: bit n is the event of handler name n (load, enter
    // frame, unload, ...).
    static constexpr uint32_t kClipEventEnterFrame = 0x2;
    static constexpr uint32_t kClipEventUnload = 0x4;

    MATRIX matrix;
    ColorTransform colorTransform;
    uint32_t flags = 0;
    SCharacter* character = nullptr;
    int32_t depth = 0;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    // Non-zero: the node is script-controlled from the start.
    uint8_t scriptControlled = 0;
    // Null: no name.
    const char* name = nullptr;
    // Non-zero gives the node kFromPlaceRecord.
    uint8_t fromPlaceRecord = 0;
    uint8_t blendMode = 1;
    // With kHasVisible: 0 hides the node.
    uint8_t visible = 1;
    // With kHasCacheAsBitmap: non-zero caches the node as a bitmap.
    uint8_t cacheAsBitmap = 0;
    // With kHasFilters: the record's filter list.
    std::shared_ptr<const FilterList> filters;
    // With kHasOpaqueBackground: 0xAARRGGBB; alpha 0 draws no background.
    uint32_t opaqueBackground = 0;
    // The events the record's clip actions handle, and where their
    // records lie in the content's data (from .. end).
    uint32_t clipEvents = 0;
    int32_t clipActionsStart = 0;
    int32_t clipActionsEnd = 0;
    // The script object to bind to the new node, or null.
    Nerith::ScriptInstance* scriptObject = nullptr;

    PlaceInfo() { matrix.setIdentity(MatrixForm::Fixed); }
};

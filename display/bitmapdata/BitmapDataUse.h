// BitmapDataUse: one display node's (or fill's) use of a BitmapDataImpl:
// the record, the node that shows it, the pixel area changed since the node
// last drew it, and how the node draws it (pixel snapping, smoothing). A
// bitmap display character (kind 12) holds one.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class BitmapDataImpl;
class SObject;

class BitmapDataUse {
public:
    // Pixel snapping: never, always, auto.
    enum PixelSnapping : int32_t { kSnapNever = 0, kSnapAlways = 1, kSnapAuto = 2 };

    // With a node, the node becomes a dependant of the record (one more
    // reference). `creatorRecord` is kept for the creator, not read here.
    BitmapDataUse(BitmapDataImpl* impl, SObject* node, const void* creatorRecord);
    BitmapDataUse(const BitmapDataUse&) = delete;
    BitmapDataUse& operator=(const BitmapDataUse&) = delete;

    // Records the node and makes it a dependant.
    void setDisplayObject(SObject* node);
    // Releases the record for the node (the record may go with it).
    void release();
    // Grows the changed area by the rectangle widened one pixel each side.
    void addChangedRect(const SRECT& rect);
    void clearChangedRect() { changedRect.setEmpty(); }

    BitmapDataImpl* impl;
    SObject* displayObject = nullptr;
    SRECT changedRect = SRECT::empty();
    int32_t pixelSnapping = kSnapAuto;
    bool smoothing = false;
    const void* creatorRecord;
};

// ShapeContent: what a shape reader asks of the content that owns the shape:
// its SWF version, which selects version-dependent reading and fill
// building; the player's content-error flag, which malformed data sets; and
// and the bitmap a character id names, for bitmap fills. The loaded
// content answers for its own dictionary; tools and tests answer alone.
#pragma once

#include <cstdint>

class SBitmapCore;

class ShapeContent {
public:
    virtual int32_t swfVersion() const = 0;
    virtual void setContentError() = 0;
    // The pixel store of the bitmap character the id names (import
    // forwarders followed), or null when it names none.
    virtual SBitmapCore* bitmapCore(uint16_t id) const = 0;

protected:
    ~ShapeContent() = default;
};

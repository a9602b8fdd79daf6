// ShapeContent: what a shape reader asks of the content that owns the shape:
// its SWF version, which selects version-dependent reading and fill
// building; the player's content-error flag, which malformed data sets; and
// whether an id names a bitmap character, for bitmap fills. The loaded
// content answers for its own dictionary; tools and tests answer alone.
#pragma once

#include <cstdint>

class ShapeContent {
public:
    virtual int32_t swfVersion() const = 0;
    virtual void setContentError() = 0;
    // Whether the id names a bitmap character (import forwarders followed).
    virtual bool isBitmapCharacter(uint16_t id) const = 0;

protected:
    ~ShapeContent() = default;
};

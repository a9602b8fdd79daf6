// Matched glyph positions of one rule: 64 without allocating, more from
// the lookup's allocator.
#pragma once

#include <cstdint>

#include "text/engine/layout/FontError.h"

class PositionBuffer {
public:
    PositionBuffer(FontAllocator* allocator, FontError* err, uint32_t count) : allocator_(allocator) {
        if (count > kInline) {
            data_ = static_cast<int32_t*>(allocator->alloc(allocator, sizeof(int32_t) * count));
            if (!data_)
                setStatus(err, kFontKindOutOfMemory, kFontModuleLayout, 30);
        }
    }
    ~PositionBuffer() {
        if (data_ != inline_)
            allocator_->free(allocator_, data_);
    }
    PositionBuffer(const PositionBuffer&) = delete;
    PositionBuffer& operator=(const PositionBuffer&) = delete;

    bool ok() const { return data_ != nullptr; }
    int32_t* data() { return data_; }
    int32_t& operator[](uint32_t i) { return data_[i]; }

private:
    static constexpr uint32_t kInline = 64;
    FontAllocator* allocator_;
    int32_t inline_[kInline];
    int32_t* data_ = inline_;
};

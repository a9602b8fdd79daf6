// A read-only view of text as UTF-16 code units, stored either 8 bits wide
// (Latin-1) or 16 bits wide: the two storage forms of the VM's strings. The
// text conversions take this view so that they serve both forms without a
// copy.
#pragma once

#include <cstdint>
#include <cstring>

namespace Nerith {

class TextView {
public:
    constexpr TextView() = default;
    constexpr TextView(const uint8_t* latin1, uint32_t length) : units_(latin1), length_(length) {}
    constexpr TextView(const char16_t* units, uint32_t length)
        : units_(units), length_(length), wide_(true) {}
    // char is unsigned in this project, so its bytes are Latin-1 code units.
    TextView(const char* latin1, uint32_t length) : units_(latin1), length_(length) {}
    // A NUL-terminated 8-bit text.
    static TextView fromCString(const char* text) {
        return TextView(text, static_cast<uint32_t>(std::strlen(text)));
    }

    uint32_t length() const { return length_; }
    bool isWide() const { return wide_; }
    // The units of the view's width; null for the other width.
    const uint8_t* narrowUnits() const { return wide_ ? nullptr : static_cast<const uint8_t*>(units_); }
    const char16_t* wideUnits() const { return wide_ ? static_cast<const char16_t*>(units_) : nullptr; }

    char16_t operator[](uint32_t index) const {
        return wide_ ? static_cast<const char16_t*>(units_)[index]
                     : static_cast<const uint8_t*>(units_)[index];
    }

private:
    // Two words, so that a view passes in registers.
    const void* units_ = nullptr;
    uint32_t length_ = 0;
    bool wide_ = false;
};

}  // namespace Nerith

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
    constexpr TextView(const uint8_t* latin1, uint32_t length) : narrow_(latin1), length_(length) {}
    constexpr TextView(const char16_t* units, uint32_t length) : wide_(units), length_(length) {}
    // char is unsigned in this project, so its bytes are Latin-1 code units.
    TextView(const char* latin1, uint32_t length)
        : narrow_(reinterpret_cast<const uint8_t*>(latin1)), length_(length) {}
    // A NUL-terminated 8-bit text.
    static TextView fromCString(const char* text) {
        return TextView(text, static_cast<uint32_t>(std::strlen(text)));
    }

    uint32_t length() const { return length_; }
    bool isWide() const { return wide_ != nullptr; }
    const uint8_t* narrowUnits() const { return narrow_; }
    const char16_t* wideUnits() const { return wide_; }

    char16_t operator[](uint32_t index) const { return wide_ != nullptr ? wide_[index] : narrow_[index]; }

private:
    const uint8_t* narrow_ = nullptr;
    const char16_t* wide_ = nullptr;
    uint32_t length_ = 0;
};

}  // namespace Nerith

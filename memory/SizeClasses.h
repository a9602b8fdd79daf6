// The size classes of the fixed-size allocator. Choosing a class is one table
// lookup; the table is computed at compile time from the class sizes, so the
// two can never disagree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace TXgc {

// Item sizes in bytes, smallest first. Every class but the first is a
// multiple of 8, which keeps those items 8-byte aligned.
inline constexpr std::array<uint16_t, 41> kFixedSizeClasses = {
    4,   8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120, 128, 144,  160,  176, 184,
    192, 200, 208, 224, 232, 248, 264, 288, 312, 336, 368, 400, 448, 504, 576, 672, 808, 1016, 1352, 2032};

inline constexpr size_t kFixedSizeClassCount = kFixedSizeClasses.size();
inline constexpr size_t kLargestFixedSize = kFixedSizeClasses.back();

namespace detail {

// Entry i serves every request whose (size + 7) >> 3 is i, so it names the
// smallest class that holds 8 * i bytes.
constexpr std::array<uint8_t, (kLargestFixedSize + 7) / 8 + 1> makeSizeClassIndex() {
    std::array<uint8_t, (kLargestFixedSize + 7) / 8 + 1> table{};
    uint8_t cls = 1;
    for (size_t i = 1; i < table.size(); i++) {
        while (kFixedSizeClasses[cls] < 8 * i)
            cls++;
        table[i] = cls;
    }
    return table;
}

inline constexpr auto kSizeClassIndex = makeSizeClassIndex();
static_assert(kSizeClassIndex.size() == 255);

}  // namespace detail

// The class of a request of `size` bytes, 0 <= size <= kLargestFixedSize.
// Requests of up to 4 bytes share the 4-byte class, which the table (at 8-byte
// granularity) cannot express.
constexpr size_t sizeClassIndex(size_t size) {
    return size <= 4 ? 0 : detail::kSizeClassIndex[(size + 7) >> 3];
}

}  // namespace TXgc

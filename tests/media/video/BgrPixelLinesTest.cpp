// BGR lines written as opaque pixels: the portable loop against the byte
// formula, and the wide form (where this processor runs it) against the
// portable loop, for every count and readable length around a step's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "media/video/BgrPixelLines.h"

namespace {

TEST(BgrPixelLines, WritesEachTripletOpaque) {
    std::mt19937 random(77);
    std::vector<uint8_t> in(3 * 80 + 8);
    for (uint8_t& byte : in)
        byte = static_cast<uint8_t>(random());
    for (int32_t count = 0; count <= 80; ++count) {
        // From the triplets alone up to a few bytes past them.
        for (size_t extra = 0; extra <= 8; ++extra) {
            const size_t readable = static_cast<size_t>(count) * 3 + extra;
            // A buffer of just the readable bytes: a read past them is the
            // address sanitizer's finding.
            const std::vector<uint8_t> line(in.begin(), in.begin() + static_cast<ptrdiff_t>(readable));
            std::vector<uint32_t> portable(static_cast<size_t>(count) + 1, 0x12345678u);
            std::vector<uint32_t> chosen(portable);
            writeBgrAsOpaquePixelsPortable(line.data(), readable, portable.data(), count);
            writeBgrAsOpaquePixels(line.data(), readable, chosen.data(), count);
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t* p = &in[static_cast<size_t>(i) * 3];
                ASSERT_EQ(portable[static_cast<size_t>(i)],
                          0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0])
                    << count << " pixels, pixel " << i;
            }
            ASSERT_EQ(chosen, portable) << count << " pixels, " << readable << " readable";
            ASSERT_EQ(portable.back(), 0x12345678u) << "wrote past the line";
        }
    }
}

}  // namespace

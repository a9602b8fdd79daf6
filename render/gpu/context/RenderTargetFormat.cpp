#include "render/gpu/context/RenderTargetFormat.h"

#include <array>
#include <cstddef>

namespace {

// Six formats of one colour and depth: samples 2, 1, 0 without retained
// backing, then the same with it.
constexpr int32_t kSixSamples[6] = {2, 1, 0, 2, 1, 0};

constexpr std::array<RenderTargetFormat, kEAGLFormatCount> makeTable() {
    std::array<RenderTargetFormat, kEAGLFormatCount> table{};
    struct Group {
        bool rgb565;
        int32_t depth;
        int32_t stencil;
    };
    constexpr Group groups[4] = {{false, 24, 8}, {true, 24, 8}, {false, 0, 0}, {true, 0, 0}};
    int32_t index = 0;
    for (const Group& group : groups) {
        for (int32_t i = 0; i < 6; i++, index++) {
            table[size_t(index)] =
                group.rgb565
                    ? RenderTargetFormat{5, 6,      5,    0, 16, group.depth, group.stencil, kSixSamples[i],
                                         0, i >= 3, index}
                    : RenderTargetFormat{8, 8,      8,    8, 32, group.depth, group.stencil, kSixSamples[i],
                                         0, i >= 3, index};
        }
    }
    // Four-sample formats: depth and stencil on, off, on, off; retained
    // backing on the last two of each four.
    for (int32_t i = 0; i < 8; i++, index++) {
        const bool rgb565 = i >= 4;
        const int32_t depth = i % 2 == 0 ? 24 : 0;
        const int32_t stencil = i % 2 == 0 ? 8 : 0;
        const bool retained = i % 4 >= 2;
        // The 5-6-5 four-sample entries count a 32-bit colour buffer.
        table[size_t(index)] =
            rgb565 ? RenderTargetFormat{5, 6, 5, 0, 32, depth, stencil, 4, 0, retained, index}
                   : RenderTargetFormat{8, 8, 8, 8, 32, depth, stencil, 4, 0, retained, index};
    }
    return table;
}

constexpr std::array<RenderTargetFormat, kEAGLFormatCount> kTable = makeTable();

}  // namespace

const RenderTargetFormat* eaglFormatTable() {
    return kTable.data();
}

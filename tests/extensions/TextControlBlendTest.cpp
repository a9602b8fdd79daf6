// The coverage rows of a text control's glyphs: the wide form (four opaque
// pixels at a time) gives the portable form's bytes over opaque,
// translucent and clear pixels of either form, every coverage level and
// row lengths that leave a remainder; and both blend as blendOver does.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "extensions/stagetext/TextControlBlend.h"

namespace {

// The colour premultiplied at each coverage level, as the control's cache
// makes it.
std::vector<uint32_t> colourLevels(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    std::vector<uint32_t> levels(256);
    for (uint32_t level = 0; level < 256; level++) {
        const uint32_t alpha = (a * level + 127) / 255;
        levels[level] = alpha << 24 | ((r * alpha + 127) / 255) << 16 | ((g * alpha + 127) / 255) << 8 |
                        (b * alpha + 127) / 255;
    }
    return levels;
}

TEST(TextControlBlendTest, TheWideRowGivesThePortableRowsBytes) {
    std::mt19937 random(157);
    const struct {
        const char* name;
        uint32_t a, r, g, b;
    } colours[] = {{"opaque dark", 255, 26, 26, 26}, {"translucent red", 128, 255, 0, 0}, {"white", 255, 255, 255, 255}};
    for (const auto& colour : colours) {
        const std::vector<uint32_t> levels = colourLevels(colour.a, colour.r, colour.g, colour.b);
        for (const bool premultiplied : {true, false}) {
            // The share of the pixels under the row that are opaque, in 1/4.
            for (const int opaqueQuarters : {4, 3, 0}) {
                for (const int32_t count : {1, 3, 4, 7, 64, 301}) {
                    std::vector<uint8_t> coverage(static_cast<size_t>(count));
                    std::vector<uint32_t> pixels(static_cast<size_t>(count));
                    for (int32_t i = 0; i < count; i++) {
                        // Every level in turn, the ends often.
                        const uint32_t pick = random() % 4;
                        coverage[size_t(i)] = uint8_t(pick == 0 ? 0 : pick == 1 ? 255 : random() % 256);
                        const uint32_t rgb = random() & 0xFFFFFF;
                        if (int(random() % 4) < opaqueQuarters) {
                            pixels[size_t(i)] = 0xFF000000u | rgb;
                        } else {
                            const uint32_t a = random() % 255;
                            const uint32_t scaled = premultiplied ? (((rgb >> 16) * a / 255) << 16 |
                                                                     (((rgb >> 8) & 0xFF) * a / 255) << 8 |
                                                                     (rgb & 0xFF) * a / 255)
                                                                  : rgb;
                            pixels[size_t(i)] = a << 24 | scaled;
                        }
                    }
                    std::vector<uint32_t> wide = pixels, portable = pixels, single = pixels;
                    blendCoverageRow(coverage.data(), count, levels.data(), wide.data(), premultiplied, true);
                    blendCoverageRow(coverage.data(), count, levels.data(), portable.data(), premultiplied, false);
                    for (int32_t i = 0; i < count; i++) {
                        const uint32_t word = levels[coverage[size_t(i)]];
                        blendOver(single[size_t(i)], {word >> 24, (word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF},
                                  premultiplied);
                    }
                    EXPECT_EQ(wide, portable) << colour.name << " premultiplied " << premultiplied << " opaque "
                                              << opaqueQuarters << "/4, " << count << " pixels";
                    EXPECT_EQ(portable, single) << colour.name << " premultiplied " << premultiplied << " opaque "
                                                << opaqueQuarters << "/4, " << count << " pixels";
                }
            }
        }
    }
}

}  // namespace

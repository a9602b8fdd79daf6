// Deep stacks of opaque squares on whole pixels, in piles and heaped at
// random: each pixel shows the topmost square over it, as that square
// paints alone. The fills an edge brings in are placed in the list of
// fills by their order; a misplaced one would show through or hide.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/RenderScene.h"

namespace fill_stack_order {

constexpr int32_t kWidth = 64, kHeight = 48, kSide = 20, kSquares = 600;

struct Square {
    int32_t x, y;  // pixels
};

std::vector<Square> squaresOf(bool piles) {
    std::vector<Square> squares;
    std::mt19937 random(11);
    auto pick = [&](int32_t high) { return std::uniform_int_distribution<int32_t>(0, high)(random); };
    for (int32_t i = 0; i < kSquares; i++) {
        if (piles) {
            // Twenty-four piles a pixel apart along a diagonal, each
            // overlapping every one before it, their squares interleaved.
            squares.push_back({2 + (i % 24), 2 + (i % 24)});
        } else {
            squares.push_back({4 + pick(36), 4 + pick(20)});
        }
    }
    return squares;
}

using Pixel = std::array<uint8_t, 4>;

Pixel pixelOf(const std::vector<uint8_t>& bytes, int32_t x, int32_t y) {
    Pixel p;
    std::memcpy(p.data(), &bytes[(size_t(y) * kWidth + size_t(x)) * 4], 4);
    return p;
}

TEST(FillStackOrderTest, EachPixelShowsTheTopmostSquareOverIt) {
    for (const bool piles : {true, false}) {
        const std::vector<Square> squares = squaresOf(piles);
        for (const int aa : {1, 4}) {
            std::deque<RColor> fills;
            std::deque<EdgeList> edges;
            std::vector<SceneShape> shapes;
            for (int32_t i = 0; i < kSquares; i++) {
                RColor& fill = fills.emplace_back();
                fill.setSolid(nullptr, uint8_t(i * 7), uint8_t(i * 13), uint8_t(i * 29 + i / 256), 255);
                const Square& s = squares[size_t(i)];
                EdgeList& list = edges.emplace_back();
                list.addRect(s.x * aa, (s.x + kSide) * aa, s.y * aa, (s.y + kSide) * aa, &fill,
                             i % 2 == 0 ? kRuleEvenOdd : kRuleWinding);
                shapes.push_back({list.head(), &fill});
            }
            const SceneOptions options{.aa = aa, .backgroundRgb = 0x30A0F0};
            // Each square's colour as it paints alone, and the background's.
            std::vector<Pixel> alone;
            for (const SceneShape& shape : shapes) {
                const std::vector<uint8_t> bytes = paintedBytes(kWidth, kHeight, {shape}, options, {});
                const Square& s = squares[alone.size()];
                alone.push_back(pixelOf(bytes, s.x, s.y));
            }
            const Pixel background = pixelOf(paintedBytes(kWidth, kHeight, {}, options, {}), 0, 0);
            for (const bool shortcuts : {true, false}) {
                const std::vector<uint8_t> painted =
                    paintedBytes(kWidth, kHeight, shapes, options, {.shortcuts = shortcuts});
                int32_t wrong = 0;
                for (int32_t y = 0; y < kHeight; y++) {
                    for (int32_t x = 0; x < kWidth; x++) {
                        Pixel expected = background;
                        for (int32_t i = kSquares - 1; i >= 0; i--) {
                            const Square& s = squares[size_t(i)];
                            if (x >= s.x && x < s.x + kSide && y >= s.y && y < s.y + kSide) {
                                expected = alone[size_t(i)];
                                break;
                            }
                        }
                        wrong += pixelOf(painted, x, y) != expected;
                    }
                }
                EXPECT_EQ(wrong, 0) << (piles ? "piles" : "heap") << ", aa " << aa << ", shortcuts "
                                    << shortcuts;
            }
        }
    }
}

}  // namespace fill_stack_order

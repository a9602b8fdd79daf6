#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tests/render/software/support/RandomScene.h"

namespace {

// The bytes of random scenes as the paint pass painted them when its
// compositing was last known right: a change that speeds painting up must
// paint every scene the same.
const std::pair<uint32_t, uint64_t> kRandomSceneHashes[] = {
    {0, 0xc963ea33604ef7b2ull},  {1, 0x6e993c9da114b3f6ull},  {2, 0x00c46ce6dd76fd54ull},
    {3, 0x6dbe7947ba60acaeull},  {4, 0x99e92d9ca8f9016full},  {5, 0x0d5c617cb68b791aull},
    {6, 0x9a65b97d539404b2ull},  {7, 0x4f36fa204ddaae60ull},  {8, 0x175274cea5a8296aull},
    {9, 0x37038c8f3d060b40ull},  {10, 0xb768a22d73480e6cull}, {11, 0xba8cc994688962e4ull},
    {12, 0x93c16919c3cf354eull}, {13, 0xc6d2e825d8a9e73dull}, {14, 0x123771863a8c3516ull},
    {15, 0x0ae4f89496e0d8bbull}, {16, 0xfa7c85ff4542944full}, {17, 0xd84e6ac7015f71bfull},
    {18, 0x25b53ef88652b1b5ull}, {19, 0x78324d83ecc5914full}, {20, 0xbe8bdb645f09c031ull},
    {21, 0x02341b630ce0afabull}, {22, 0xfdd4d9b5cac4acf9ull}, {23, 0x2b0ae1a146144494ull},
    {24, 0xd984eb07f8ba66f3ull}, {25, 0xb438a308ba212ea8ull}, {26, 0xf4bee40cb97940d1ull},
    {27, 0x1d9fb1dddb56a648ull}, {28, 0x3f02724346da0b1eull}, {29, 0xf515d776b85007ddull},
    {30, 0x66429bb4b0467593ull}, {31, 0x4f2898d99b72254aull}, {32, 0x2da1f4ebda6a5f40ull},
    {33, 0x904cb0805683316bull}, {34, 0x6661a7958158fd82ull}, {35, 0x1e90ee35f9d8f407ull},
    {36, 0xee6854a225138e87ull}, {37, 0xe21d79f76c544900ull}, {38, 0x2bcbfc06c8efeef5ull},
    {39, 0x00fd3a06b2a49c82ull}, {40, 0xec1525bfb8640e1bull}, {41, 0x4c7aee104beaff13ull},
    {42, 0x0228b1fbbfdbb166ull}, {43, 0xe4e2653fdc0e91baull}, {44, 0x43cd4c2c2fdb1019ull},
    {45, 0xe678eb6d61584539ull}, {46, 0xae1d940271c199b5ull}, {47, 0x10a37265c5be5369ull},
};

TEST(RandomScenesTest, PaintTheBytesTheyPaintedBefore) {
    for (auto [seed, hash] : kRandomSceneHashes) {
        EXPECT_EQ(paintRandomScene(seed), hash) << "seed " << seed;
    }
}

}  // namespace

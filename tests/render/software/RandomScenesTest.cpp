#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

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
    {48, 0xce1fd2aab7d3387eull}, {49, 0x028e6a86b54f285bull}, {50, 0x75a3b3540f3e71e7ull},
    {51, 0xe103af0d033be4bbull}, {52, 0x5175f5caed30db7dull}, {53, 0x257527bff45723fbull},
    {54, 0x149f58f6a544361eull}, {55, 0x2211df82491bb0aeull}, {56, 0x75c5a0c65fcb366aull},
    {57, 0x6e6087db0f9f089bull}, {58, 0x8d4ff17d72044b68ull}, {59, 0xd5f15e757480fd49ull},
    {60, 0x7a8519ac94a20aacull}, {61, 0x8821e8023efff77full}, {62, 0xef1ffb470558e6a2ull},
    {63, 0xbf16df1ba77b7407ull}, {64, 0x42ceabc6547ed921ull}, {65, 0xf8364137939db867ull},
    {66, 0x9b68864c90990eb7ull}, {67, 0x58fbc6822eebd31dull}, {68, 0x30915c2448603f6cull},
    {69, 0xc364509da82cdbb2ull}, {70, 0x2ba75b52e12b8833ull}, {71, 0xa24a93f452596c9cull},
    {72, 0x9783a53bab3f1de9ull}, {73, 0x2b13a587198e0b89ull}, {74, 0x70ee63151fd47af1ull},
    {75, 0x8d9f13ccd52aa66aull}, {76, 0x81369b2c0b1deabeull}, {77, 0xc59644f87e9aba06ull},
    {78, 0x824a4438583344ffull}, {79, 0xc96fca24438da307ull}, {80, 0x245f3984977adb08ull},
    {81, 0xedc5591110b5645eull}, {82, 0x1aa38173aaf808fbull}, {83, 0xbda975ef6e0cbf7bull},
    {84, 0x87e84df49983792aull}, {85, 0x99a86b37fc980dceull}, {86, 0xc47212f2154a8812ull},
    {87, 0xbb55b0a145748e66ull}, {88, 0xdb3be56648661acbull}, {89, 0x1767b026a076614dull},
    {90, 0x423df172a088a084ull}, {91, 0x62070151d9dc9489ull}, {92, 0x2513a39293e59783ull},
    {93, 0x339cc845449c3c58ull}, {94, 0x2da395ebf44ba2e8ull}, {95, 0x97d0a619923a067full},
    {96, 0x7aa664b477de8411ull}, {97, 0x5ea74d48ca31d4dbull}, {98, 0x2742312f2a786cf2ull},
    {99, 0xd01bece63020188bull}, {100, 0x12c0f443ebe19c48ull}, {101, 0x6d5b07a6d8e7c29aull},
    {102, 0x1bb479b2f29c3ff3ull}, {103, 0x997fc9b892454378ull}, {104, 0x696aea23094356d9ull},
    {105, 0x7eefa614f4481eecull}, {106, 0xa99d163f73029885ull}, {107, 0x4c7cff25c285bd66ull},
    {108, 0x8636aef78ebde046ull}, {109, 0x8583bd19d4469e37ull}, {110, 0x041bb70234375f89ull},
    {111, 0xc4e511f4c0352f43ull}, {112, 0xe2233560f17fc3abull}, {113, 0x3065a6576426a892ull},
    {114, 0xf51e8c96fcf2bc3dull}, {115, 0x74833983957664ceull}, {116, 0xafae1f7070b849c5ull},
    {117, 0xcb57e41e05e31cb3ull}, {118, 0xf5ba5e0b8fc0cee8ull}, {119, 0x2153281800def602ull},
    {120, 0xe564eb9e98cd33eaull}, {121, 0x78d9fc34e5bd6851ull}, {122, 0x29156fe92c280d45ull},
    {123, 0x8909cc9ce4a8939eull}, {124, 0xcaee298d672cb722ull}, {125, 0x8fdddf108741efa3ull},
    {126, 0xbf6f9089ed12b822ull}, {127, 0x1192b15c99652338ull}, {128, 0x674fb72d45e4d857ull},
    {129, 0x77e9f048d8617943ull}, {130, 0x628e4b99f9ae8625ull}, {131, 0x6b3796a98c85e6ffull},
    {132, 0x1ed43184a0d78549ull}, {133, 0x2f5d3da8afa1ee6bull}, {134, 0x54609255b69df830ull},
    {135, 0x3223aec291f4fe0aull}, {136, 0x797e05f115956944ull}, {137, 0x28a97d505b20df1full},
    {138, 0xc3a9251f816c3f3dull}, {139, 0x71e083ded846f232ull}, {140, 0x34c29b414d2bed33ull},
    {141, 0x71481f558a0b6ebeull}, {142, 0x518fd10338c84916ull}, {143, 0x327e164937555e76ull},
    {144, 0xcdda58568f618486ull}, {145, 0x25b0c5c7058a4744ull}, {146, 0xcbd9aee382d8bf05ull},
    {147, 0x7223296f9294fe84ull}, {148, 0xa86c2e6927e88c58ull}, {149, 0x9c5d546a092b27f5ull},
    {150, 0x3260d416d30b333cull}, {151, 0xb2999aabca61b17aull}, {152, 0xa1e544d6c626e527ull},
    {153, 0xea8bf6025b5bbc1full}, {154, 0x4a89c8f779ea3d1dull}, {155, 0xd7dc41a2ba619fe0ull},
    {156, 0x50d037796ac16835ull}, {157, 0x6cbfb9bab3a9b3beull}, {158, 0xaebaf1c81c89b092ull},
    {159, 0x09f8d7d1b948251full},
};

TEST(RandomScenesTest, PaintTheBytesTheyPaintedBefore) {
    for (auto [seed, hash] : kRandomSceneHashes) {
        EXPECT_EQ(paintRandomScene(seed), hash) << "seed " << seed;
    }
}

TEST(RandomScenesTest, ShortcutsPaintTheBytesOfTheGeneralPath) {
    // Seed 801 (with straight curves): on a dithered 16-bit canvas, empty
    // spans ending on a pixel edge part the pixels painted on either side.
    std::vector<uint32_t> seeds(300);
    std::iota(seeds.begin(), seeds.end(), 0u);
    seeds.push_back(801);
    for (uint32_t seed : seeds) {
        for (bool straightCurves : {false, true}) {
            uint64_t general =
                paintRandomScene(seed, nullptr, {.shortcuts = false, .straightCurves = straightCurves});
            EXPECT_EQ(paintRandomScene(seed, nullptr, {.shortcuts = true, .straightCurves = straightCurves}),
                      general)
                << "seed " << seed << (straightCurves ? " with straight curves" : "");
        }
    }
}

TEST(RandomScenesTest, RowsCopiedFromTheRowAbovePaintTheBytesOfTheGeneralPath) {
    // Translucent solid rectangles over a background: rows find most of the
    // row above alike and copy it, some with curved straight sides. Small
    // rectangles leave most of a row unchanged where edges start or end,
    // and the row is redrawn only around them; all even-odd like the
    // background, each stretch is walked once for the sub-rows up to its
    // own next change; fills whose outlines go by both rules are redrawn
    // whole where they change.
    struct SceneKind {
        bool straightCurves, small, evenOdd, mixedRuleFills = false;
    };
    const SceneKind kinds[] = {{false, false, false},     {true, false, false}, {false, true, false},
                               {true, true, false},       {false, true, true},  {true, true, true},
                               {false, true, false, true}};
    for (uint32_t seed = 0; seed < 60; seed++) {
        for (const SceneKind& kind : kinds) {
            RandomSceneOptions general{.shortcuts = false,
                                       .straightCurves = kind.straightCurves,
                                       .solidRectangles = true,
                                       .smallRectangles = kind.small,
                                       .evenOddOnly = kind.evenOdd,
                                       .mixedRuleFills = kind.mixedRuleFills};
            RandomSceneOptions shortcuts = general;
            shortcuts.shortcuts = true;
            EXPECT_EQ(paintRandomScene(seed, nullptr, shortcuts), paintRandomScene(seed, nullptr, general))
                << "seed " << seed << (kind.straightCurves ? " with straight curves" : "")
                << (kind.small ? ", small" : "") << (kind.evenOdd ? ", even-odd" : "")
                << (kind.mixedRuleFills ? ", fills of both rules" : "");
        }
    }
}

TEST(RandomScenesTest, GlyphRowsPaintTheBytesOfTheGeneralPath) {
    // Rings of curves, mostly opaque solids: their rows gather spans into
    // pixel cells, many sub-rows meeting the same fills in the same order.
    for (uint32_t seed = 0; seed < 120; seed++) {
        RandomSceneOptions general{.shortcuts = false, .glyphs = true};
        RandomSceneOptions shortcuts = general;
        shortcuts.shortcuts = true;
        EXPECT_EQ(paintRandomScene(seed, nullptr, shortcuts), paintRandomScene(seed, nullptr, general))
            << "seed " << seed;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ios/system/BackgroundThread.h"
#include "render/software/BackgroundRenderThreads.h"
#include "render/software/Rasterizer.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RandomScene.h"
#include "tests/render/software/support/SceneSeeds.h"

namespace {

// The bytes of random scenes as the paint pass painted them when its
// compositing was last known right: a change that speeds painting up must
// paint every scene the same.
const std::pair<uint32_t, uint64_t> kRandomSceneHashes[] = {
    {0, 0xc963ea33604ef7b2ull},  {1, 0x6e993c9da114b3f6ull},  {2, 0xb33f3b4782b18623ull},
    {3, 0x6dbe7947ba60acaeull},  {4, 0xf296a3fdb9a7edf0ull},  {5, 0x7fc4dde76e275a6bull},
    {6, 0xbb5bfed32d4cdc99ull},  {7, 0x3075e260b5aceb74ull},  {8, 0x28dee07a62673fcdull},
    {9, 0x972b82a8aee11e7eull},  {10, 0xb768a22d73480e6cull}, {11, 0xf72de50cdc11bab9ull},
    {12, 0x808c08b7b76324c4ull}, {13, 0xf831fcd9a0566847ull}, {14, 0x68f71343fd732203ull},
    {15, 0x2615822398104641ull}, {16, 0xaf7442528baf9f56ull}, {17, 0x0550efd43af7e14dull},
    {18, 0x4600b7a1c6422b68ull}, {19, 0xfe434db741e04045ull}, {20, 0xb0c32224f4e8045bull},
    {21, 0x045ec75c521f238aull}, {22, 0x58e5e0cb5b480397ull}, {23, 0x208647f545e9d30full},
    {24, 0xd3a2322868c2fecdull}, {25, 0xebf75a91060ffa65ull}, {26, 0x1814a4f36bc2d51aull},
    {27, 0xe1438ed2ac7ca259ull}, {28, 0x76da0452c1a514b1ull}, {29, 0x4566f3febd57989aull},
    {30, 0x87f6ae010fa43a43ull}, {31, 0xd5693f6b040e5e82ull}, {32, 0xa06d1001170cda89ull},
    {33, 0xa16269f99a0dad1bull}, {34, 0x0f7b8f7d266ebd9cull}, {35, 0xdc643e7c4e5f36f8ull},
    {36, 0x52d17f427afeaaffull}, {37, 0x8439d3b8fe0f1a58ull}, {38, 0x557112cfdab95e66ull},
    {39, 0xd7accba6198dfeabull}, {40, 0xb002f41c85c1cbcbull}, {41, 0x0a3c05b26fd1dce0ull},
    {42, 0x24e0ebe8e3ef4711ull}, {43, 0x4afb7449566b5544ull}, {44, 0x6b82750ab9804eb9ull},
    {45, 0xe678eb6d61584539ull}, {46, 0xadcb946628b0898bull}, {47, 0x598caac12891f413ull},
    {48, 0xc6200a812594a7b6ull}, {49, 0x29074db8d1cf1849ull}, {50, 0xa1f856b9043aa6b2ull},
    {51, 0xe103af0d033be4bbull}, {52, 0xa3af92c145e84a26ull}, {53, 0x62946c61e399cf2cull},
    {54, 0xb8dc018958968ef1ull}, {55, 0x44ada771007cf865ull}, {56, 0x23d68b8c8ccac625ull},
    {57, 0x6e6087db0f9f089bull}, {58, 0xbb0c507c9f39748aull}, {59, 0x8695099ae98fda20ull},
    {60, 0x7a8519ac94a20aacull}, {61, 0xde983878554895faull}, {62, 0xa0744a56144d6ab9ull},
    {63, 0x96b4ae57a6761f29ull}, {64, 0xc68133049baa185bull}, {65, 0xf8364137939db867ull},
    {66, 0x9b68864c90990eb7ull}, {67, 0x35dcb4696b893effull}, {68, 0x23fa03a4b116719aull},
    {69, 0x575e3a6456f66f88ull}, {70, 0x7ec4ef602c7e54f2ull}, {71, 0xe3d0f690d48c5d25ull},
    {72, 0x55f447140ee25eefull}, {73, 0xfa2841ae211934b4ull}, {74, 0x4a24ba10fe08ddb9ull},
    {75, 0x898ce6d4dcbb85d1ull}, {76, 0xed9f5da1fe7c1e12ull}, {77, 0xc65cab5e447cc6b1ull},
    {78, 0xa8c538a3182f00abull}, {79, 0xa921996c755ef3b3ull}, {80, 0xf09f11b3e96734f7ull},
    {81, 0xb632424e76aa8c15ull}, {82, 0x0d73adef1499cf3eull}, {83, 0x52164809e95448a7ull},
    {84, 0x87e84df49983792aull}, {85, 0xfd0d1843e786e49dull}, {86, 0x17d79b472c3d5a51ull},
    {87, 0x32b15541aa989d96ull}, {88, 0x135c2fb0b15d28d4ull}, {89, 0xdff1ea00d27bc401ull},
    {90, 0xbc91eb8bca25b877ull}, {91, 0xbadf43f50bd25400ull}, {92, 0x324e678b4dd4c7cbull},
    {93, 0x2d61ea917cb3acafull}, {94, 0x7450152b7df8aa49ull}, {95, 0xc69a555cec6ceec4ull},
    {96, 0xee05b6b1b67b0542ull}, {97, 0xa7e3d456cbf472feull}, {98, 0x6e1fb00ac42051e6ull},
    {99, 0x19734d1ec9d35c9cull}, {100, 0x2d4287ee15aab731ull}, {101, 0xd90ebaa008f32f78ull},
    {102, 0x2b3814268bfe6993ull}, {103, 0x9dc9236fd684fce3ull}, {104, 0xf4873781aba306b8ull},
    {105, 0xa7731de0490c9efeull}, {106, 0x2139b0a8c2afbc69ull}, {107, 0x4c84b5196b8e7db0ull},
    {108, 0x3720f83ddee96364ull}, {109, 0x562961190efd2dd4ull}, {110, 0x2d3c8fa805f92ac2ull},
    {111, 0x3e4ed8c7a519fe10ull}, {112, 0x04d672a7dc04d73bull}, {113, 0xa49ce9831734090bull},
    {114, 0xf51e8c96fcf2bc3dull}, {115, 0x7f450a21fe5a5cabull}, {116, 0x94ab70a2b610ff28ull},
    {117, 0x5603f5d2533688afull}, {118, 0x1bdc8fbeef76a74bull}, {119, 0xe1cc0d80a8dc481full},
    {120, 0x86fe838d921d4309ull}, {121, 0xe4b05464bf5d8749ull}, {122, 0x8ca573745a1cc7faull},
    {123, 0x544ef6d969a4cde8ull}, {124, 0xd640302ba28f826dull}, {125, 0x8fdddf108741efa3ull},
    {126, 0x69bdc6c87cbc9027ull}, {127, 0xcfdf7afccd72933dull}, {128, 0x0a01e48a8564cb61ull},
    {129, 0x4227eb9da830cc88ull}, {130, 0x31c69e1b8d4dc095ull}, {131, 0x94d4d30b96b70b08ull},
    {132, 0xe6d671449d9c956eull}, {133, 0xb74de48257595397ull}, {134, 0xc5a9031a1b82dce9ull},
    {135, 0x92ac35a569829219ull}, {136, 0xed4b14c793baf261ull}, {137, 0xa2f4ae3a502c5480ull},
    {138, 0x1bd6ead47738a8e2ull}, {139, 0xe6074b1d68031950ull}, {140, 0x61e4d3908bfa5460ull},
    {141, 0x40b2af9f4f9ea137ull}, {142, 0x57b908215d9681eaull}, {143, 0x43c255520d5cd63eull},
    {144, 0x6f3d7b94748c9fd7ull}, {145, 0x9b239a2647fddc35ull}, {146, 0xcbd9aee382d8bf05ull},
    {147, 0xdbb5dc7a5d828b02ull}, {148, 0xc3c21898caffa047ull}, {149, 0x37b34ae271430983ull},
    {150, 0xc5df43271257f0cdull}, {151, 0xb2999aabca61b17aull}, {152, 0x26d6cf21cc3f4044ull},
    {153, 0xea8bf6025b5bbc1full}, {154, 0x988e046d437493e6ull}, {155, 0x3ba62bc5d05e4cbaull},
    {156, 0xce87e2ca1dbf7986ull}, {157, 0x66b9ba6d9de6510dull}, {158, 0x95321613aa769ca0ull},
    {159, 0x50579027ecac90e8ull},
};

TEST(RandomScenesTest, PaintTheBytesTheyPaintedBefore) {
    for (auto [seed, hash] : kRandomSceneHashes) {
        EXPECT_EQ(paintRandomScene(seed), hash) << "seed " << seed;
    }
}

TEST(RandomScenesTest, ShortcutsPaintTheBytesOfTheGeneralPath) {
    // Seed 801 (with straight curves): on a dithered 16-bit canvas, empty
    // spans ending on a pixel edge part the pixels painted on either side.
    const std::vector<uint32_t> seeds = sceneSeeds(300, {801});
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
    for (uint32_t seed : sceneSeeds(60)) {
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
    for (uint32_t seed : sceneSeeds(120)) {
        RandomSceneOptions general{.shortcuts = false, .glyphs = true};
        RandomSceneOptions shortcuts = general;
        shortcuts.shortcuts = true;
        EXPECT_EQ(paintRandomScene(seed, nullptr, shortcuts), paintRandomScene(seed, nullptr, general))
            << "seed " << seed;
    }
}

TEST(RandomScenesTest, OneFillScenesPaintTheBytesOfTheGeneralPathAloneAndInBands) {
    // One opaque solid over the background: pixel rows keep a count of
    // samples per pixel; crossing outlines, edges that start and end
    // within pixel rows, clips and every factor from 2 to 16.
    BackgroundThreadManager manager(testCanvasLock(), 4);
    BackgroundRenderThreads pool(manager);
    // Seeds 276 and 313: clusters of 33 to 64 crossing edges at factor 16.
    const std::vector<uint32_t> seeds = sceneSeeds(100, {276, 313});
    const uint64_t before = Rasterizer::oneFillBandsPainted();
    for (uint32_t seed : seeds) {
        const uint64_t general = paintRandomScene(seed, nullptr, {.shortcuts = false, .oneFill = true});
        EXPECT_EQ(paintRandomScene(seed, nullptr, {.oneFill = true}), general) << "seed " << seed;
        EXPECT_EQ(paintRandomScene(seed, &pool, {.oneFill = true}), general) << "seed " << seed << ", in bands";
    }
    // Linear light at factors 8 and 16 takes the general path.
    EXPECT_GT(Rasterizer::oneFillBandsPainted() - before, seeds.size() * 3 / 2 - 4);
}

}  // namespace

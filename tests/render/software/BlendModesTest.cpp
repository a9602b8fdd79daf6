#include "render/software/BlendModes.h"

#include <gtest/gtest.h>

#include <random>

#include "render/software/BlendLayerStack.h"
#include "render/software/ColorTransform.h"
#include "render/software/RColor.h"
#include "render/software/RenderHost.h"
#include "render/software/RowTarget.h"
#include "render/software/SpanTables.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/RenderScene.h"

namespace {

struct BlendCase {
    uint8_t mode;
    SpanPixel source;
    SpanPixel destination;
    SpanPixel result;
};

TEST(BlendModesTest, PixelFormulas) {
    const BlendCase cases[] = {
        // Add saturates each lane at 255.
        {kBlendAdd, {{40, 60, 10, 60}}, {{100, 30, 90, 100}}, {{140, 90, 100, 160}}},
        {kBlendAdd, {{200, 200, 200, 200}}, {{100, 100, 100, 100}}, {{255, 255, 255, 255}}},
        // Subtract stops at 0 and adds the alphas.
        {kBlendSubtract, {{40, 60, 10, 60}}, {{100, 30, 90, 100}}, {{60, 0, 80, 160}}},
        // Overlay multiplies where the destination is dark and screens where
        // it is light; hardlight chooses by the source.
        {kBlendOverlay, {{200, 200, 200, 255}}, {{50, 50, 50, 255}}, {{78, 78, 78, 255}}},
        {kBlendOverlay, {{50, 50, 50, 255}}, {{200, 200, 200, 255}}, {{166, 166, 166, 255}}},
        {kBlendHardlight, {{200, 200, 200, 255}}, {{50, 50, 50, 255}}, {{166, 166, 166, 255}}},
        {kBlendHardlight, {{50, 50, 50, 255}}, {{200, 200, 200, 255}}, {{78, 78, 78, 255}}},
        // Multiply and screen keep the destination's opaque alpha.
        {kBlendMultiply, {{255, 0, 128, 255}}, {{128, 128, 128, 255}}, {{128, 0, 64, 255}}},
        {kBlendScreen, {{255, 0, 128, 255}}, {{128, 128, 128, 255}}, {{255, 128, 191, 255}}},
        // Alpha and erase scale every destination lane by the source alpha.
        {kBlendAlpha, {{0, 0, 0, 51}}, {{255, 100, 0, 255}}, {{51, 20, 0, 51}}},
        {kBlendErase, {{0, 0, 0, 51}}, {{255, 100, 0, 255}}, {{204, 80, 0, 204}}},
        // A shader mode without its shader composites over.
        {kBlendShader, {{0, 0, 128, 128}}, {{255, 255, 255, 255}}, {{127, 127, 255, 255}}},
    };
    for (const BlendCase& c : cases) {
        SpanPixel out = blendPixel(c.source, c.destination, c.mode, nullptr);
        SpanPixel spanOut = c.destination;
        blendSpan(&c.source, &spanOut, 1, c.mode, false, nullptr);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(out.lane[k], c.result.lane[k]) << "mode " << int(c.mode) << " lane " << k;
            EXPECT_EQ(spanOut.lane[k], c.result.lane[k]) << "mode " << int(c.mode) << " span lane " << k;
        }
    }
}

// Rectangles of solids painted as shapes inside blend groups, over a plain
// background.
struct GroupScene {
    PixelCanvas canvas{12, 4, kCanvasFormat8888};
    RenderHost host;
    SceneOptions options;

    void paint(const std::vector<SceneShape>& shapes) { renderScene(host, canvas, shapes, options); }
    uint32_t at(int32_t x) const { return canvas.pixel32(x, 1); }
};

BlendLayerStack& oneGroup(BlendLayerStack& stack, uint8_t mode, uint16_t id = 1) {
    stack.count = 1;
    stack.layerIds[0] = id;
    stack.blendModes[0] = mode;
    return stack;
}

TEST(BlendModesTest, AGroupBlendsItsFillsIntoTheBackdrop) {
    struct Case {
        uint8_t mode;
        uint32_t inside;  // red over grey
    };
    for (const Case& c :
         {Case{kBlendMultiply, 0xFF800000u}, Case{kBlendScreen, 0xFFFF8080u}, Case{kBlendAdd, 0xFFFF8080u},
          Case{kBlendSubtract, 0xFF008080u}, Case{kBlendShader, 0xFFFF0000u}}) {
        for (int aa : {1, 4}) {
            GroupScene scene;
            scene.options.aa = aa;
            scene.options.backgroundRgb = 0x808080;
            RColor red;
            red.setSolid(nullptr, 255, 0, 0, 255);
            EdgeList edges;
            // From pixel 2.5 on at AA 4: pixel 2 is half covered.
            edges.addRect(aa == 4 ? 10 : 2 * aa, 8 * aa, 0, 4 * aa, &red, kRuleEvenOdd);
            BlendLayerStack group;
            scene.paint({{edges.head(), &red, &oneGroup(group, c.mode)}});
            EXPECT_EQ(scene.at(4), c.inside) << int(c.mode) << " aa " << aa;
            EXPECT_EQ(scene.at(9), 0xFF808080u);
            if (aa == 4) {
                // Half the group's colour, half the backdrop.
                uint32_t half = 0xFF000000u;
                for (int shift : {0, 8, 16}) {
                    uint32_t blended = (((c.inside >> shift) & 255) * 8 + 128 * 8) >> 4;
                    half |= blended << shift;
                }
                EXPECT_EQ(scene.at(2), half) << int(c.mode);
            }
        }
    }
}

TEST(BlendModesTest, TopLevelAlphaAndEraseFillsPaintNothingIntoAPlainCanvas) {
    for (uint8_t mode : {kBlendAlpha, kBlendErase}) {
        GroupScene scene;
        RColor blue;
        blue.setSolid(nullptr, 0, 0, 255, 255);
        EdgeList edges;
        edges.addRect(0, 12, 0, 4, &blue, kRuleEvenOdd);
        BlendLayerStack group;
        scene.paint({{edges.head(), &blue, &oneGroup(group, mode)}});
        for (int32_t x = 0; x < 12; x++) {
            EXPECT_EQ(scene.at(x), 0xFFFFFFFFu) << int(mode) << " at " << x;
        }
    }
}

TEST(BlendModesTest, OverlappingFillsOfALayerGroupCompositeOnce) {
    GroupScene scene;
    RColor red, blue;
    red.setSolid(nullptr, 255, 0, 0, 128);
    blue.setSolid(nullptr, 0, 0, 255, 128);
    EdgeList left, right;
    left.addRect(0, 6, 0, 4, &red, kRuleEvenOdd);
    right.addRect(3, 10, 0, 4, &blue, kRuleEvenOdd);
    // A layer group at half alpha around both shapes.
    BlendLayerStack group;
    oneGroup(group, kBlendLayer, 7);
    ColorTransform half;
    half.alphaMultiplier = 128;
    half.classify();
    group.setTransform(0, half, nullptr);
    scene.paint({{left.head(), &red, &group}, {right.head(), &blue, &group}});
    // Red alone: (128, 0, 0, 128) halved to (64, 0, 0, 64) over white.
    EXPECT_EQ(scene.at(1), 0xFFFFBFBFu);
    // Blue over red inside the group, (64, 0, 128, 192), is halved once:
    // (32, 0, 64, 96) over white.
    EXPECT_EQ(scene.at(4), 0xFFBF9FDFu);
    EXPECT_EQ(scene.at(8), 0xFFBFBFFFu);
    EXPECT_EQ(scene.at(11), 0xFFFFFFFFu);
}

// The span loops (vectorised where the machine allows) give the bytes of the
// one-pixel formula at every length, tails included, even for lanes above
// 255 that only sums hold.
TEST(BlendModesTest, SpansMatchTheOnePixelFormula) {
    std::mt19937 spanRandom(38);
    auto randomPixel = [&](uint32_t limit) {
        SpanPixel p;
        for (uint16_t& lane : p.lane) {
            lane = uint16_t(spanRandom() % limit);
        }
        return p;
    };
    for (uint8_t mode : {uint8_t(kBlendNormal), uint8_t(kBlendAdd)}) {
        for (uint32_t limit : {256u, 65536u}) {
            for (int32_t count = 1; count <= 19; count++) {
                for (bool constant : {false, true}) {
                    SpanPixel source[19], destination[19], expected[19];
                    for (int32_t i = 0; i < count; i++) {
                        source[i] = randomPixel(limit);
                        source[i].lane[kLaneAlpha] =
                            uint16_t(std::min<uint32_t>(source[i].lane[kLaneAlpha], 255));
                        destination[i] = randomPixel(limit);
                    }
                    for (int32_t i = 0; i < count; i++) {
                        expected[i] = blendPixel(source[constant ? 0 : i], destination[i], mode, nullptr);
                    }
                    blendSpan(source, destination, count, mode, constant, nullptr);
                    for (int32_t i = 0; i < count; i++) {
                        for (int k = 0; k < 4; k++) {
                            EXPECT_EQ(destination[i].lane[k], expected[i].lane[k])
                                << "mode " << int(mode) << " count " << count << " pixel " << i;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

namespace {

// Blending straight into a row gives the bytes of reading the row, blending
// and writing it back, in every format, at every length, for lanes above
// 255 and for rows that read back as opaque.
TEST(BlendModesTest, BlendingIntoARowMatchesReadBlendWrite) {
    initSpanTables();
    std::mt19937 rowRandom(39);
    const uint8_t modes[] = {kBlendNormal, kBlendLayer, kBlendAdd, kBlendMultiply, kBlendShader};
    for (int32_t format : {int32_t(kCanvasFormat555), int32_t(kCanvasFormatOpaque8888), int32_t(kCanvasFormat8888)}) {
        for (bool opaqueDestination : {false, true}) {
            for (uint8_t mode : modes) {
                for (int32_t count = 1; count <= 19; count++) {
                    SpanPixel source[19];
                    for (int32_t i = 0; i < count; i++) {
                        for (uint16_t& lane : source[i].lane) {
                            lane = uint16_t(rowRandom() % (i % 2 ? 65536 : 256));
                        }
                        source[i].lane[kLaneAlpha] = uint16_t(rowRandom() & 255);
                    }
                    uint32_t expected[22], blended[22];
                    for (int32_t i = 0; i < 22; i++) {
                        expected[i] = blended[i] = rowRandom();
                    }
                    RowTarget row;
                    row.format = format;
                    row.opaqueDestination = opaqueDestination;
                    row.xOffset = 1;
                    row.rowBits = reinterpret_cast<uint8_t*>(expected);
                    SpanPixel buffer[19];
                    gRowReaders[format](row, 1, 1 + count, buffer);
                    blendSpan(source, buffer, count, mode, false, nullptr);
                    gRowWriters[format](row, 1, 1 + count, buffer, false);
                    row.rowBits = reinterpret_cast<uint8_t*>(blended);
                    blendSpanIntoRow(source, row, 1, count, mode, nullptr);
                    for (int32_t i = 0; i < 22; i++) {
                        ASSERT_EQ(blended[i], expected[i]) << "format " << format << " mode " << int(mode)
                                                           << " count " << count << " word " << i;
                    }
                }
            }
        }
    }
}

}  // namespace

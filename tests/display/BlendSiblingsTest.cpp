// A sprite's child with a blend mode, drawn by the cpu mode's frame (and
// once by the gpu mode's pass, held near it): the child blends with
// everything drawn beneath it, its siblings below it in the sprite as well
// as the stage under the sprite, whether the child is a shape placed with
// its mode or a sprite given one, drawn whole or redrawn where it moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ioskit/GLContext.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/GpuSceneFrame.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace blend_siblings {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;
using BlendSiblingsTest = DisplayTreeTest;

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 32;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kStageStripe = 0x4080C0;  // on the stage, under the sprite: rows 0 to 16
constexpr uint32_t kSibling = 0xC04020;      // the sprite's lower child: (0, 0) to (32, 32)
constexpr uint32_t kBlended = 0x80A0E0;      // its upper child, blended: (16, 8) to (48, 24)

// One channel of the mode over an opaque backdrop, both opaque.
int blendChannel(uint8_t mode, int source, int backdrop) {
    switch (mode) {
        case 3:  // multiply
            return source * backdrop / 255;
        case 4:  // screen
            return source + backdrop - source * backdrop / 255;
        case 5:  // lighten
            return std::max(source, backdrop);
        case 7:  // difference
            return std::abs(source - backdrop);
        default:  // subtract
            return std::max(backdrop - source, 0);
    }
}

// Whether two colours agree within two levels in each channel.
bool near(uint32_t pixel, uint32_t rgb) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int((pixel >> shift) & 255) - int((rgb >> shift) & 255)) > 2) {
            return false;
        }
    }
    return true;
}

uint32_t blended(uint8_t mode, uint32_t backdrop) {
    uint32_t rgb = 0;
    for (int shift : {0, 8, 16}) {
        rgb |= uint32_t(blendChannel(mode, int((kBlended >> shift) & 255), int((backdrop >> shift) & 255)))
               << shift;
    }
    return rgb;
}

TEST_F(BlendSiblingsTest, AChildWithABlendModeBlendsWithItsSiblingsAndTheStageBelow) {
    for (uint8_t mode : {3, 4, 5, 7, 9}) {
        for (bool childIsSprite : {false, true}) {
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                SceneContent content(player, 10);
                list.setBackgroundColor(int32_t(kWhite), -1);
                list.setStageRect({0, kWidth * 20, 0, kHeight * 20});
                list.setCamera({0, kWidth * 20, 0, kHeight * 20}, {0, kWidth, 0, kHeight}, 2,
                               StageCamera::kShowAll);
                content.place(list, list.root(),
                              content.rect(1, 0, 0, kWidth * 20, 16 * 20, 0xFF000000 | kStageStripe), 1);
                SObject* sprite = content.place(list, list.root(), content.sprite(2), 2);
                content.place(list, sprite, content.rect(3, 0, 0, 32 * 20, 32 * 20, 0xFF000000 | kSibling),
                              1);
                SCharacter* square = content.rect(4, 0, 0, 32 * 20, 16 * 20, 0xFF000000 | kBlended);
                SObject* child;
                if (childIsSprite) {
                    // The mode set on the node, as script sets it.
                    child = content.place(list, sprite, content.sprite(5), 2, 16 * 20, 8 * 20);
                    content.place(list, child, square, 1);
                    child->setBlendMode(mode);
                } else {
                    // The mode placed with the node, as a timeline places it.
                    PlaceInfo info;
                    info.flags = PlaceInfo::kHasCharacter | PlaceInfo::kHasMatrix | PlaceInfo::kHasBlendMode;
                    info.character = square;
                    info.depth = 2;
                    info.matrix.setTranslation(16 * 20, 8 * 20, MatrixForm::Float);
                    info.blendMode = mode;
                    child = list.placeObject(sprite, info);
                    child->setThread(content.content);
                }

                // The gpu mode's pass draws the same scene alike.
                if (ioskit::GLContext::isAvailable()) {
                    HeadlessViewClient first(kWidth, kHeight);
                    RgbaImage cpu;
                    {
                        coreplayer::View view(&list, &first);
                        list.render();
                        list.clearPresentRects();
                        cpu = imageOfCanvas(first.lastContext->pixels());
                    }
                    const RgbaImage gpu = display_testing::gpuFrameOf(list, kWidth, kHeight);
                    EXPECT_LT(display_testing::shareOffBeyond16(cpu, gpu), 0.01)
                        << "mode " << int(mode) << (childIsSprite ? ", sprite child" : ", shape child") << ", gpu";
                    list.invalidateAll();
                }
                HeadlessViewClient client(kWidth, kHeight);
                coreplayer::View view(&list, &client);
                auto at = [&](int32_t x, int32_t y) { return client.lastContext->pixels().pixel32(x, y); };
                // Drawn whole, then with the child moved 8 pixels right, which
                // redraws only where it was and is.
                for (int32_t moved : {0, 8}) {
                    if (moved) {
                        MATRIX matrix;
                        matrix.setTranslation((16 + moved) * 20, 8 * 20, MatrixForm::Float);
                        child->setMatrix(matrix);
                        child->setDirty(SObject::kNeedsRedraw);
                    }
                    list.render();
                    list.clearPresentRects();
                    const int32_t x = 16 + moved;  // the child's left
                    const struct {
                        int32_t x, y;
                        uint32_t expected;
                    } kPlaces[] = {
                        {x + 4, 12, blended(mode, kSibling)},  // over the sibling, which hides the stripe
                        {x + 4, 20, blended(mode, kSibling)},  // over the sibling alone
                        {x + 28, 12, blended(mode, kStageStripe)},  // over the stage's stripe
                        {x + 28, 20, blended(mode, kWhite)},        // over the background
                        {x - 4, 12, kSibling},                      // the sibling beside it, unblended
                    };
                    for (const auto& place : kPlaces) {
                        EXPECT_TRUE(near(at(place.x, place.y), place.expected))
                            << "mode " << int(mode) << (childIsSprite ? ", sprite child" : ", shape child")
                            << ", moved " << moved << ", at (" << place.x << ", " << place.y
                            << "): " << std::hex << at(place.x, place.y) << " instead of " << place.expected;
                    }
                }
            });
        }
    }
}

}  // namespace blend_siblings

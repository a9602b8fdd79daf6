// A bitmap-cached sprite moved by its timeline, drawn by the cpu mode's
// frame, each frame redrawing only what changed: every frame equals a fresh
// render of the same display list, so no copy stays where the sprite was.
// The sprite alternates between two whole-pixel places, walks round four,
// or is scaled and turned between its moves; the same sprite without its
// cache is held to the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/DisplayList.h"
#include "display/PlaceInfo.h"
#include "display/SObject.h"
#include "player/view/View.h"
#include "tests/display/support/CpuSceneFrame.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace cached_sprite_move {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;

struct Place {
    double x, y;  // pixels
    double scale = 1;
    double turn = 0;  // radians
};

MATRIX matrixOf(const Place& p) {
    MATRIX m;
    m.setIdentity(MatrixForm::Float);
    const double c = std::cos(p.turn) * p.scale, s = std::sin(p.turn) * p.scale;
    m.setA(c);
    m.setB(s);
    m.setC(-s);
    m.setD(c);
    m.tx = p.x * 20;
    m.ty = p.y * 20;
    return m;
}

struct MoveCase {
    const char* name;
    std::vector<Place> places;
};

// The stage: a stripe under the sprite, which holds two squares and is
// cached or not.
SObject* buildScene(DisplayList& list, SceneContent& content, bool cached) {
    display_testing::setWhiteStage(list, kWidth, kHeight);
    content.place(list, list.root(), content.rect(1, 0, 40 * 20, kWidth * 20, 4 * 20, 0xFF80C0E0), 1);
    SObject* sprite = content.place(list, list.root(), content.sprite(2), 2);
    content.place(list, sprite, content.rect(3, 0, 0, 16 * 20, 12 * 20, 0xFFC04020), 1);
    content.place(list, sprite, content.rect(4, 4 * 20, 4 * 20, 8 * 20, 4 * 20, 0xFF2040C0), 2);
    sprite->setCacheAsBitmap(cached);
    return sprite;
}

// The sprite moved as its timeline moves it.
void moveTo(DisplayList& list, const Place& place) {
    PlaceInfo move;
    move.flags = PlaceInfo::kHasMatrix;
    move.depth = 2;
    move.matrix = matrixOf(place);
    ASSERT_NE(list.moveObject(list.root(), move), nullptr);
}

class CachedSpriteMoveTest : public DisplayTreeTest {};

TEST_F(CachedSpriteMoveTest, EachFrameOfAMovedCachedSpriteEqualsAFreshRender) {
    constexpr int32_t kFrames = 12;
    const MoveCase kCases[] = {
        {"two places", {{8, 8}, {40, 20}}},
        {"four places", {{8, 8}, {48, 8}, {48, 32}, {8, 32}}},
        {"scaled and turned", {{10, 10}, {40, 16, 1.5, 0.3}, {20, 30, 0.75, -0.5}, {50, 12, 1.25, 1.1}}},
    };
    for (const MoveCase& c : kCases) {
        for (bool cached : {true, false}) {
            // Frame after frame, each redrawing what changed.
            std::vector<RgbaImage> frames;
            withDisplayList([&](CTPlayer& player, DisplayList& list) {
                SceneContent content(player, 10);
                buildScene(list, content, cached);
                HeadlessViewClient client(kWidth, kHeight);
                coreplayer::View view(&list, &client);
                for (int32_t frame = 0; frame < kFrames; frame++) {
                    moveTo(list, c.places[size_t(frame) % c.places.size()]);
                    list.render();
                    list.clearPresentRects();
                    frames.push_back(imageOfCanvas(client.lastContext->pixels()));
                }
            });
            // Each frame's display list drawn afresh.
            for (int32_t frame = 0; frame < kFrames; frame++) {
                withDisplayList([&](CTPlayer& player, DisplayList& list) {
                    SceneContent content(player, 10);
                    buildScene(list, content, cached);
                    moveTo(list, c.places[size_t(frame) % c.places.size()]);
                    const RgbaImage fresh = display_testing::cpuFrameOf(list, kWidth, kHeight);
                    size_t differing = 0;
                    for (size_t i = 0; i < fresh.pixels.size(); i += 4)
                        differing += std::memcmp(&fresh.pixels[i], &frames[size_t(frame)].pixels[i], 4) != 0;
                    EXPECT_EQ(differing, 0u) << c.name << (cached ? ", cached" : ", not cached") << ", frame "
                                             << frame << ": pixels off a fresh render";
                });
            }
        }
    }
}

}  // namespace cached_sprite_move

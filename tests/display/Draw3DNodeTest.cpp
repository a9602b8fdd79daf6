// Drawing 3D content into a BitmapData: a turned sprite is drawn flat at
// the bitmap's corner and keeps its turn; a turned board inside a plain
// sprite (itself inside a moved one) is projected into the bitmap as it
// shows on the stage with both sprites at the stage's corner: the camera
// stands in the bitmap as on the stage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/view/View.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/DrawnNode.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/PngFile.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::HeadlessViewClient;
using display_testing::SceneContent;

constexpr int32_t kStageWidth = 320;
constexpr int32_t kStageHeight = 240;

class Draw3DNodeTest : public DisplayTreeTest {
protected:
    static void setUpStage(DisplayList& list) {
        list.setBackgroundColor(0xFFFFFF, -1);
        list.setStageRect({0, kStageWidth * 20, 0, kStageHeight * 20});
        list.setCamera({0, kStageWidth * 20, 0, kStageHeight * 20}, {0, kStageWidth, 0, kStageHeight}, 2,
                       StageCamera::kShowAll);
    }
};

TEST_F(Draw3DNodeTest, ATurnedSpriteIsDrawnFlatAtTheBitmapsCorner) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        setUpStage(list);
        SceneContent content(player, 10);
        SObject* sprite = content.place(list, list.root(), content.sprite(1), 1, 90 * 20, 50 * 20);
        content.place(list, sprite, content.rect(2, 0, 0, 40 * 20, 30 * 20, 0xFFE02020), 1);
        Transform3DRecord& record = sprite->ensure3DSurface();
        record.setRotation(1, 35);
        record.setRotation(0, -20);
        const MATRIX3D turned = record.matrix;
        HeadlessViewClient client(kStageWidth, kStageHeight);
        coreplayer::View view(&list, &client);

        const RgbaImage drawn = display_testing::drawnNode(player, list, *sprite, 64, 48, 0xFFFFFFFF);
        size_t wrong = 0;
        for (int32_t y = 0; y < 48; y++) {
            for (int32_t x = 0; x < 64; x++) {
                const uint8_t* p = &drawn.pixels[size_t(y * 64 + x) * 4];
                const bool inside = x < 40 && y < 30;
                wrong += inside ? !(p[0] == 0xE0 && p[1] == 0x20 && p[2] == 0x20)
                                : !(p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF);
            }
        }
        EXPECT_EQ(wrong, 0u);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(sprite->transform3D()->matrix.m[i], turned.m[i]) << i;
        EXPECT_EQ(sprite->perspectiveProjection(), nullptr);
    });
}

TEST_F(Draw3DNodeTest, ATurnedBoardInsideADrawnSpriteShowsAsWithTheSpriteAtTheStagesCorner) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        setUpStage(list);
        SceneContent content(player, 10);
        SObject* outer = content.place(list, list.root(), content.sprite(3), 1, 30 * 20, 20 * 20);
        SObject* sprite = content.place(list, outer, content.sprite(1), 1, 60 * 20, 30 * 20);
        SObject* board =
            content.place(list, sprite, content.rect(2, 0, 0, 60 * 20, 60 * 20, 0xFF2040A0), 1, 20 * 20, 20 * 20);
        Transform3DRecord& record = board->ensure3DSurface();
        record.setRotation(1, 40);
        record.setTranslation(2, 150);
        HeadlessViewClient client(kStageWidth, kStageHeight);
        coreplayer::View view(&list, &client);
        // Drawn before any frame.
        const RgbaImage drawn =
            display_testing::drawnNode(player, list, *sprite, kStageWidth, kStageHeight, 0xFFFFFFFF);

        MATRIX corner;
        corner.setIdentity(MatrixForm::Float);
        sprite->setMatrix(corner);
        outer->setMatrix(corner);
        sprite->setDirty(SObject::kNeedsRedraw);
        list.render();
        const RgbaImage shown = imageOfCanvas(client.lastContext->pixels());
        size_t apart = 0, blue = 0;
        for (size_t at = 0; at < shown.pixels.size(); at++)
            apart += std::abs(int(shown.pixels[at]) - int(drawn.pixels[at])) > 2;
        for (size_t at = 0; at < drawn.pixels.size(); at += 4)
            blue += drawn.pixels[at + 2] == 0xA0 && drawn.pixels[at] == 0x20;
        writePng("/tmp/h3d3-shown.png", shown); writePng("/tmp/h3d3-drawn2.png", drawn);
        EXPECT_EQ(apart, 0u);
        EXPECT_GT(blue, 1000u);
    });
}

}  // namespace

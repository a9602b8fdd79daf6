// Transforms up the parent chain and bounds down the subtree: what the
// concatenated matrix, pixel bounds and getBounds/getRect answer.
#include <gtest/gtest.h>

#include "render/software/TransformRecord.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using SObjectBoundsTest = DisplayTreeTest;

SObject* boundsChildAt(CTPlayer& player, DisplayList& list, SObject* parent, int32_t tx, int32_t ty) {
    SObject* node = SObject::create(player.gc());
    MATRIX m;
    m.setTranslation(tx, ty, MatrixForm::Float);
    node->setMatrix(m);
    list.insertChildAt(node, parent, 0, false);
    return node;
}

TEST_F(SObjectBoundsTest, ANodeWithoutParentHasNoParentTransform) {
    withDisplayList([&](CTPlayer& player, DisplayList&) {
        SObject* loose = SObject::create(player.gc());
        TransformRecord chain(MatrixForm::Float);
        EXPECT_FALSE(loose->parentTransform(chain, false));
    });
}

TEST_F(SObjectBoundsTest, PixelBoundsOfAnEmptySpriteIsAPointAtItsPlace) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        list.setCamera({0, 9600, 0, 6400}, {0, 480, 0, 320}, 0, StageCamera::kShowAll);
        SObject* sprite = boundsChildAt(player, list, list.root(), 0, 0);
        sprite->setCharacter(
            SCharacter::create(contentOfVersion(player, 10, true), 1, SCharacter::kSprite, 39));
        SRECT out;
        sprite->pixelBounds(out);
        EXPECT_EQ(out.xmin, 0);
        EXPECT_EQ(out.xmax, 0);
        EXPECT_EQ(out.ymin, 0);
        EXPECT_EQ(out.ymax, 0);
        SObject* moved = boundsChildAt(player, list, list.root(), 200, 400);
        moved->pixelBounds(out);
        EXPECT_EQ(out.xmin, 10);
        EXPECT_EQ(out.xmax, 10);
        EXPECT_EQ(out.ymin, 20);
        EXPECT_EQ(out.ymax, 20);
    });
}

TEST_F(SObjectBoundsTest, GetRectLeavesStrokesOutFromSwf8) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        struct Case {
            int version;
            bool withoutStrokes;
            int32_t xmin;
        };
        for (const Case& c : {Case{8, true, 100}, Case{8, false, 80}, Case{7, true, 80}}) {
            ScriptPlayer* content = contentOfVersion(player, c.version, false);
            SCharacter* shape = SCharacter::create(content, 1, SCharacter::kShape, 2);
            shape->bounds = {-20, 220, -20, 220};
            shape->edgeBounds = {0, 200, 0, 200};
            SObject* node = list.placeObject(list.root(), placeOf(shape, 5));
            node->setThread(content);
            MATRIX m;
            m.setTranslation(100, 0, MatrixForm::Float);
            node->setMatrix(m);
            SRECT out;
            node->getBounds(out, false, c.withoutStrokes);
            EXPECT_EQ(out.xmin, c.xmin) << c.version << c.withoutStrokes;
            list.removeObject(node, false);
        }
    });
}

TEST_F(SObjectBoundsTest, ConcatenatedMatrixUnderADisplayScaleAnswersTwips) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        list.camera().displayScale = 2.0f;
        // A 480 x 320 stage shown at twice its size, four sub-pixels each.
        list.setCamera({0, 9600, 0, 6400}, {0, 960, 0, 640}, 2, StageCamera::kShowAll);
        SObject* node = boundsChildAt(player, list, list.root(), 100, 60);
        MATRIX out;
        node->concatenatedMatrix(out);
        EXPECT_FLOAT_EQ(out.getA(), 1.0f);
        EXPECT_FLOAT_EQ(out.getD(), 1.0f);
        EXPECT_EQ(out.tx, 100);
        EXPECT_EQ(out.ty, 60);
    });
}

}  // namespace
}  // namespace display_testing

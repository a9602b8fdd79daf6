// Scale and rotation under slash syntax: read and written on the node's
// matrix (16.16 for older code over fixed-point content, float otherwise),
// lengths within 16 units left alone, the largest scale capped.
#include <gtest/gtest.h>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "legacy/DisplayPropertyIndex.h"
#include "player/ActionContext.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using SlashSyntaxTransformTest = NativeTest;

ScriptThread* slashTestClip(CorePlayer& player) {
    ScriptPlayer* root = player.rootPlayer();
    SObject* node = SObject::create(player.gc());
    node->setCharacter(SCharacter::create(root, 1, SCharacter::kSprite, 39));
    root->rootNode()->addChild(node);
    ScriptThread* timeline = ScriptThread::create(&player, root);
    timeline->setRootNode(node);
    node->setThread(timeline);
    return timeline;
}

double slashRead(CorePlayer& player, ScriptThread* clip, int32_t index) {
    ScriptAtom value;
    EXPECT_TRUE(player.getClipProperty(clip, index, &value));
    return player.atomToNumber(value, 1);
}

TEST_F(SlashSyntaxTransformTest, FixedFormWorksOnTheSixteenSixteenMatrix) {
    withNatives(6, [](CorePlayer& player) {
        ScriptThread* clip = slashTestClip(player);
        SObject* node = clip->rootNode();
        ActionContext context;
        context.swfVersion = 6;
        context.slashSyntax = 1;
        player.pushActionContext(&context);
        EXPECT_EQ(slashRead(player, clip, kPropertyXScale), 100);

        player.setClipPropertyValue(clip, kPropertyRotation, numberOf(player, 90));
        ASSERT_FALSE(node->matrix().isFloat);
        EXPECT_NEAR(node->matrix().a.fixed, 0, 2);
        EXPECT_NEAR(node->matrix().b.fixed, 65536, 2);
        EXPECT_NEAR(node->matrix().c.fixed, -65536, 2);
        EXPECT_NEAR(slashRead(player, clip, kPropertyRotation), 90, 0.01);

        // The x axis shrinks along its angle; a change within 16 units of
        // the length is none.
        player.setClipPropertyValue(clip, kPropertyXScale, numberOf(player, 50));
        EXPECT_NEAR(node->matrix().b.fixed, 32768, 2);
        EXPECT_NEAR(slashRead(player, clip, kPropertyXScale), 50, 0.01);
        const MATRIX before = node->matrix();
        player.setClipPropertyValue(clip, kPropertyXScale, numberOf(player, 50.01));
        EXPECT_EQ(node->matrix().b.fixed, before.b.fixed);

        MATRIX huge = node->matrix();
        huge.a.fixed = 0x7FFFFFFF;
        huge.b.fixed = 0;
        node->setMatrix(huge);
        EXPECT_EQ(slashRead(player, clip, kPropertyXScale), 32767.999267578125);
        player.popActionContext(&context);
    });
}

TEST_F(SlashSyntaxTransformTest, FloatFormAndTheCachedValuesOutsideSlashSyntax) {
    withNatives(8, [](CorePlayer& player) {
        ScriptThread* clip = slashTestClip(player);
        SObject* node = clip->rootNode();
        ActionContext context;
        context.swfVersion = 8;
        context.slashSyntax = 1;
        player.pushActionContext(&context);
        player.setClipPropertyValue(clip, kPropertyRotation, numberOf(player, 30));
        ASSERT_TRUE(node->matrix().isFloat);
        EXPECT_NEAR(node->matrix().a.real, 0.8660254, 1e-4);
        EXPECT_NEAR(slashRead(player, clip, kPropertyRotation), 30, 0.01);
        player.popActionContext(&context);

        // Dot syntax keeps to the cached values, untouched by the matrix.
        EXPECT_EQ(slashRead(player, clip, kPropertyRotation), 0);
        player.setClipPropertyValue(clip, kPropertyRotation, numberOf(player, 270));
        EXPECT_EQ(slashRead(player, clip, kPropertyRotation), -90);
    });
}

}  // namespace
}  // namespace natives_testing

// Whether a GPU backing may composite the display tree: every node keeps
// the answer in its auxiliary flag; anything the backing cannot take (an
// erase group, a clip layer) sends the nodes above it to software, and an
// invisible subtree never does.
#include <gtest/gtest.h>

#include "display/SObjectAuxiliaryData.h"
#include "render/software/ColorTransform.h"
#include "tests/display/support/DisplayTreeFixture.h"
#include "tests/display/support/TileScene.h"
#include "tests/render/software/support/TestBacking.h"

namespace {

using display_testing::DisplayTreeTest;
using display_testing::SceneContent;
using SObjectBackingTest = DisplayTreeTest;

bool composable(const SObject* node) {
    return (node->aux().optionBits & SObjectAuxiliaryData::kComposableByBacking) != 0;
}

// root > holder > { inner > shape, other }
struct BackingTree {
    BackingTree(CorePlayer& player, DisplayList& list) : content(player, 10) {
        holder = content.place(list, list.root(), content.sprite(990), 1);
        inner = content.place(list, holder, content.sprite(991), 1);
        shape = content.place(list, inner, content.rect(992, 0, 0, 200, 200, 0xFF102030), 1);
        other = content.place(list, holder, content.rect(993, 0, 0, 200, 200, 0xFF302010), 2);
    }
    bool ask(DisplayList& list, bool& group) { return list.root()->markBackingComposable(group, backing, {}); }

    SceneContent content;
    TestBacking backing;
    SObject *holder, *inner, *shape, *other;
};

TEST_F(SObjectBackingTest, AnEraseNodeIsPaintedInSoftwareWithEveryNodeAboveIt) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        BackingTree tree(player, list);
        bool group = true;
        EXPECT_TRUE(tree.ask(list, group));
        EXPECT_FALSE(group);
        for (SObject* node : {list.root(), tree.holder, tree.inner, tree.shape, tree.other})
            EXPECT_TRUE(composable(node));
        tree.shape->setBlendMode(12);
        EXPECT_FALSE(tree.ask(list, group));
        for (SObject* node : {list.root(), tree.holder, tree.inner, tree.shape})
            EXPECT_FALSE(composable(node));
        EXPECT_TRUE(composable(tree.other));  // a sibling still asked, and accepted
    });
}

TEST_F(SObjectBackingTest, AnInvisibleSubtreeNeverBlocksAndAClipLayerForcesSoftware) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        BackingTree tree(player, list);
        tree.shape->setBlendMode(12);
        tree.inner->setFlag(SObject::kVisible, false);
        bool group = false;
        EXPECT_TRUE(tree.ask(list, group));
        tree.other->setClipDepth(5);
        EXPECT_FALSE(tree.ask(list, group));
        EXPECT_FALSE(composable(tree.other));
        EXPECT_FALSE(composable(list.root()));
    });
}

TEST_F(SObjectBackingTest, ALayerGroupSaysSoAndARefusedChildSendsItToSoftware) {
    withDisplayList([](CTPlayer& player, DisplayList& list) {
        BackingTree tree(player, list);
        tree.holder->setBlendMode(2);
        bool group = false;
        EXPECT_TRUE(tree.holder->markBackingComposable(group, tree.backing, {}));
        EXPECT_TRUE(group);
        tree.backing.refused = tree.other;
        EXPECT_FALSE(tree.holder->markBackingComposable(group, tree.backing, {}));
        EXPECT_FALSE(composable(tree.holder));
        EXPECT_TRUE(composable(tree.inner));
    });
}

}  // namespace

#include "display/SObject.h"

#include <gtest/gtest.h>

#include "display/SObjectAuxiliaryData.h"
#include "render/software/RasterTarget.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using SObjectTest = DisplayTreeTest;

TEST_F(SObjectTest, ANodeSharesTheDefaultRecordUntilARealChange) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* node = SObject::create(player.gc());
        EXPECT_FALSE(node->hasOwnAuxiliaryData());
        EXPECT_EQ(node->aux().blendMode, 1);
        EXPECT_EQ(node->aux().tabIndex, -1);
        EXPECT_TRUE(node->aux().scale9Grid.isEmpty());
        EXPECT_FALSE(node->aux().colorTransform.hasTerms());
        EXPECT_EQ(node->maskPartner(), nullptr);
        EXPECT_EQ(node->focusRect(), -1);
        node->setBlendMode(1);
        node->clearTabIndex();
        node->setScale9Grid(SRECT::empty());
        node->setColorTransform(ColorTransform());
        node->setFocusRect(-1);
        EXPECT_FALSE(node->hasOwnAuxiliaryData()) << "setting current values allocates nothing";
        EXPECT_FALSE(node->setMask(node));
        EXPECT_FALSE(node->hasOwnAuxiliaryData());
        node->setFocusRect(1);
        EXPECT_TRUE(node->hasOwnAuxiliaryData());
        EXPECT_EQ(node->focusRect(), 1);
        EXPECT_EQ(SObjectAuxiliaryData::defaults().optionBits, 2) << "the shared record stays";
    });
}

TEST_F(SObjectTest, MasksLinkBothWaysAndUnlinkTogether) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* node = SObject::create(player.gc());
        SObject* mask = SObject::create(player.gc());
        SObject* other = SObject::create(player.gc());
        EXPECT_TRUE(node->setMask(mask));
        EXPECT_EQ(node->maskPartner(), mask);
        EXPECT_EQ(mask->maskPartner(), node);
        EXPECT_TRUE(mask->hasFlag(SObject::kIsMask));
        EXPECT_TRUE(other->setMask(mask));  // the mask leaves its old partner
        EXPECT_EQ(node->maskPartner(), nullptr);
        mask->destroy();
        EXPECT_EQ(other->maskPartner(), nullptr);
    });
}

struct SObjectMatrixCase {
    int version;
    float a, b, c, d;
    double xScale, yScale, rotation;
};

TEST_F(SObjectTest, SettingTheMatrixDerivesScalesFromVersion9On) {
    const SObjectMatrixCase cases[] = {
        {9, 2, 0, 0, 1, 200, 100, 0},
        {9, 1, 0, 0, 3, 100, 300, 0},
        {9, 0, 1, 1, 0, 100, -100, 90},  // mirrored
        {9, 0, 1, -1, 0, 100, 100, 90},
        {8, 2, 0, 0, 1, 100, 100, 0},  // older content keeps the placement values
    };
    withDisplayList([&](CTPlayer& player, DisplayList&) {
        for (const SObjectMatrixCase& c : cases) {
            SObject* node = SObject::create(player.gc());
            node->setThread(contentOfVersion(player, c.version, true));
            MATRIX m;
            m.setIdentity(MatrixForm::Float);
            m.setA(c.a);
            m.setB(c.b);
            m.setC(c.c);
            m.setD(c.d);
            node->setMatrix(m);
            EXPECT_DOUBLE_EQ(node->xScale(), c.xScale) << c.version << " a=" << c.a;
            EXPECT_DOUBLE_EQ(node->yScale(), c.yScale) << c.version << " d=" << c.d;
            EXPECT_NEAR(node->rotation(), c.rotation, 1e-9);
        }
    });
}

TEST_F(SObjectTest, VersionOwnerAndScriptVersionMark) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* node = SObject::create(player.gc());
        EXPECT_EQ(node->swfVersion(), 23);
        node->setThread(contentOfVersion(player, 10, true));
        EXPECT_EQ(node->swfVersion(), 10);
        EXPECT_TRUE(node->hasFlag(SObject::kScriptVersion3));
        node->setThread(contentOfVersion(player, 6, false));
        EXPECT_FALSE(node->hasFlag(SObject::kScriptVersion3));
    });
}

TEST_F(SObjectTest, DirtyNodesMarkTheirAncestorsUpToAMarkedOne) {
    withDisplayList([](CTPlayer& player, DisplayList&) {
        SObject* nodes[4];
        for (SObject*& node : nodes)
            node = SObject::create(player.gc());
        for (int i = 1; i < 4; i++)
            nodes[i - 1]->addChild(nodes[i]);
        EXPECT_EQ(nodes[3]->setDirty(SObject::kNeedsRedraw) & SObject::kNeedsRedraw, SObject::kNeedsRedraw);
        EXPECT_FALSE(nodes[3]->hasFlag(SObject::kDescendantChanged)) << "never on the node itself";
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(nodes[i]->hasFlag(SObject::kDescendantChanged)) << i;
        nodes[0]->setFlag(SObject::kDescendantChanged, false);
        nodes[3]->invalidateAncestors();  // stops at the marked parent
        EXPECT_FALSE(nodes[0]->hasFlag(SObject::kDescendantChanged));
    });
}

}  // namespace
}  // namespace display_testing

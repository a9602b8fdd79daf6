#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/ScriptThread.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using DisplayListDepthsTest = DisplayTreeTest;

std::string swapTestDepths(const SObject* parent) {
    std::string out;
    for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling())
        out += (out.empty() ? "" : " ") + std::to_string(child->depth()) + std::string(child->name());
    return out;
}

struct SwapDepthsCase {
    int32_t a, b;
    const char* after;
    const char* scriptControlled;  // names of the nodes the swap took over
};

// Children a, b, c, d at depths 1, 2, 4, 6 of one parent.
TEST_F(DisplayListDepthsTest, SwapDepthsExchangesOccupiedDepthsOrMovesToAFreeOne) {
    const SwapDepthsCase cases[] = {
        {1, 2, "1b 2a 4c 6d", "ab"},  // neighbours, first before second
        {2, 1, "1b 2a 4c 6d", "ab"},  // neighbours, second before first
        {1, 6, "1d 2b 4c 6a", "ad"},
        {4, 3, "1a 2b 3c 6d", "c"},  // only the first depth is taken
        {2, 9, "1a 4c 6d 9b", "b"},
        {3, 4, "1a 2b 4c 6d", ""},  // the first depth is free: nothing
        {4, 4, "1a 2b 4c 6d", ""},
    };
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        SCharacter* shape = SCharacter::create(contentOfVersion(player, 8, false), 1, SCharacter::kShape, 2);
        for (const SwapDepthsCase& c : cases) {
            SObject* parent = SObject::create(player.gc());
            const char* names[] = {"a", "b", "c", "d"};
            const int32_t depths[] = {1, 2, 4, 6};
            for (int i = 0; i < 4; i++)
                list.placeObject(parent, placeOf(shape, depths[i], names[i]));
            DisplayList::swapDepths(parent, c.a, parent, c.b);
            EXPECT_EQ(swapTestDepths(parent), c.after) << c.a << " and " << c.b;
            std::string controlled;
            for (const SObject* child = parent->firstChild(); child != nullptr; child = child->nextSibling()) {
                if (child->hasFlag(SObject::kScriptControlled | SObject::kDepthChangedByScript))
                    controlled += child->name();
            }
            std::sort(controlled.begin(), controlled.end());
            EXPECT_EQ(controlled, c.scriptControlled) << c.a << " and " << c.b;
        }
    });
}

TEST_F(DisplayListDepthsTest, SwapDepthsAcrossParentsMovesNodesAndTheirTimelinesDepth) {
    withDisplayList([&](CTPlayer& player, DisplayList& list) {
        ScriptPlayer* content = contentOfVersion(player, 8, false);
        SCharacter* sprite = SCharacter::create(content, 1, SCharacter::kSprite, 39);
        SCharacter* shape = SCharacter::create(content, 2, SCharacter::kShape, 2);
        SObject* left = list.placeObject(list.root(), placeOf(sprite, 1, "left"));
        SObject* right = list.placeObject(list.root(), placeOf(sprite, 2, "right"));
        SObject* moving = list.placeObject(left, placeOf(sprite, 3, "m"));
        list.placeObject(left, placeOf(shape, 5, "s"));
        list.placeObject(right, placeOf(shape, 3, "t"));
        list.placeObject(right, placeOf(shape, 8, "u"));
        // The sprite displays a timeline of its own.
        ScriptThread* timeline = ScriptThread::create(&player, content);
        timeline->setRootNode(moving);
        timeline->setDepth(3);
        moving->setThread(timeline);

        DisplayList::swapDepths(left, 3, right, 8);
        EXPECT_EQ(swapTestDepths(left), "3u 5s");
        EXPECT_EQ(swapTestDepths(right), "3t 8m");
        EXPECT_EQ(moving->parent(), right);
        EXPECT_EQ(moving->thread()->depth(), 8);
        EXPECT_TRUE(left->hasFlag(SObject::kChildIndexStale));

        DisplayList::swapDepths(right, 8, left, 4);
        EXPECT_EQ(swapTestDepths(left), "3u 4m 5s");
        EXPECT_EQ(swapTestDepths(right), "3t");
        EXPECT_EQ(moving->thread()->depth(), 4);
        DisplayList::swapDepths(nullptr, 4, left, 5);
        EXPECT_EQ(swapTestDepths(left), "3u 4m 5s");
    });
}

}  // namespace
}  // namespace display_testing

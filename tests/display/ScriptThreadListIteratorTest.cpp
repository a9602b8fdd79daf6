// Walks over a player's stages: a change of the list ends the registered
// walks (never an unregistered one), walks end in any order, and a walk
// forgotten by clearAll unregisters harmlessly.
#include "display/ScriptThreadListIterator.h"

#include <gtest/gtest.h>

#include "display/DisplayList.h"
#include "display/DisplayListManager.h"
#include "player/CorePlayer.h"
#include "tests/display/support/DisplayTreeFixture.h"

namespace display_testing {
namespace {

using ScriptThreadListIteratorTest = DisplayTreeTest;

TEST_F(ScriptThreadListIteratorTest, AChangeOfTheStagesEndsRegisteredWalksOnly) {
    withDisplayList([&](CTPlayer& player, DisplayList& main) {
        DisplayListManager& stages = player.displayLists();
        DisplayList* second = DisplayList::create(&player);
        stages.add(second);
        ScriptThreadListIterator registered(stages, true), plain(stages, false);
        EXPECT_EQ(registered.next(), &main);
        EXPECT_EQ(plain.next(), &main);
        DisplayList* third = DisplayList::create(&player);
        stages.add(third);  // as a step that opens a window
        EXPECT_EQ(registered.next(), nullptr);
        EXPECT_EQ(plain.next(), second);
        registered.reset();
        EXPECT_EQ(registered.next(), &main);
        stages.remove(nullptr);  // not listed: nothing changes
        EXPECT_EQ(registered.next(), second);
        stages.remove(second);
        EXPECT_EQ(registered.next(), nullptr);
        EXPECT_EQ(plain.next(), nullptr) << "an unregistered walk goes on by position";
        stages.remove(third);
    });
}

TEST_F(ScriptThreadListIteratorTest, NestedWalksEndInAnyOrder) {
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
    withDisplayList([&](CTPlayer& player, DisplayList&) {
        DisplayListManager& stages = player.displayLists();
        DisplayList* extra = DisplayList::create(&player);
        for (const auto& order : orders) {
            ScriptThreadListIterator* walks[3] = {new ScriptThreadListIterator(stages, true),
                                                  new ScriptThreadListIterator(stages, true),
                                                  new ScriptThreadListIterator(stages, true)};
            delete walks[order[0]];
            walks[order[0]] = nullptr;
            stages.add(extra);  // ends the two still registered
            for (ScriptThreadListIterator* walk : walks) {
                if (walk != nullptr) {
                    EXPECT_EQ(walk->next(), nullptr);
                }
            }
            delete walks[order[1]];
            delete walks[order[2]];
            stages.remove(extra);
            ScriptThreadListIterator after(stages, true);
            stages.add(extra);
            EXPECT_EQ(after.next(), nullptr) << "the chain is whole after every order";
            stages.remove(extra);
        }
    });
}

TEST_F(ScriptThreadListIteratorTest, AWalkForgottenByClearAllIsNoLongerEnded) {
    withDisplayList([&](CTPlayer& player, DisplayList& main) {
        DisplayListManager& stages = player.displayLists();
        DisplayList* extra = DisplayList::create(&player);
        ScriptThreadListIterator first(stages, true);
        {
            ScriptThreadListIterator second(stages, true);
            ScriptThreadListIterator::clearAll(stages);
        }  // unregisters from the emptied chain: nothing to do
        stages.add(extra);
        EXPECT_EQ(first.next(), &main);
        EXPECT_EQ(first.next(), extra);
        stages.remove(extra);
    });
}

}  // namespace
}  // namespace display_testing

// Scaffolding for tests of the player object: a fresh page heap, platform
// globals, and a headless platform player made inside an entry frame with
// its collector entered, closed (deleted) when the test body ends.
#pragma once

#include <gtest/gtest.h>

#include "memory/GC.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ioskit/VirtualClock.h"
#include "tests/memory/GCTestSupport.h"

namespace player_testing {

class PlayerTest : public TXgc::testing::GCTest {
protected:
    // Runs body(player, gc) with a new player; false when the work was
    // aborted.
    template <class Body>
    bool withPlayer(Body&& body) {
        return TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            CTPlayer* player = new CTPlayer(&globals, &gc);
            body(*player, gc);
            player->closeGuarded();
        });
    }

    CTGlobals globals;
};

// The same on the virtual clock, which stands still unless the test moves
// it; the player's clock reads 0 when the test starts.
class PlayerOnClockTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_previousClock = ioskit::installClock(&clock);
    }
    void TearDown() override {
        ioskit::installClock(m_previousClock);
        PlayerTest::TearDown();
    }

    ioskit::VirtualClock clock{getStartupTimestamp()};

private:
    ioskit::Clock* m_previousClock = nullptr;
};

}  // namespace player_testing

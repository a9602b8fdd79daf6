// A stopped script and its debugger's agent on two threads: every command
// sent once the halt holds ends that halt with its value, however soon it
// is sent, and a stop asked for from another thread is seen once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "player/debugger/DebuggerHaltThread.h"
#include "player/debugger/DebuggerStopChannel.h"

namespace {

using Command = DebuggerStopChannel::Command;

class HaltedFlag final : public DebuggerHaltParty {
public:
    void setHalted(bool halted) override { this->halted.store(halted); }
    void completeDebuggerResume() override { resumes.fetch_add(1); }
    std::atomic<bool> halted{false};
    std::atomic<int> resumes{0};
};

TEST(DebuggerStopChannelTest, EachCommandSentFromAnotherThreadEndsItsHalt) {
    HaltedFlag player;
    DebuggerHaltThread halt(&player);
    halt.start();
    DebuggerStopChannel channel(&halt);
    const Command cycle[] = {Command::kStepInto, Command::kStepOver, Command::kStepOut, Command::kRestoreStepping,
                             Command::kContinue};
    std::vector<Command> received;
    std::thread agent;
    for (int round = 0; round < 100; round++) {
        const Command sent = cycle[round % 5];
        received.push_back(channel.waitForCommand([&] {
            EXPECT_TRUE(player.halted.load());
            if (agent.joinable())
                agent.join();
            // At once, with no pause: the wake must not be taken for one
            // with nobody halted.
            agent = std::thread([&channel, sent] { channel.send(sent); });
        }));
        EXPECT_FALSE(player.halted.load());
        EXPECT_EQ(received.back(), sent) << "round " << round;
    }
    agent.join();
    // A resume of the player's own goes through the halt thread too.
    halt.requestResume(1);
    EXPECT_EQ(player.resumes.load(), 1);
}

TEST(DebuggerStopChannelTest, AWakeOfThePlayersOwnLetsTheScriptRunOn) {
    HaltedFlag player;
    DebuggerHaltThread halt(&player);
    halt.start();
    DebuggerStopChannel channel(&halt);
    std::thread playerResume;
    const Command command = channel.waitForCommand([&] { playerResume = std::thread([&halt] { halt.requestWake(0); }); });
    playerResume.join();
    EXPECT_EQ(command, Command::kContinue);
}

TEST(DebuggerStopChannelTest, AStopAskedForFromAnotherThreadIsTakenOnce) {
    HaltedFlag player;
    DebuggerHaltThread halt(&player);
    DebuggerStopChannel channel(&halt);
    std::thread asker([&channel] { channel.requestSuspend(); });
    asker.join();
    EXPECT_TRUE(channel.takeSuspendRequest());
    EXPECT_FALSE(channel.takeSuspendRequest());
    // Without the halt thread (the debugger not enabled) a stop passes.
    bool told = false;
    EXPECT_EQ(channel.waitForCommand([&] { told = true; }), Command::kContinue);
    EXPECT_FALSE(told);
}

}  // namespace

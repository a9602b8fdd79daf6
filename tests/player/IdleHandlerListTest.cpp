// The player's idle handler list: every idle pass runs each handler in
// order, unlocked, with the handler and its thread recorded; bit 0 of any
// answer asks for another pass; handlers may leave from their own step;
// display-context loss and return reach every handler.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/stream/connection/IdleHandlerList.h"
#include "tests/player/PlayerTestSupport.h"

namespace idle_handler_list_test {

class RecordingHandler final : public IdleHandler {
public:
    RecordingHandler(const char* name, IdleHandlerList& list, std::vector<std::string>& log)
        : m_name(name), m_list(list), m_log(log) {}
    uint32_t idleStep() override {
        m_log.push_back(m_name + (m_list.isRunningOnThisThread(this) ? " step" : " step (not current)"));
        if (leaveOnStep)
            m_list.remove(this);
        return answer;
    }
    void onContextLost() override { m_log.push_back(m_name + " lost"); }
    void onContextRestored() override { m_log.push_back(m_name + " restored"); }

    uint32_t answer = 0;
    bool leaveOnStep = false;

private:
    std::string m_name;
    IdleHandlerList& m_list;
    std::vector<std::string>& m_log;
};

TEST(IdleHandlerList, HandlersRunInOrderAndAnyBitZeroAsksForAnotherPass) {
    IdleHandlerList list;
    std::vector<std::string> log;
    RecordingHandler a("a", list, log), b("b", list, log), c("c", list, log);
    list.add(&a);
    list.add(&b);
    list.add(&c);
    // Bit 1 alone asks for nothing; a handler leaving mid-pass skips none.
    a.answer = 2;
    a.leaveOnStep = true;
    EXPECT_EQ(list.runIdle(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a step", "b step", "c step"}));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_FALSE(list.isRunningOnThisThread(&b)) << "nothing runs between passes";

    log.clear();
    c.answer = 3;
    EXPECT_EQ(list.runIdle(), 1);
    list.contextLost();
    list.contextRestored();
    EXPECT_EQ(log, (std::vector<std::string>{"b step", "c step", "b lost", "c lost", "b restored", "c restored"}));
}

class IdleHandlerPlayerTest : public player_testing::PlayerTest {};

TEST_F(IdleHandlerPlayerTest, ThePlayersIdlePassRunsTheList) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        std::vector<std::string> log;
        RecordingHandler handler("h", player.idleHandlers(), log);
        player.idleHandlers().add(&handler);
        player.idle(0);
        player.idle(0);
        player.idleHandlers().remove(&handler);
        player.idle(0);
        EXPECT_EQ(log, (std::vector<std::string>{"h step", "h step"}));
    }));
}

}  // namespace idle_handler_list_test

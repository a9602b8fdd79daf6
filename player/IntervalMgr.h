// IntervalMgr: the player's table of running timers, fired from the frame
// step: the main pass once per frame advance, the fast pass in every idle
// step. The player makes one and deletes it when it stops.
#pragma once

class CorePlayer;

class IntervalMgr {
public:
    explicit IntervalMgr(CorePlayer* player) : m_player(player) {}
    IntervalMgr(const IntervalMgr&) = delete;
    IntervalMgr& operator=(const IntervalMgr&) = delete;

    // The main pass, called by the frame advance.
    void runTimers();
    // The fast pass, called by every idle step.
    void runFastTimers();

    CorePlayer* player() const { return m_player; }

private:
    CorePlayer* const m_player;
};

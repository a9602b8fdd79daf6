// CTPlayerTimerGlue: the small platform object through which the shell
// drives the player's frame step. The player makes it in its constructor
// and holds it for its life. Its frame tick is what the display link's
// onDisplayTimer sends while the player plays; its own timers (a frame
// timer and a 10 ms network timer) run on the main run loop between their
// start and stop calls. killTimers is one-way: afterwards both ticks do
// nothing, even when a timer or the display link still fires.
//
// Every tick enters the player through its entry guard; a tick that the
// guard refuses (the player closed instead, or the heap aborting) touches
// nothing, not even the glue, which a close may have deleted with its
// player.
#pragma once

#include <cstdint>
#include <memory>

class CTPlayer;

namespace ioskit {
class Timer;
}

class CTPlayerTimerGlue {
public:
    explicit CTPlayerTimerGlue(CTPlayer* player) : m_player(player) {}
    // Stops both timers.
    ~CTPlayerTimerGlue();
    CTPlayerTimerGlue(const CTPlayerTimerGlue&) = delete;
    CTPlayerTimerGlue& operator=(const CTPlayerTimerGlue&) = delete;

    // A repeating 10 ms timer of network ticks, in place of the running one.
    bool startNetworkTimer();
    void stopNetworkTimer();
    // A repeating frame-tick timer of the period, in place of the running
    // one.
    bool startPlayTimerWithMilliseconds(int32_t milliseconds);
    void stopPlayTimer();
    void killTimers();

    // One frame step of the player, with its interval statistics.
    void doPlay();
    // The network tick: the player's sockets do their main-thread work.
    void doNetwork();

    bool didKillTimers() const { return m_didKillTimers; }
    bool isNetworkTimerRunning() const { return m_doNetworkTimer != nullptr; }
    bool isPlayTimerRunning() const { return m_doPlayTimer != nullptr; }
    // The interval statistics: the ticks that had a previous stamp and the
    // sum of their intervals.
    int32_t doPlayInvocations() const { return m_doPlayInvocations; }
    double doPlayIntervalSum() const { return m_doPlayIntervalSum; }
    int32_t lastDoPlayTimerStamp() const { return m_lastDoPlayTimerStamp; }

private:
    CTPlayer* const m_player;
    std::shared_ptr<ioskit::Timer> m_doPlayTimer;
    std::shared_ptr<ioskit::Timer> m_doNetworkTimer;
    int32_t m_lastDoPlayTimerStamp = 0;
    int32_t m_doPlayInvocations = 0;
    double m_doPlayIntervalSum = 0;
    bool m_didKillTimers = false;
};

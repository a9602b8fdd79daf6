#include "platform/ios/player/CTPlayerTimerGlue.h"

#include "media/audio/AudioQueueSoundDevice.h"
#include "net/socket/SocketConnection.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Timer.h"
#include "player/PlayerEntryGuard.h"

namespace {

constexpr double kNetworkTickSeconds = 0.01;

void invalidate(std::shared_ptr<ioskit::Timer>& timer) {
    if (timer != nullptr)
        timer->invalidate();
    timer.reset();
}

// Both timers step the output device while its queue's last open failed
// (the globals' mixer is always that device).
void stepSoundDevice(CTPlayer* player) {
    auto* device = static_cast<AudioQueueSoundDevice*>(player->globals()->soundMixIfMade());
    if (device != nullptr && device->failedOpenStatus() != 0)
        device->timerStep();
}

}  // namespace

CTPlayerTimerGlue::~CTPlayerTimerGlue() {
    stopPlayTimer();
    stopNetworkTimer();
}

bool CTPlayerTimerGlue::startNetworkTimer() {
    // The timer it replaces would otherwise tick on beside it.
    invalidate(m_doNetworkTimer);
    m_doNetworkTimer = ioskit::Timer::scheduled(kNetworkTickSeconds, true, [this] { doNetwork(); });
    return true;
}

void CTPlayerTimerGlue::stopNetworkTimer() {
    invalidate(m_doNetworkTimer);
}

bool CTPlayerTimerGlue::startPlayTimerWithMilliseconds(int32_t milliseconds) {
    invalidate(m_doPlayTimer);
    m_doPlayTimer = ioskit::Timer::scheduled(milliseconds / 1000.0, true, [this] { doPlay(); });
    return true;
}

void CTPlayerTimerGlue::stopPlayTimer() {
    invalidate(m_doPlayTimer);
}

void CTPlayerTimerGlue::killTimers() {
    m_didKillTimers = true;
    stopNetworkTimer();
    stopPlayTimer();
}

void CTPlayerTimerGlue::doPlay() {
    if (m_didKillTimers)
        return;
    CTPlayer* player = m_player;
    PlayerEntryGuard guard(player);
    // A refused entry may have deleted the player, and this glue with it.
    if (!guard.isOpen())
        return;
    guard.run([this, player] {
        const int32_t now = player->getTimeMs();
        const int32_t previous = m_lastDoPlayTimerStamp;
        stepSoundDevice(player);
        // Sockets are served by the frame tick too, so data arrives with
        // the frame even when the network timer lags.
        pollSocketConnections(player);
        player->doPlay(1);
        player->tellStageViewLoaded();
        if (previous != 0) {
            m_doPlayIntervalSum += double(now - previous);
            m_doPlayInvocations++;
        }
        m_lastDoPlayTimerStamp = now;
    });
}

void CTPlayerTimerGlue::doNetwork() {
    if (m_doNetworkTimer == nullptr || m_didKillTimers)
        return;
    PlayerEntryGuard guard(m_player);
    if (!guard.isOpen())
        return;
    guard.run([this] {
        pollSocketConnections(m_player);
        stepSoundDevice(m_player);
    });
}

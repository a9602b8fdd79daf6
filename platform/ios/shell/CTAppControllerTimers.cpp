// The delegate's player timer and redraw timer, and the drain of the
// player's messages that other threads wake.
#include <cmath>

#include "display/DisplayList.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/Timer.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"

namespace {

// The fraction of a drain's budget per frame period (about three periods).
constexpr double kDrainPeriodsDivisor = 0.33;

}  // namespace

int32_t CTAppController::drainBudgetMilliseconds(double framePeriodMilliseconds) {
    return int32_t(framePeriodMilliseconds / kDrainPeriodsDivisor);
}

void CTAppController::startPlayerTimer(uint32_t milliseconds) {
    // A timer replaced while running would step the player twice as often.
    stopPlayerTimer();
    m_playerTimer = ioskit::Timer::scheduled(milliseconds / 1000.0, true, [this] { playerTimerAction(); });
}

void CTAppController::stopPlayerTimer() {
    if (m_playerTimer == nullptr)
        return;
    m_playerTimer->invalidate();
    m_playerTimer.reset();
}

void CTAppController::playerTimerAction() {
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    if (player == nullptr)
        return;
    // Sockets come with the networking layer, and the sound output is fed
    // from its own thread: a step is the frame step and the drain.
    PlayerEntryGuard guard(player);
    guard.run([&] {
        player->doPlay(1);
        player->processASyncMessages(drainBudgetMilliseconds(player->framePeriodMs()));
    });
}

void CTAppController::startRedrawTimer(uint32_t milliseconds) {
    stopRedrawTimer();
    m_redrawTimer = ioskit::Timer::scheduled(milliseconds / 1000.0, false, [this] { redrawTimerAction(); });
}

void CTAppController::stopRedrawTimer() {
    if (m_redrawTimer == nullptr)
        return;
    m_redrawTimer->invalidate();
    m_redrawTimer.reset();
}

void CTAppController::redrawTimerAction() {
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    if (player == nullptr)
        return;
    PlayerEntryGuard guard(player);
    guard.run([&] {
        if (DisplayList* displayList = player->displayList())
            displayList->invalidateAll();
    });
}

void CTAppController::notifyASyncMessages() {
    if (m_asyncNotificationPending.exchange(true))
        return;
    ioskit::performOnMainThread([this] { processASyncMessages(); });
}

void CTAppController::processASyncMessages() {
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    // Only the heap's entry frame: the player's drain enters the player for
    // each message itself. After an out-of-memory abort the frame is
    // refused and the flag stays set: no drain is scheduled again.
    TXgc::runInHeapEntryFrame([&] {
        if (player != nullptr)
            player->processASyncMessages(drainBudgetMilliseconds(player->framePeriodMs()));
        m_asyncNotificationPending.store(false);
    });
}

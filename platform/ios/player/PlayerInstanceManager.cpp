#include "platform/ios/player/PlayerInstanceManager.h"

#include "display/DisplayList.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"
#include "settings/PlayerLog.h"

namespace {

bool hasBit(CorePlayer* player, uint32_t bit) {
    return (player->platformState() & bit) != 0;
}

void setBit(CorePlayer* player, uint32_t bit, bool on) {
    const uint32_t state = player->platformState();
    player->setPlatformState(on ? state | bit : state & ~bit);
}

}  // namespace

void PlayerInstanceManager::pauseWhenIdle(CorePlayer* player) {
    if (player->isPaused())
        return;
    const bool forced =
        hasBit(player, CorePlayer::kStateForcedPause) || hasBit(player, CorePlayer::kStateBackground);
    // No video plays here: a player off the screen waits only for its sound.
    if (forced || (hasBit(player, CorePlayer::kStateOffscreen) && !player->soundState().isActive()))
        player->pause();
}

void PlayerInstanceManager::resumeWhenAllowed(CorePlayer* player) {
    if (hasBit(player, CorePlayer::kStateForcedPause) || hasBit(player, CorePlayer::kStateBackground))
        return;
    if (player->isPaused())
        player->resume();
}

void PlayerInstanceManager::dispatchThrottle(CorePlayer* player, const char* state, double frameRate) {
    if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore()))
        core->dispatchThrottle(core->internCString(state), frameRate);
}

void PlayerInstanceManager::onBackground(CorePlayer* player) {
    if (hasBit(player, CorePlayer::kStateBackground))
        return;
    playerLog(kLifeEventsLog, "Player in background [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateBackground, true);
    pauseWhenIdle(player);
}

void PlayerInstanceManager::onForeground(CorePlayer* player) {
    if (!hasBit(player, CorePlayer::kStateBackground))
        return;
    playerLog(kLifeEventsLog, "Player in foreground [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateBackground, false);
    resumeWhenAllowed(player);
}

void PlayerInstanceManager::onOffscreen(CorePlayer* player) {
    if (hasBit(player, CorePlayer::kStateOffscreen))
        return;
    playerLog(kLifeEventsLog, "Player offscreen [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateOffscreen, true);
    if (!player->soundState().isActive() || player->isHidden()) {
        player->setInvisibleThrottled(true);
        dispatchThrottle(player, "throttle", kThrottledFrameRate);
    }
}

void PlayerInstanceManager::onOnscreen(CorePlayer* player) {
    if (!hasBit(player, CorePlayer::kStateOffscreen))
        return;
    playerLog(kLifeEventsLog, "Player back onscreen [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateOffscreen, false);
    if (player->isInvisibleThrottled()) {
        player->setInvisibleThrottled(false);
        const double period = player->framePeriodMs();
        dispatchThrottle(player, "resume", period > 0 ? 1000.0 / period : 0);
    }
}

void PlayerInstanceManager::onForcedPause(CorePlayer* player) {
    DisplayList* list = player->displayList();
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view != nullptr && view->isFullScreen())
        view->setFullScreen(false, false);
    if (hasBit(player, CorePlayer::kStateForcedPause))
        return;
    playerLog(kLifeEventsLog, "Player forced to pause [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateForcedPause, true);
    pauseWhenIdle(player);
}

void PlayerInstanceManager::onForcedResume(CorePlayer* player) {
    if (!hasBit(player, CorePlayer::kStateForcedPause))
        return;
    playerLog(kLifeEventsLog, "Player forced to resume [%s]\n", player->movieFileName());
    setBit(player, CorePlayer::kStateForcedPause, false);
    resumeWhenAllowed(player);
}

void PlayerInstanceManager::onPause(CorePlayer* player) {
    if (player->isPaused())
        return;
    playerLog(kLifeEventsLog, "Player kEventPlayerPause event [%s]\n", player->movieFileName());
    player->pause();
}

void PlayerInstanceManager::onResume(CorePlayer* player) {
    if (!player->isPaused())
        return;
    playerLog(kLifeEventsLog, "Player kEventPlayerResume event [%s] non selective \n",
              player->movieFileName());
    resumeWhenAllowed(player);
}

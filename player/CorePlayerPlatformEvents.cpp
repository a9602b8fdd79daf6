// The platform's events to a player: hidden and shown, the screen's size,
// the player's own resume, and the listeners' background, screen, pause and
// resume notices.
#include <algorithm>

#include "content/ScriptPlayer.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "player/CorePlayer.h"
#include "settings/PlayerLog.h"

namespace {

// The legacy System.capabilities of the root movie's world takes the
// screen's size; nothing when the root has no security context or the
// objects are missing.
void setLegacyScreenResolution(CorePlayer* player, int32_t width, int32_t height) {
    ScriptPlayer* root = player->rootPlayer();
    SecurityContext* context = root != nullptr ? root->securityContext() : nullptr;
    if (context == nullptr)
        return;
    CurrentSecurityContextScope entered(player, context);
    ScriptObject* global = player->getGlobalObject(false);
    ScriptAtom system, capabilities;
    if (global == nullptr || player->getMemberByName(global, "System", &system, 0, nullptr) == 0 ||
        system.objectValue() == nullptr)
        return;
    if (player->getMemberByName(system.objectValue(), "capabilities", &capabilities, 0, nullptr) == 0 ||
        capabilities.objectValue() == nullptr)
        return;
    capabilities.objectValue()->setNumberMember("screenResolutionX", width);
    capabilities.objectValue()->setNumberMember("screenResolutionY", height);
}

}  // namespace

void CorePlayer::addEventListener(EventListener* listener) {
    if (std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) == m_eventListeners.end())
        m_eventListeners.push_back(listener);
}

void CorePlayer::removeEventListener(EventListener* listener) {
    std::erase(m_eventListeners, listener);
}

void CorePlayer::notifyPlatformEvent(int32_t code, const int32_t* data) {
    using Notice = void (EventListener::*)(CorePlayer*);
    Notice notice = nullptr;
    switch (code) {
        case kEventHidden:
            m_hidden = true;
            if ((m_throttleFlags & kThrottleWhileInactive) != 0)
                throttle();
            return;
        case kEventShown:
            m_hidden = false;
            return;
        case kEventBackground:
            notice = &EventListener::onBackground;
            break;
        case kEventForeground:
            notice = &EventListener::onForeground;
            break;
        case kEventOffscreen:
            notice = &EventListener::onOffscreen;
            break;
        case kEventOnscreen:
            notice = &EventListener::onOnscreen;
            break;
        case kEventScreenResolution:
            if (data != nullptr)
                setLegacyScreenResolution(this, data[0], data[1]);
            return;
        case kEventForcedPause:
            notice = &EventListener::onForcedPause;
            break;
        case kEventForcedResume:
            notice = &EventListener::onForcedResume;
            break;
        case kEventPause:
            notice = &EventListener::onPause;
            break;
        case kEventResume:
            if (data != nullptr) {
                notice = &EventListener::onResume;
                break;
            }
            if (m_paused) {
                playerLog(kLifeEventsLog, "Player kEventPlayerResume event [%s] non selective \r\n", movieFileName());
                resume();
            }
            return;
        default:
            return;
    }
    // A listener may remove itself while it hears the notice.
    const std::vector<EventListener*> listeners = m_eventListeners;
    for (EventListener* listener : listeners)
        (listener->*notice)(this);
}

void CorePlayer::notifyClickTag(const char* text) {
    // A copy of the list: a listener may remove itself.
    const std::vector<EventListener*> listeners = m_eventListeners;
    for (EventListener* listener : listeners)
        listener->onClickTag(this, text);
}

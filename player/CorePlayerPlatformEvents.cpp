// The platform's events to a player: hidden and shown, and the listeners'
// background, screen, pause and resume notices.
#include <algorithm>

#include "player/CorePlayer.h"

void CorePlayer::addEventListener(EventListener* listener) {
    if (std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) == m_eventListeners.end())
        m_eventListeners.push_back(listener);
}

void CorePlayer::removeEventListener(EventListener* listener) {
    std::erase(m_eventListeners, listener);
}

void CorePlayer::notifyPlatformEvent(int32_t code) {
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
            notice = &EventListener::onResume;
            break;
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

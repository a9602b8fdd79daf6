#include "platform/ios/player/CTViewInput.h"

#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/input/InputRecords.h"
#include "player/util/ZarvoKey.h"
#include "player/view/View.h"

namespace {

constexpr int32_t kTwipsPerPixel = 20;

}  // namespace

CTViewInput::CTViewInput(CorePlayer* player, DisplayList* list) : m_player(player), m_list(list) {}

void CTViewInput::setFullScreenClient(std::function<bool()> isFullScreen,
                                      std::function<void()> leaveFullScreen) {
    m_isFullScreen = std::move(isFullScreen);
    m_leaveFullScreen = std::move(leaveFullScreen);
}

bool CTViewInput::dropsInput() const {
    return m_player->isPaused() || m_player->isQuitRequested() || !m_player->isContentReady();
}

bool CTViewInput::handleMouseMove(int32_t x, int32_t y, bool force, bool) {
    if (dropsInput())
        return false;
    if (m_hasMousePoint && x == m_mouseX && y == m_mouseY && !force)
        return false;
    m_hasMousePoint = true;
    m_mouseX = x;
    m_mouseY = y;
    return m_player->dispatchMouse(m_list, CorePlayer::kMouseMove, x * kTwipsPerPixel, y * kTwipsPerPixel, 0);
}

bool CTViewInput::handleMouseDown(int32_t x, int32_t y, int32_t clickCount) {
    return dispatchGuardedMouse(CorePlayer::kMouseDown, x, y, clickCount, [] { return true; });
}

bool CTViewInput::handleMouseUp(int32_t x, int32_t y, int32_t clickCount) {
    // A release while nothing was pressed (the press was dropped) is no
    // release.
    return dispatchGuardedMouse(CorePlayer::kMouseUp, x, y, clickCount,
                                [&] { return (m_player->mouseButtonsDown() & 1) != 0; });
}

bool CTViewInput::handleDoubleClick(int32_t x, int32_t y, int32_t clickCount) {
    return dispatchGuardedMouse(CorePlayer::kMouseDoubleClick, x, y, clickCount,
                                [&] { return clickCount == 2; });
}

bool CTViewInput::dispatchGuardedMouse(int32_t kind, int32_t x, int32_t y, int32_t clickCount,
                                       const std::function<bool()>& allowed) {
    bool handled = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        if (dropsInput() || !allowed())
            return;
        // A locked mouse has no place: presses and releases come at (0, 0).
        coreplayer::View* view = m_list->view();
        const bool locked = kind != CorePlayer::kMouseDoubleClick && view != nullptr && view->isMouseLocked();
        const int32_t px = locked ? 0 : x * kTwipsPerPixel;
        const int32_t py = locked ? 0 : y * kTwipsPerPixel;
        handled = m_player->dispatchMouse(m_list, kind, px, py, clickCount);
    });
    return handled;
}

bool CTViewInput::handleTouch(const TouchEventData& data) {
    if (m_list->touchListenerCount() < 1 || (data.stage & 0x3f) == 0 || dropsInput())
        return false;
    TouchEventData twips = data;
    twips.x = data.x * kTwipsPerPixel;
    twips.y = data.y * kTwipsPerPixel;
    return m_player->dispatchTouch(m_list, twips);
}

bool CTViewInput::handleGesture(const GestureEventData& data) {
    if (m_list->gestureListenerCount() < 1 || dropsInput())
        return false;
    GestureEventData twips = data;
    twips.x = data.x * kTwipsPerPixel;
    twips.y = data.y * kTwipsPerPixel;
    return m_player->dispatchGesture(m_list, twips);
}

bool CTViewInput::dispatchKey(ZarvoKey& key, bool down, bool* defaultPrevented) {
    return m_player->dispatchKey(m_list, key, down, defaultPrevented);
}

bool CTViewInput::handleKeyDown(ZarvoKey& key, bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = true;
    if (dropsInput())
        return false;
    bool handled = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        m_keyDownCount++;
        m_lastCharCode = int32_t(CorePlayer::keyCharCode(key));
        handled = dispatchKey(key, true, defaultPrevented);
        // Buttons, the keyboard focus and the text field holding the caret
        // take the key once the content heard it.
        if (defaultPrevented == nullptr || !*defaultPrevented)
            handled = m_player->dispatchKeyPress(m_list, key) || handled;
    });
    return handled;
}

bool CTViewInput::handleKeyUp(ZarvoKey& key) {
    bool handled = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        if (m_keyDownCount == 0)
            return;
        m_keyDownCount--;
        if (dropsInput())
            return;
        handled = dispatchKey(key, false, nullptr);
    });
    return handled;
}

bool CTViewInput::handleKeyPress(ZarvoKey& key) {
    if (key.getKeyCode() != kEscapeKeyCode || !m_isFullScreen || !m_isFullScreen())
        return false;
    if (m_leaveFullScreen)
        m_leaveFullScreen();
    return true;
}

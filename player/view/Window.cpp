#include "player/view/Window.h"

#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "player/script/PlayerAvmCore.h"

namespace {

// From this version a window's deactivation clears the focus.
constexpr int kClearsFocusFromVersion = 11;

}  // namespace

namespace coreplayer {

Window::Window(CorePlayer* player, DisplayList* displayList, std::function<void(bool)> dispatchActivation)
    : m_player(player), m_displayList(displayList), m_dispatchActivation(std::move(dispatchActivation)) {}

Window::~Window() {
    if (m_player->getWindow() == this)
        m_player->setWindow(nullptr);
}

void Window::setActive(bool active) {
    if (m_dispatchActivation)
        m_dispatchActivation(active);
    if (m_displayList == nullptr || m_player->isQuitRequested())
        return;
    if (PlayerScript::PlayerAvmCore* core = pointerinput::scriptCoreOf(m_player))
        core->dispatchActivate(active);
    m_active = active;
    if (active) {
        m_player->setWindow(this);
        return;
    }
    if (m_player->getWindow() == this)
        m_player->setWindow(nullptr);
    if (m_player->getContentVersion() >= kClearsFocusFromVersion) {
        // The next Tab continues from where the focus was.
        m_displayList->saveTabFocus();
        m_player->setFocusTarget(m_displayList, nullptr, DisplayList::kFocusByRestore, 0);
    }
}

}  // namespace coreplayer

#include "platform/ios/player/CTWindow.h"

#include <utility>

#include "memory/GC.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/Timer.h"
#include "player/PlayerEntryGuard.h"

CTWindow::CTWindow(CTPlayer* player, Hooks hooks) : m_player(player), m_hooks(std::move(hooks)) {}

CTWindow::~CTWindow() {
    if (m_idleClose != nullptr)
        m_idleClose->invalidate();
}

void CTWindow::activate() {
    if (m_closed || m_closing)
        return;
    m_keyWindow = true;
}

void CTWindow::requestClose() {
    if (m_closed || m_closeRequested)
        return;
    m_closeRequested = true;
    if (m_hooks.inSystemInitiatedExitSequence && m_hooks.inSystemInitiatedExitSequence()) {
        idleClose();
        return;
    }
    m_idleClose = ioskit::Timer::scheduled(0, false, [this] { idleClose(); });
}

void CTWindow::idleClose() {
    if (m_closed)
        return;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        m_closing = true;
        if (m_hooks.dispatchCloseEvent)
            m_hooks.dispatchCloseEvent();
        close();
    });
}

void CTWindow::close() {
    m_closed = true;
    m_closing = false;
    m_keyWindow = false;
    if (m_hooks.windowClosed)
        m_hooks.windowClosed();
    if (TXgc::GC* gc = m_player->gc())
        gc->collect();
}

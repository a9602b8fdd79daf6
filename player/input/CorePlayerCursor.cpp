// The visibility of the pointer cursor. This platform has no pointer
// cursor to show or hide: the player keeps the state content asked for.
#include "player/CorePlayer.h"

int32_t CorePlayer::setCursorVisible(bool visible) {
    const int32_t previous = m_cursorHidden ? 0 : 1;
    if (!visible && m_cursorLocked) {
        m_cursorHideRequested = true;
        return previous;
    }
    m_cursorHidden = !visible;
    m_cursorHideRequested = false;
    return previous;
}

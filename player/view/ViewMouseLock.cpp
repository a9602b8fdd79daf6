#include "display/DisplayList.h"
#include "player/CorePlayer.h"
#include "player/view/View.h"
#include "player/view/ViewClient.h"

namespace coreplayer {

bool View::isMouseLocked() {
    if (isFullScreen())
        return m_mouseLock != 0;
    setMouseLock(false);
    return false;
}

bool View::canShowCursor() {
    return !isMouseLocked() && m_client->canShowCursor();
}

void View::updateCursor(int32_t kind) {
    const CorePlayer* player = m_displayList != nullptr ? m_displayList->player() : nullptr;
    const bool hidden = player != nullptr && player->isCursorHidden();
    m_cursorKind = hidden || !canShowCursor() ? 0 : kind;
}

}  // namespace coreplayer

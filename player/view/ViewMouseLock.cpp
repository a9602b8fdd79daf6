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

}  // namespace coreplayer

#include "player/view/View.h"
#include "player/view/ViewClient.h"

namespace coreplayer {

void View::setFullScreen(bool enter, bool interactive) {
    if (!enter && isFullScreenInteractive())
        m_leftInteractiveFullScreen = true;
    m_fullScreenInteractive = enter && interactive;
    m_client->setFullScreen(enter);
}

}  // namespace coreplayer

#include "display/DisplayList.h"

#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "render/software/RenderHost.h"

// The stage's share of its render host. A display list runs no destructor,
// so the share sits in a collected record that does: it goes with the
// list, and the host with the last node geometry built with it.
class RenderHostHolder : public TXgc::GCObject {
public:
    std::shared_ptr<RenderHost> host = std::make_shared<RenderHost>();
};

const std::shared_ptr<RenderHost>& DisplayList::sharedRenderHost() {
    if (!m_renderHost)
        m_renderHost = new (m_player->gc(), TXgc::gcFlagFinalize) RenderHostHolder();
    return m_renderHost->host;
}

#include "display/DisplayList.h"
#include "render/software/RenderHost.h"

const std::shared_ptr<RenderHost>& DisplayList::sharedRenderHost() {
    if (!m_renderHost)
        m_renderHost = std::make_shared<RenderHost>();
    return m_renderHost;
}

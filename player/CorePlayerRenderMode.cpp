// The render mode: how the stages draw (auto, on the CPU, on the GPU, or
// directly), taken from the application descriptor the first time it is
// asked for.
#include <cstring>

#include "player/ApplicationDescriptor.h"
#include "player/CorePlayer.h"

namespace {

// The descriptor's names of the render modes, in RenderMode order.
constexpr const char* kRenderModeNames[] = {"auto", "cpu", "gpu", "direct"};

}  // namespace

uint32_t CorePlayer::getRenderMode() {
    if (!m_renderModeKnown)
        applyDescriptorRenderMode();
    return m_renderMode;
}

void CorePlayer::applyDescriptorRenderMode() {
    const char* text = m_applicationDescriptor != nullptr
                           ? m_applicationDescriptor->initialWindowValue("renderMode")
                           : nullptr;
    for (uint32_t mode = kRenderModeAuto; text != nullptr && mode <= kRenderModeDirect; mode++) {
        if (std::strcmp(text, kRenderModeNames[mode]) != 0)
            continue;
        setRenderMode(mode);
        if (mode == kRenderModeDirect) {
            const char* depthAndStencil = m_applicationDescriptor->initialWindowValue("depthAndStencil");
            m_depthAndStencil = confirmDepthAndStencil(depthAndStencil != nullptr &&
                                                       std::strcmp(depthAndStencil, "true") == 0);
            m_depthAndStencilKnown = true;
        }
        break;
    }
    // Read at most once.
    m_renderModeKnown = true;
}

void CorePlayer::setRenderMode(uint32_t mode) {
    // The stages' platform views, which rebuild their display contexts for
    // a new mode, come with the platform's stage views.
    m_renderMode = mode;
}

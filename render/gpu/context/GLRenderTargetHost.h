// What a GL render target asks of the player it draws for, without linking
// the player: the surface configuration, the player's GL context and the
// stage view's layer. The view client answers for its player.
#pragma once

#include <cstdint>

#include "render/gpu/context/SurfaceConfig.h"

namespace ioskit {
class EAGLLayer;
class GLContext;
}  // namespace ioskit

class GLRenderTargetHost {
public:
    // Fills the configuration the player wants now; false when it has none
    // (no stage view).
    virtual bool getSurfaceConfig(SurfaceConfig& out) const = 0;
    // The player's OpenGL ES 2 context and the stage view's layer; null
    // when the player has none.
    virtual ioskit::GLContext* renderContext() const = 0;
    virtual ioskit::EAGLLayer* stageLayer() const = 0;
    // The player's stage quality (the antialias level follows it) and the
    // stage's background colour (0xRRGGBB, -1 none) that clears the screen.
    virtual int32_t stageQuality() const = 0;
    virtual int32_t stageColour() const = 0;

protected:
    ~GLRenderTargetHost() = default;
};

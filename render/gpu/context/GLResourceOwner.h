// GLResourceOwner: how GL resources (framebuffers, textures, programs) see
// the display context they belong to. Resources are its listener links:
// notify releases their GL objects, agrees restores them, count is the GPU
// memory they hold. Through it they share the context's cached GL binding
// state.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "player/util/ListenerLink.h"

class GLPlatformContext;

class GLResourceOwner : public ListenerOwner {
public:
    // The context's cached-state bits.
    static constexpr uint32_t kDirtyFramebuffer = 1;
    static constexpr uint32_t kDirtyViewportScale = 2;
    static constexpr uint32_t kDirtyViewport = 4;
    static constexpr uint32_t kDirtyScissor = 8;
    static constexpr uint32_t kDirtyAll = 15;

    virtual bool makeCurrent() = 0;
    virtual GLPlatformContext* platformContext() const = 0;
    // Binds GL_FRAMEBUFFER unless the name is bound and not stale.
    virtual void bindFramebuffer(uint32_t name) = 0;
    // The name is being deleted: a binding of it is stale.
    virtual void noteFramebufferDeleted(uint32_t name) = 0;
    virtual void setViewport(const SRECT& rect, float scale) = 0;
    virtual void markStateDirty(uint32_t bits) = 0;
};

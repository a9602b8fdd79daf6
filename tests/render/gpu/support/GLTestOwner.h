// A display context's resource side for tests of GL resources: binds
// straight through and records the state it was told is dirty.
#pragma once

#include <GLES2/gl2.h>

#include "render/gpu/context/GLResourceOwner.h"

class GLTestOwner final : public GLResourceOwner {
public:
    explicit GLTestOwner(GLPlatformContext* platform = nullptr) : m_platform(platform) {}
    bool makeCurrent() override { return true; }
    GLPlatformContext* platformContext() const override { return m_platform; }
    void bindFramebuffer(uint32_t name) override { glBindFramebuffer(GL_FRAMEBUFFER, name); }
    void noteFramebufferDeleted(uint32_t) override {}
    void setViewport(const SRECT& rect, float) override {
        glViewport(rect.xmin, rect.ymin, rect.xmax - rect.xmin, rect.ymax - rect.ymin);
    }
    void markStateDirty(uint32_t bits) override { dirtyBits |= bits; }
    uint32_t dirtyBits = 0;

private:
    GLPlatformContext* m_platform;
};

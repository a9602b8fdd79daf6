// GLFramebuffer: the framebuffers, renderbuffers and textures a display
// context or a texture canvas draws into when it cannot draw straight into
// its final target, and the resolve passes that bring the pixels there.
// Built lazily, only when its configuration changed; a listener link of its
// display context, released and rebuilt with the GL context.
//
// The supersampled levels (a platform filling empty levels with a
// supersample factor) are not built: the EAGL render target never asks for
// them, and a framebuffer asked for one fails its build with a message.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"
#include "player/util/ListenerLink.h"

class GLPlatformContext;
class GLResourceOwner;

class GLFramebuffer final : public ListenerLink {
public:
    // Renderbuffer roles.
    enum Role {
        kColour,
        kExternal,
        kDepth,
        kStencil,
        kPackedDepthStencil,
        kCoverage,
        kSecondColour,
        kRoleCount
    };
    // Pass types.
    static constexpr int32_t kPassBlit = 0;
    static constexpr int32_t kPassResolve = 1;
    static constexpr int32_t kPassCopy = 2;
    static constexpr int32_t kPassDraw = 3;

    struct Pass {
        int32_t type;
        // Framebuffer indexes (-1 none; the framebuffer count: the
        // drawable) and the texture index (-1 none).
        int32_t source;
        int32_t destination;
        int32_t texture;
    };
    struct Renderbuffer {
        uint32_t name = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t samples = 0;
        int32_t coverageSamples = 0;
    };
    struct Texture {
        uint32_t name = 0;
        int32_t width = 0;
        int32_t height = 0;
        // The target texture is the canvas's, not this framebuffer's.
        bool owned = true;
    };

    explicit GLFramebuffer(GLResourceOwner& owner);
    ~GLFramebuffer() override;

    // ---- Configuration (each change marks the framebuffer dirty) ----
    void setScreenSize(int32_t width, int32_t height);
    void setOffscreenSize(int32_t width, int32_t height);
    void setTextureTarget(uint32_t texture, int32_t width, int32_t height, bool targetIsTexture);
    void setLevel(int32_t level);
    void setFlat(bool flat);
    void setDepthAndStencil(bool on);
    void setCopyBack(const SRECT& rect);

    // ---- Use ----
    // Builds when dirty and binds the first framebuffer; with setViewport
    // the viewport is the rectangle (null: the render size).
    bool bind(const SRECT* rect, bool setViewport);
    // Binds the last colour texture on the unit; filter mode 2 is linear.
    bool bindColourTexture(int32_t unit, int32_t filterMode);
    bool attachExternalRenderbuffer(uint32_t name, bool force);
    void detachTarget();
    // Runs the resolve passes over the rectangle (null: the whole size).
    bool resolve(const SRECT* rect);

    // ---- Listener link: release, restore, memory ----
    void notify() override { releaseGpuResources(); }
    bool agrees() override { return true; }
    int count() override;
    void releaseGpuResources();

    // ---- What a build made ----
    bool isDirty() const { return m_dirty; }
    bool isScreen() const { return m_toScreen; }
    bool isFlat() const { return m_appliedFlat; }
    int32_t framebufferCount() const { return m_framebufferCount; }
    int32_t textureCount() const { return m_textureCount; }
    const std::vector<Pass>& passes() const { return m_passes; }
    const Renderbuffer& renderbuffer(Role role) const { return m_renderbuffers[role]; }
    const Texture& texture(int32_t index) const { return m_textures[size_t(index)]; }
    uint32_t framebufferName(int32_t index) const { return m_framebuffers[size_t(index)]; }
    int32_t markWidth() const { return m_markWidth; }
    int32_t markHeight() const { return m_markHeight; }
    int32_t renderWidth() const { return m_renderWidth; }
    int32_t renderHeight() const { return m_renderHeight; }

private:
    // A new size marks the framebuffer for rebuilding.
    void resize(int32_t width, int32_t height);
    bool build();
    bool allocateRenderbuffer(Role role, int32_t width, int32_t height, int32_t samples, int32_t coverage,
                              bool exact);
    bool allocateTexture(int32_t index, int32_t width, int32_t height, bool exact);
    bool attachAndCheck();
    void deleteRenderbuffer(Role role);
    void useResolveProgram();
    bool fail();

    GLResourceOwner& m_owner;
    GLPlatformContext* m_platform;
    bool m_dirty = true;
    bool m_toScreen = false;
    bool m_targetIsTexture = false;
    uint32_t m_targetTexture = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_markWidth = 0;
    int32_t m_markHeight = 0;
    int32_t m_renderWidth = 0;
    int32_t m_renderHeight = 0;
    int32_t m_level = 0;
    int32_t m_appliedLevel = 0;
    bool m_flat = true;
    bool m_appliedFlat = true;
    bool m_depthAndStencil = false;
    bool m_appliedDepthAndStencil = false;
    bool m_copyBackPending = false;
    SRECT m_copyBackRect{};
    int32_t m_framebufferCount = 0;
    int32_t m_textureCount = 0;
    std::array<uint32_t, 3> m_framebuffers{};
    std::array<Texture, 3> m_textures{};
    // The texture each framebuffer draws into (-1: a renderbuffer).
    std::array<int32_t, 3> m_framebufferTexture{-1, -1, -1};
    std::array<Renderbuffer, kRoleCount> m_renderbuffers{};
    std::vector<Pass> m_passes;
    uint32_t m_filter = 0;
    uint32_t m_program = 0;
    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    int32_t m_positionAttribute = -1;
    int32_t m_textureAttribute = -1;
    bool m_attachingExternal = false;
};

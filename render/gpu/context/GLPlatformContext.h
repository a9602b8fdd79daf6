// GLPlatformContext: between a GL display context and the platform's GL
// drawable. It keeps the surface configuration the player asks for and
// which parts of it changed, probes the GL implementation once into the
// capabilities the display context, framebuffers, texture canvases and
// render interface read, sorts the driver's sample configurations into
// antialias levels, and owns the drawable's renderbuffer (in the
// platform's render target, EAGLRenderTarget).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/gpu/context/GLCapabilities.h"
#include "render/gpu/context/RenderTargetFormat.h"
#include "render/gpu/context/SampleLevels.h"
#include "render/gpu/context/SurfaceConfig.h"

class GLRenderTargetHost;

// Bits of a configuration update.
constexpr int32_t kConfigChangedDrawable = 0x1;
constexpr int32_t kConfigChangedView = 0x2;
constexpr int32_t kConfigChangedPresentable = 0x4;
constexpr int32_t kConfigChangedFormat = 0x8;
constexpr int32_t kConfigChangedFullScreen = 0x10;
constexpr int32_t kConfigChangedSize = 0x20;
constexpr int32_t kConfigUnavailable = 0x80;

class GLPlatformContext {
public:
    explicit GLPlatformContext(GLRenderTargetHost* host) : m_host(host) {}
    virtual ~GLPlatformContext() = default;
    GLPlatformContext(const GLPlatformContext&) = delete;
    GLPlatformContext& operator=(const GLPlatformContext&) = delete;

    // ---- Life ----
    // Takes the player's configuration, binds the drawable, probes GL and
    // sorts the sample levels; false (after shutdown) when any step fails.
    bool init(SurfaceConfig* out);
    virtual bool shutdown() { return true; }
    // Answers the changes since the buffers were last made (a failed
    // configuration: 0x80, the buffers released).
    int32_t updateConfig(SurfaceConfig* out);
    bool takeDrawableChanged();

    // ---- The drawable ----
    virtual const RenderTargetFormat* formats(int32_t selector, int32_t& count) const = 0;
    virtual bool selectFormat(int32_t selector, int32_t index) = 0;
    virtual bool createBuffers() = 0;
    virtual void releaseBuffers() = 0;
    virtual bool makeCurrent() = 0;
    virtual bool prefersOffscreen() const = 0;
    // Hands the drawable's renderbuffer to an offscreen framebuffer as its
    // resolve target, with whether it got new storage since last handed.
    virtual void attachToFramebuffer(uint32_t& renderbuffer, bool& storageChanged) = 0;
    virtual bool present() = 0;
    virtual bool drawableSize(int32_t& width, int32_t& height) const = 0;

    // ---- Probing ----
    virtual bool bindContextAndLayer() = 0;
    virtual bool probeGL();
    virtual bool probeRenderTargetCaps() = 0;
    // A driver entry point by its full name; null when not linked.
    virtual void* procAddress(const char* name) const = 0;

    void setUserValue(int32_t value) { m_userValue = value; }
    int32_t userValue() const { return m_userValue; }

    const GLCapabilities& caps() const { return m_caps; }
    const SurfaceConfig& config() const { return m_config; }
    int32_t changeFlags() const { return m_changeFlags; }
    const std::vector<SampleConfig>& sampleConfigs() const { return m_sampleConfigs; }
    const SampleConfig& levelEntry(int set, int32_t level) const { return m_levelTable[set][level]; }

protected:
    GLRenderTargetHost* host() const { return m_host; }
    GLCapabilities& mutableCaps() { return m_caps; }
    void setDrawableChanged() { m_drawableChanged = true; }
    void clearChangeFlags() { m_changeFlags = 0; }
    std::vector<SampleConfig>& mutableSampleConfigs() { return m_sampleConfigs; }
    // GL_EXTENSIONS as the implementation reads it; GL_VERSION and the rest
    // come from the driver.
    virtual std::string extensionString() const;

private:
    // The entry point of the name under the level's suffix; null at level 0.
    void* entryPoint(const char* name, int32_t level) const;
    void probeSampleConfigs();

    bool m_drawableChanged = false;
    GLRenderTargetHost* m_host;
    SurfaceConfig m_config;
    int32_t m_changeFlags = kConfigUnavailable;
    GLCapabilities m_caps;
    std::vector<SampleConfig> m_sampleConfigs;
    SampleLevelTable m_levelTable{};
    int32_t m_userValue = 0;
};

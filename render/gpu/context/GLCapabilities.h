// What the GL platform context learnt of the GL implementation and the
// drawable: version and vendor, the capability flags the display context
// and the render interface read, extension levels, limits, and the sample
// configurations sorted into antialias levels.
#pragma once

#include <cstdint>
#include <vector>

// Vendors.
constexpr int32_t kGLVendorOther = 1;
constexpr int32_t kGLVendorNVIDIA = 2;
constexpr int32_t kGLVendorQualcomm = 3;
constexpr int32_t kGLVendorImagination = 4;
constexpr int32_t kGLVendorARM = 5;

constexpr int32_t kGLApiOpenGLES = 2;

// One way to antialias a drawable.
struct SampleConfig {
    // 0: unusable (or an empty level entry), else 1..3.
    int32_t level = 0;
    int32_t samples = 0;
    int32_t coverageSamples = 0;
    // 0: no supersampling.
    int32_t supersampleFactor = 0;
    int32_t coverageFlag = 0;
};

// Extension levels: 0 absent, else the index of the suffix that named it
// (2 ARB, 3 OES, 4 EXT, 5 NV, 6 APPLE).
struct GLExtensionLevels {
    int32_t unpackSubimage = 0;
    int32_t framebufferObject = 0;
    // framebufferObject, except 0 for the OES extension: offscreen
    // attachments must then match in size exactly.
    int32_t framebufferObjectLevel = 0;
    int32_t framebufferBlit = 0;
    int32_t framebufferMultisample = 0;
    int32_t framebufferMultisampleCoverage = 0;
    int32_t coverageSample = 0;
    int32_t s3tcUpdate = 0;
    // Kept only when NV's.
    int32_t shaderFramebufferFetch = 0;
    int32_t bgra = 0;
    int32_t textureFormatBGRA8888 = 0;
    int32_t discardFramebuffer = 0;
};

struct GLCapabilities {
    int32_t vendor = kGLVendorOther;
    int32_t apiKind = kGLApiOpenGLES;
    int32_t versionMajor = 0;
    int32_t versionMinor = 0;
    int32_t maxAntialiasLevel = 1;

    bool exactColour = false;
    bool exactAlpha = false;
    // Samples and coverage samples offscreen and in the layer.
    bool allowSamples = false;
    bool allowCoverage = false;
    bool allowLayerSamples = true;
    bool allowLayerCoverage = true;
    // Empty levels above a usable one are filled by supersampling it.
    bool fillSupersample = false;
    bool use16BitTextures = false;
    bool preferRGBA4Renderbuffers = false;
    bool textureColourAttachments = true;
    // Textures must have power-of-two sizes.
    bool limitedNPOT = false;
    bool resetStateEachFrame = false;
    bool packedDepthStencil = false;
    bool allowRetained = false;
    bool clipWithStencil = false;
    // 0xRRGGBB; -1 none.
    int32_t clearColour = -1;
    bool renderInterfaceFlag = false;
    // Whether shaders may use projective texture lookups.
    bool projectiveTextureLookup = true;

    GLExtensionLevels extensions;
    int32_t maxTextureSize = 0;
};

// The level table's sets: drawing into the layer, and offscreen.
constexpr int kLevelSetLayer = 0;
constexpr int kLevelSetOffscreen = 1;
constexpr int kLevelCount = 4;

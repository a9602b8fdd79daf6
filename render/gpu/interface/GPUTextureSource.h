// GPUTextureSource: a texture as the render interface draws it, whatever
// holds it: bound to a unit with a filtering, unbound, let go, and its
// sizes and format flags. A source that binds several planes (a video
// frame in YUV) binds them on consecutive units from the one given.
#pragma once

#include <cstdint>

class GLRenderInterface;

class GPUTextureSource {
public:
    // Format flags.
    static constexpr int32_t kRedBlueSwapped = 0x1;
    static constexpr int32_t kHasAlpha = 0x4;
    static constexpr int32_t kLumaVideo = 0x8;
    static constexpr int32_t kLumaAlphaVideo = 0x10;
    static constexpr int32_t kMipmapped = 0x20;
    // The image is smaller than the texture.
    static constexpr int32_t kPadded = 0x40;
    // Colour standards of video textures (none: BT.601) and full range.
    static constexpr int32_t kStandardBT709 = 0x80;
    static constexpr int32_t kStandardSMPTE240M = 0x100;
    static constexpr int32_t kStandardFCC = 0x200;
    static constexpr int32_t kFullRangeVideo = 0x400;
    // Filtering: bilinear; any other value samples the nearest texel.
    static constexpr int32_t kFilterBilinear = 2;

    virtual ~GPUTextureSource() = default;

    // False when there is nothing to bind (nothing bound then).
    virtual bool bindTexture(GLRenderInterface& ri, int32_t unit, int32_t lodShift, int32_t filtering) = 0;
    virtual void unbindTexture(GLRenderInterface& ri, int32_t unit) = 0;
    // Lets the GL textures go; contextGone: their names are only forgotten.
    virtual void releaseTexture(bool contextGone) = 0;
    virtual int32_t textureWidth() const = 0;
    virtual int32_t textureHeight() const = 0;
    virtual int32_t formatFlags() const = 0;
    // The image's size within the texture.
    virtual int32_t contentWidth() const { return textureWidth(); }
    virtual int32_t contentHeight() const { return textureHeight(); }
};

// GPUFrameTexture: a video frame on the GPU, as the drawing of frames sees
// it: whether its planes are RGBA or YUV (the program it is drawn with),
// getting its textures up to date with the last frame written, letting its
// planes go after a draw, and the scale from frame pixels to texture
// coordinates (its textures are padded).
#pragma once

#include <cstdint>

class GPUFrameTexture {
public:
    // Layout kinds.
    static constexpr int32_t kLayoutKindRgba = 1;
    static constexpr int32_t kLayoutKindYuv = 8;
    static constexpr int32_t kKindCode = 230;

    virtual ~GPUFrameTexture() = default;

    virtual int32_t layoutKind() const = 0;
    int32_t kindCode() const { return kKindCode; }
    // Makes and uploads what is missing or changed; false before any frame
    // was written.
    virtual bool prepare() = 0;
    // After a draw from the planes.
    virtual void finishDraw() = 0;
    virtual float scaleX() const = 0;
    virtual float scaleY() const = 0;
};

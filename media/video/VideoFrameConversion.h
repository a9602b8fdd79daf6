// Video frames into the bitmap core a video node shows. convertVideoFrame:
// a stream's planar YUV frame into 32-bit pixels, in bands of at least 64
// rows on idle background threads beside the calling thread; the core's
// pixels are kept while the frame keeps its size and the stage is drawn in
// software. attachVideoTexture: a frame held on the GPU becomes what a
// texture core shows, drawn by the GPU renderer without pixels of the
// core's own. renderVideoSource: a frame that renders itself (a stream's
// decoded 32-bit picture) into the core's pixels, or hands out a frame
// object the core shows as its texture.
#pragma once

#include <cstdint>

class RenderThreadPool;
class SBitmapCore;
class VideoFrameStorage;
class VideoSurface;

// The core becomes a texture core of the frame's size (made anew when the
// size differs or no rebuild item holds it) showing the frame. False, with
// the core unchanged, for a frame the GPU renderer cannot draw.
bool attachVideoTexture(SBitmapCore& core, VideoSurface& frame);

// A frame that renders itself into pixels it is given.
class SelfRenderingVideoSource {
public:
    virtual ~SelfRenderingVideoSource() = default;
    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;
    // A frame object the GPU renderer draws (null: the source has none).
    virtual VideoSurface* frameObject() = 0;
    // Writes the frame into width x height 32-bit pixels; false when it
    // could not.
    virtual bool renderInto(uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height) = 0;
};

// The core becomes a core of the source's size (made anew when the size
// differs or no rebuild item holds it): a texture core showing the source's
// frame object when the player draws without a GPU render interface and
// the source has one, else a 32-bit core the source renders into. False
// without a source, or when the pixels cannot be made or rendered.
bool renderVideoSource(SBitmapCore& core, bool gpuRenderInterface, SelfRenderingVideoSource* source);

// threads null: the calling thread converts every row. gpuRenderInterface:
// the player draws on the GPU (the core's pixels are made anew each frame).
// False when the frame has no planes or the core no pixels.
bool convertVideoFrame(SBitmapCore& core, RenderThreadPool* threads, bool gpuRenderInterface,
                       VideoFrameStorage& frame);

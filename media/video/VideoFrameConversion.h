// Video frames into the bitmap core a video node shows. convertVideoFrame:
// a stream's planar YUV frame into 32-bit pixels, in bands of at least 64
// rows on idle background threads beside the calling thread; the core's
// pixels are kept while the frame keeps its size and the stage is drawn in
// software. attachVideoTexture: a frame held on the GPU becomes what a
// texture core shows, drawn by the GPU renderer without pixels of the
// core's own.
//
// The adapter for self-rendering frame sources is not built yet: nothing
// in the system is such a source.
#pragma once

class RenderThreadPool;
class SBitmapCore;
class VideoFrameStorage;
class VideoSurface;

// The core becomes a texture core of the frame's size (made anew when the
// size differs or no rebuild item holds it) showing the frame. False, with
// the core unchanged, for a frame the GPU renderer cannot draw.
bool attachVideoTexture(SBitmapCore& core, VideoSurface& frame);

// threads null: the calling thread converts every row. gpuRenderInterface:
// the player draws on the GPU (the core's pixels are made anew each frame).
// False when the frame has no planes or the core no pixels.
bool convertVideoFrame(SBitmapCore& core, RenderThreadPool* threads, bool gpuRenderInterface,
                       VideoFrameStorage& frame);

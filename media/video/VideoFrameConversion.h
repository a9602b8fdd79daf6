// convertVideoFrame: a stream's planar YUV frame into the 32-bit bitmap core
// a video node shows, in bands of at least 64 rows on idle background
// threads beside the calling thread. The core's pixels are kept while the
// frame keeps its size and the stage is drawn in software.
//
// The stream adapters for platform frame objects and self-rendering frame
// sources are not built yet: no stream delivers such frames.
#pragma once

class RenderThreadPool;
class SBitmapCore;
class VideoFrameStorage;

// threads null: the calling thread converts every row. gpuRenderInterface:
// the player draws on the GPU (the core's pixels are made anew each frame).
// False when the frame has no planes or the core no pixels.
bool convertVideoFrame(SBitmapCore& core, RenderThreadPool* threads, bool gpuRenderInterface,
                       VideoFrameStorage& frame);

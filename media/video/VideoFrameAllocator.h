// VideoFrameAllocator: where the stream video decoders get what a decoded
// picture lives in (a 32-bit bitmap, a copy of its planes, a GPU frame
// surface) and where those go back. The base makes bitmaps and plane copies
// in memory and no surface; a display's allocator hands out its frame
// textures.
#pragma once

#include <cstdint>

class SBitmapCore;
class StreamVideoDecoder;
class VideoFrameStorage;
class VideoSurface;
struct DecodedVideoFrame;

class VideoFrameAllocator {
public:
    VideoFrameAllocator() = default;
    virtual ~VideoFrameAllocator() = default;
    VideoFrameAllocator(const VideoFrameAllocator&) = delete;
    VideoFrameAllocator& operator=(const VideoFrameAllocator&) = delete;

    // Null without memory or for an empty size.
    virtual SBitmapCore* makeBitmap(int32_t width, int32_t height);
    virtual VideoFrameStorage* makeFrameStorage(int32_t width, int32_t height);
    virtual VideoSurface* makeFrameSurface(int32_t, int32_t) { return nullptr; }
    // Every picture source of the frame goes back; the frame keeps its time
    // and size.
    virtual void releaseFrame(DecodedVideoFrame& frame);
    // A platform decoder of the codec (hardware decoding); this program has
    // none, so null.
    virtual StreamVideoDecoder* hardwareDecoder(int32_t, int32_t) { return nullptr; }
};

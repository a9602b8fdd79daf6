// DecodedVideoFrame: one decoded picture of a stream as a decoder hands it
// out, with its presentation time and size. The picture lives in one of its
// sources (a 32-bit bitmap, a frame storage with a copy of or a reference to
// the planes, a GPU frame surface), all of them the allocator's.
#pragma once

#include <cstdint>

class SBitmapCore;
class StreamVideoDecoder;
class VideoFrameAllocator;
class VideoFrameStorage;
class VideoSurface;
struct YuvPicture;

struct DecodedVideoFrame {
    int32_t time = 0;
    VideoFrameStorage* storage = nullptr;
    SBitmapCore* bitmap = nullptr;
    VideoSurface* surface = nullptr;
    int32_t colorSpace = 0;
    bool fullRange = false;
    int32_t width = 0;
    int32_t height = 0;
    // The decoder the pipeline took it from (it holds a count then).
    StreamVideoDecoder* decoder = nullptr;

    bool holdsPicture() const { return storage != nullptr || bitmap != nullptr || surface != nullptr; }

    // Puts the decoder's picture into the frame: into a GPU frame surface
    // when the allocator gives one, else into a frame storage (copied with
    // `copy`, else referred to). A width or height of 0 takes the picture's.
    // True when the frame holds a picture afterwards.
    static bool fillFromDecoder(DecodedVideoFrame& frame, const YuvPicture& picture, VideoFrameAllocator& allocator,
                                int32_t width, int32_t height, bool copy);
};

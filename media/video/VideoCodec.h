// VideoCodec: the base of everything that produces the frames of a video
// node: the software codecs of embedded video (Sorenson H.263, VP6 with and
// without alpha, screen video). A codec is the node's pixel source: it
// owns the node's bitmap and the source record the node points at, keeps
// the playback activity of its timeline, the colour matrix of its YCbCr
// frames, the rows the rasterizer converted, and the conversions through
// which a frame that was not converted in advance is read. Codecs are
// reference counted; the last release deletes them.
//
// The GPU outputs (render surfaces, texture caches, stage-video planes) and
// hardware decoders are not built yet: every codec delivers through the
// node's bitmap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "media/video/VideoActivity.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/YuvConverter.h"
#include "render/bitmap/SBitmapCore.h"

class CorePlayer;
class RenderThreadPool;
class SObject;

class VideoCodec {
public:
    static constexpr int32_t kScratchSlots = 16;
    // Bitmaps from this height up are converted in bands on idle threads.
    static constexpr int32_t kBandedRows = 480;
    static constexpr int32_t kMaxBandThreads = 15;

    VideoCodec(std::shared_ptr<ActiveVideos> videos, int32_t tag);
    virtual ~VideoCodec();
    VideoCodec(const VideoCodec&) = delete;
    VideoCodec& operator=(const VideoCodec&) = delete;

    // The FLV codec ids the class handles: index 0 its first, 1 its second
    // (-1 for none), any other -1.
    virtual int32_t codecId(int32_t index) const = 0;
    // One video message payload (its video-tag byte first).
    virtual bool decodeTag(SObject* node, const uint8_t* payload, size_t length, bool allowExternalFrame,
                           bool skipDraw) = 0;
    // One frame of a timeline's embedded stream.
    virtual bool decodeFrame(SObject* node, const uint8_t* data, size_t length) = 0;
    // Whether playback may start with this frame (a key or intra frame).
    virtual bool checkFrame(SObject* node, const uint8_t* data, size_t length) = 0;
    // The software decoder's current planar picture (no planes: none).
    virtual YuvPicture softwareDecoder() const = 0;
    // Writes how the codec decodes ("Software,…") and answers true; false
    // writes nothing.
    virtual bool describeCodec(std::string& out) const;
    virtual int32_t frameWidth() const { return 0; }
    virtual int32_t frameHeight() const { return 0; }

    void addRef() { ++m_refCount; }
    void release();

    VideoActivity& activity() { return m_activity; }
    // What the node points at: the codec's bitmap and the codec.
    VideoFrameSource& source() { return m_source; }
    SBitmapCore& bitmap() { return m_bitmap; }
    int32_t decodedFrames() const { return m_decodedFrames; }
    int32_t tag() const { return m_tag; }

    // The YCbCr-to-RGB matrix (rows B, G, R) of a colour space and range.
    void setColorSpace(int32_t colorSpace, bool fullRange);
    const std::array<float, 9>& colorMatrix() const { return m_colorMatrix; }
    int32_t colorSpace() const { return m_colorSpace; }
    bool fullRange() const { return m_fullRange; }
    int16_t lumaOffset() const { return m_lumaOffset; }

    // A slot's buffer of at least size bytes (made anew, with a cleared
    // key, when smaller).
    uint8_t* scratchBuffer(size_t size, int32_t slot);
    // Whether the slot's rows must be converted again for (tag, value);
    // stores the key when so. Tag -1 is always stale.
    bool scratchIsStale(int32_t tag, int32_t value, int32_t slot);

    // Frame conversions; each answers false without a frame. Spans take
    // 16.16 positions, single pixels integer ones. variant selects the
    // 16-bit layout (true: red at bit 11, else at bit 10).
    bool convertFrameToArgb(SBitmapCore& bitmap, RenderThreadPool* threads);
    bool convertFrameTo16Bit(SBitmapCore& bitmap);
    bool convertSpan32(int32_t x, int32_t y, int32_t count, uint32_t* out);
    bool convertSpan16(int32_t x, int32_t y, int32_t count, uint16_t* out, bool variant);
    bool samplePixel32(int32_t x, int32_t y, uint32_t* out);
    bool samplePixel16(int32_t x, int32_t y, uint16_t* out, bool variant);

protected:
    void countFrame() { ++m_decodedFrames; }
    // Sizes the node's bitmap to a frame as 32-bit pixels, with or without
    // alpha (made anew when the size or the alpha changes); false when its
    // pixels cannot be made.
    bool prepareBitmap(int32_t width, int32_t height, bool alpha);
    // Counts the times the bitmap's pixels were made anew.
    uint32_t bitmapGeneration() const { return m_bitmapGeneration; }
    // The node's bitmap when the node shows this codec's pixels.
    SBitmapCore* bitmapOf(SObject* node);
    const YuvConverter& converter();

private:
    struct ScratchSlot {
        std::unique_ptr<uint8_t[]> buffer;
        size_t capacity = 0;
        int32_t tag = -1;
        int32_t value = 0;
    };

    VideoActivity m_activity;
    std::array<ScratchSlot, kScratchSlots> m_scratch;
    int32_t m_refCount = 0;
    int32_t m_tag;
    int32_t m_decodedFrames = 0;
    std::array<float, 9> m_colorMatrix{};
    int32_t m_colorSpace = 0;
    bool m_fullRange = false;
    int16_t m_lumaOffset = 16;
    std::unique_ptr<YuvConverter> m_converter;
    SBitmapCore m_bitmap;
    uint32_t m_bitmapGeneration = 0;
    VideoFrameSource m_source;
};

// A video node's current decoded frame: its size (0 x 0 without one) and,
// when its first plane is there, its planes.
struct CurrentVideoFrame {
    int32_t width = 0;
    int32_t height = 0;
    const YuvPicture* planes() const { return picture.y != nullptr ? &picture : nullptr; }

    YuvPicture picture;
};
CurrentVideoFrame currentVideoFrame(const SObject& node);

// A codec by its FLV codec id (2 Sorenson, 3 screen video, 4 and 5 VP6;
// anything else none).
std::unique_ptr<VideoCodec> makeVideoCodec(uint8_t codec, std::shared_ptr<ActiveVideos> videos);
// The codec for a placed embedded video by its character's codec byte (2
// Sorenson, 3 screen video, 4 and 5 VP6; anything else none), attached to
// the node as its pixel source with the node's reference.
VideoCodec* createEmbeddedVideoCodec(SObject& node, CorePlayer& player);

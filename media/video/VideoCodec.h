// VideoCodec: the base of everything that produces the frames of a video
// node: the software codecs of embedded video (Sorenson H.263, VP6 with and
// without alpha, screen video). A codec is the node's pixel source: it
// owns the node's bitmap and the source record the node points at, keeps
// the playback activity of its timeline, the colour matrix of its YCbCr
// frames, the rows the rasterizer converted, and the conversions through
// which a frame that was not converted in advance is read. Codecs are
// reference counted; the last release deletes them.
//
// Before a frame of a new size is written, configureOutput decides where
// it goes: a texture cache of a GPU display context, the frame plane of
// the stage video the node hosts, the node's 32-bit bitmap, or a bitmap
// of the size without pixels (format 6). Its renderState events wait in
// the player's queue for the next frame: codecs decode while a node
// draws. No hardware decoder exists: the decoder choice logs the software
// one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/video/VideoActivity.h"
#include "media/video/VideoFrameSource.h"
#include "media/video/YuvConverter.h"
#include "render/bitmap/SBitmapCore.h"

class CorePlayer;
class RenderThreadPool;
class SObject;
class VideoStagePlane;
class VideoSurface;
namespace coreplayer {
struct StageVideoEntry;
}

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
    // The code a plane's colour transform takes: the colour space (0..3,
    // others as 0) plus 16 in full range.
    int32_t colorSpaceCode() const;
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
    // 16-bit layout (true: red at bit 11, else at bit 10). Their callers
    // are a hardware decoder's last frame, rescued into the node's bitmap
    // when the codec leaves its node, and the rasterizer's spans over a
    // bitmap without pixels (format 6); neither exists here (no hardware
    // decoder; the rasterizer draws only frames converted when decoded),
    // so nothing in the player calls them yet.
    bool convertFrameToArgb(SBitmapCore& bitmap, RenderThreadPool* threads);
    bool convertFrameTo16Bit(SBitmapCore& bitmap);
    bool convertSpan32(int32_t x, int32_t y, int32_t count, uint32_t* out);
    bool convertSpan16(int32_t x, int32_t y, int32_t count, uint16_t* out, bool variant);
    bool samplePixel32(int32_t x, int32_t y, uint32_t* out);
    bool samplePixel16(int32_t x, int32_t y, uint16_t* out, bool variant);

    // ---- Output (VideoCodecOutput.cpp) ----
    // Frames larger than this on a side are not shown.
    static constexpr int32_t kLargestOutputSide = 32766;
    // Where frames of width x height go for the node; format is the
    // converted bitmap's (5).
    void configureOutput(SObject* node, int32_t width, int32_t height, bool useGpu, bool alpha,
                         int32_t format);
    // Whether a frame should be handed out unconverted: always for a
    // stage-video host; else when the frame is larger than the stage view
    // by more than a tenth (the answer is kept).
    bool preferGpuFrames(int32_t width, int32_t height, SObject* node);
    bool preferGpuFramesKept() const { return m_preferGpuFrames; }
    // Asked at construction for the node given (none: nothing happens).
    // No display context or view client makes hardware decoders: the
    // software decoder is logged.
    void chooseDecoder(SObject* node, int32_t codecId);
    // The codec leaves the node: its plane and the stage videos that show
    // it are let go.
    void detach(SObject* node);
    // The own plane goes (planeFailed cleared); the node's stage video and
    // every other of its view that shows the plane are unlinked.
    void unlinkStageVideo(SObject* node, int32_t plane);
    // The view's stage video whose hidden node is the node, or null.
    static coreplayer::StageVideoEntry* stageVideoOf(SObject* node);
    // The index of the display context's plane the codec writes into (-1
    // none), and the texture cache of the GPU output (null none).
    int32_t ownPlane() const { return m_plane; }
    VideoSurface* textureCache() const { return m_textureCache.get(); }
    bool renderStatePending() const { return m_renderStatePending; }
    bool planeFailed() const { return m_planeFailed; }

    // A renderState event waiting for the next frame.
    struct RenderStateNotice {
        // For the node's StageVideo, else for its Video.
        bool stageVideo = false;
        int32_t status = 0;
        int32_t colorSpace = 0;
        bool hasDescription = false;
        std::string description;
    };
    // The node the waiting notices are for (null: it went) and the
    // notices, taken by the delivery.
    SObject* noticeNode() const { return m_noticeNode; }
    std::vector<RenderStateNotice> takeRenderStateNotices();
    // The node lets the codec go: notices for it are dropped.
    void forgetNode(const SObject* node);

protected:
    void countFrame() { ++m_decodedFrames; }
    // configureOutput for a frame about to be written (useGpu for a
    // stage-video host, and on a gpu display context for a frame allowed
    // out unconverted); answers the bitmap to convert the frame into, null
    // when it goes elsewhere or nowhere.
    SBitmapCore* prepareOutput(SObject* node, int32_t width, int32_t height, bool alpha,
                               bool allowExternalFrame);
    // Whether the node's view draws on a GPU display context (the player's
    // GPU render interface).
    static bool drawsOnGpuContext(SObject* node);
    // After a frame was decoded: the software decoder's picture written
    // into the GPU texture cache, which the node's bitmap then shows, or
    // shown through the own plane (nothing without either).
    void showPicture(SObject* node);
    // After a picture was painted into the node's bitmap: its pixels shown
    // through the own plane (nothing without one).
    void showBitmap(SObject* node);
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

    // The plane of the view's display context (index) and the frame of
    // its ring the codec shows (compared only).
    VideoStagePlane* planeOf(SObject* node) const;
    // The texture cache goes, and the bitmap stops showing it.
    void dropTextureCache();
    void writeTextureCache();
    // The own plane when this codec is the node's stage video's writer.
    VideoStagePlane* writtenPlaneOf(SObject* node) const;
    // A slot the picture was written into (or not) is presented, or let go.
    void presentSlot(SObject* node, VideoStagePlane& plane, VideoSurface& frame, bool written);
    void linkStageVideo(SObject* node, coreplayer::StageVideoEntry* sv, int32_t plane);
    void releaseOwnPlane(SObject* node);
    void queueRenderState(SObject* node, const RenderStateNotice& notice);
    void dispatchRenderState(SObject* node, coreplayer::StageVideoEntry* sv);
    void tellStageVideo(SObject* node);
    // The description script may read (the maker's own content only).
    bool describeForScript(SObject* node, std::string& out) const;
    bool reallocateBitmap(SObject* node, int32_t width, int32_t height, bool useGpu, bool alpha,
                          int32_t format);

    std::unique_ptr<VideoSurface> m_textureCache;
    bool m_textureCacheAlpha = false;
    const void* m_textureCacheContext = nullptr;
    bool m_stale = false;
    bool m_gpuUnavailable = false;
    bool m_surfaceDropped = false;
    int32_t m_plane = -1;
    const VideoSurface* m_shownFrame = nullptr;
    // A bitmap's rows as the plane's RGBA texels.
    std::vector<uint8_t> m_planeRows;
    bool m_planeFailed = false;
    bool m_renderStatePending = true;
    bool m_stageVideoChanged = false;
    bool m_preferGpuFrames = false;
    SObject* m_noticeNode = nullptr;
    // The node the output was last configured for (compared only).
    const SObject* m_outputNode = nullptr;
    bool m_noticeQueued = false;
    std::vector<RenderStateNotice> m_notices;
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

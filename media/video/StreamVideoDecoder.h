// StreamVideoDecoder: what the NetStream decode pipeline decodes a stream's
// video samples through on its video thread. A decoder holds at most one
// decoded frame; while it waits to be taken further samples are refused, so
// the pipeline keeps them. After a reset to a start time, earlier samples
// still decode (the codecs keep their reference pictures) but give no frame.
// Counted: the count starts at 1.
//
// Subclasses: StreamScreenVideoDecoder (codecs 3 and 6),
// StreamSorensonDecoder (2) and StreamVp6Decoder (4 and 5).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "media/video/DecodedVideoFrame.h"
#include "media/video/MediaStreamInfo.h"

class MediaSample;

class StreamVideoDecoder {
public:
    StreamVideoDecoder(const StreamVideoDecoder&) = delete;
    StreamVideoDecoder& operator=(const StreamVideoDecoder&) = delete;

    void addRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // Refuses (false) unless the stream is decoded ahead (mode 2) and has no
    // audio in it; then opens the codec. The software decoders leave the
    // record as it is.
    virtual bool open(const MediaStreamInfo& info, VideoDecoderOpenRecord& record);
    // 1 when the sample was taken (it is released) or consumed; 0 while a
    // frame waits (the caller keeps it).
    virtual int decode(MediaSample* sample);
    virtual void setOptions(int32_t value) { m_info.value = value; }
    // Drops the waiting frame; frames of samples before `startTimeMs` are
    // not delivered.
    virtual void reset(int32_t startTimeMs);
    // Moves the waiting frame out; false without one.
    virtual bool takeFrame(DecodedVideoFrame& out);
    // A taken frame's picture goes back to the allocator.
    virtual void releaseFrame(DecodedVideoFrame& frame);
    virtual void endOfStream() {}
    // 1 with the description written ("kind,codec,maker,,").
    virtual int describeCodec(std::string&) { return 0; }
    // Software decoders cannot pause; 0.
    virtual int pause(bool) { return 0; }

    bool frameReady() const { return m_frameReady; }
    int32_t decodedFrames() const { return m_decodedFrames; }
    const MediaStreamInfo& info() const { return m_info; }

protected:
    StreamVideoDecoder() = default;
    // The waiting frame's picture goes back to the allocator.
    virtual ~StreamVideoDecoder();

    // Decodes one sample into the frame; false when nothing decoded.
    virtual bool decodePacket(const MediaSample& sample, DecodedVideoFrame& frame) = 0;
    virtual bool openCodec() = 0;

    // Whether a sample's frame is delivered.
    bool delivers(uint32_t timeMs) const { return int64_t(timeMs) >= m_startTime; }
    void countFrame() { ++m_decodedFrames; }
    VideoFrameAllocator* allocator() const { return m_info.allocator; }

private:
    void dropPending();

    MediaStreamInfo m_info;
    int32_t m_startTime = 0;
    DecodedVideoFrame m_pending;
    bool m_frameReady = false;
    int32_t m_decodedFrames = 0;
    std::atomic<int32_t> m_refCount{1};
};

#include "media/video/StreamVideoDecoder.h"

#include "media/video/VideoFrameAllocator.h"
#include "net/stream/MediaSample.h"

StreamVideoDecoder::~StreamVideoDecoder() {
    dropPending();
}

void StreamVideoDecoder::dropPending() {
    if (m_pending.holdsPicture() && m_info.allocator != nullptr)
        m_info.allocator->releaseFrame(m_pending);
    m_pending = DecodedVideoFrame();
}

bool StreamVideoDecoder::open(const MediaStreamInfo& info, VideoDecoderOpenRecord&) {
    m_frameReady = false;
    if (info.mode != MediaStreamInfo::kPredecodedMode || info.audioFormat != MediaStreamInfo::kNoTrack ||
        info.allocator == nullptr)
        return false;
    m_info = info;
    return openCodec();
}

int StreamVideoDecoder::decode(MediaSample* sample) {
    if (sample->kind == MediaSample::kVideoFormatChange) {
        sample->release();
        return 1;
    }
    if (m_frameReady)
        return 0;
    // A frame that did not become ready holds nothing worth keeping.
    dropPending();
    decodePacket(*sample, m_pending);
    sample->release();
    m_frameReady = m_pending.holdsPicture();
    return 1;
}

void StreamVideoDecoder::reset(int32_t startTimeMs) {
    dropPending();
    m_frameReady = false;
    m_startTime = startTimeMs;
}

bool StreamVideoDecoder::takeFrame(DecodedVideoFrame& out) {
    if (!m_frameReady)
        return false;
    out = m_pending;
    m_pending = DecodedVideoFrame();
    m_frameReady = false;
    return true;
}

void StreamVideoDecoder::releaseFrame(DecodedVideoFrame& frame) {
    if (m_info.allocator != nullptr)
        m_info.allocator->releaseFrame(frame);
}

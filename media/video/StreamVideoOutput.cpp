#include "media/video/StreamVideoOutput.h"

#include <algorithm>
#include <new>

#include "display/SObject.h"
#include "media/video/DecodedVideoFrame.h"
#include "media/video/StreamFrameCodec.h"
#include "media/video/VideoCodec.h"

namespace {

// A video tag's first byte: frame type in the high nibble, codec id in the
// low one.
constexpr uint8_t kCodecIdMask = 0x0F;

}  // namespace

StreamVideoOutput::StreamVideoOutput(NetStreamEngine& engine, std::shared_ptr<ActiveVideos> videos)
    : m_engine(engine), m_videos(std::move(videos)) {}

StreamVideoOutput::~StreamVideoOutput() {
    for (VideoRecord* record : m_attached) {
        record->source = nullptr;
        record->streamEngine = nullptr;
        record->flags &= ~VideoRecord::kNetStreamSource;
    }
    if (m_codec != nullptr) {
        // The nodes may keep the codec after the stream goes.
        m_codec->source().readiness = nullptr;
        m_codec->release();
    }
}

void StreamVideoOutput::attachVideo(VideoRecord& record) {
    record.source = this;
    record.streamEngine = &m_engine;
    m_attached.push_back(&record);
    if (record.node != nullptr && m_codec != nullptr)
        record.node->adoptVideoCodec(m_codec);
}

void StreamVideoOutput::detachVideo(VideoRecord& record) {
    m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), &record), m_attached.end());
    record.source = nullptr;
    record.streamEngine = nullptr;
    record.flags &= ~VideoRecord::kNetStreamSource;
    if (record.node != nullptr && m_codec != nullptr && record.node->videoCodec() == m_codec)
        record.node->adoptVideoCodec(nullptr);
}

bool StreamVideoOutput::showVideoMessage(const uint8_t* payload, size_t length) {
    if (payload == nullptr || length < 1)
        return false;
    const int32_t codecId = payload[0] & kCodecIdMask;
    bool switched = false;
    if (codecId != m_codecId) {
        std::unique_ptr<VideoCodec> made = makeVideoCodec(uint8_t(codecId), m_videos);
        if (!made)
            return false;
        switched = m_codec != nullptr;
        adoptCodec(made.release(), codecId);
    }
    const bool decoded = m_codec->decodeTag(firstNode(), payload, length, false, false);
    if (decoded) {
        for (VideoRecord* record : m_attached) {
            if (record->node != nullptr)
                record->node->setDirty(SObject::kNeedsRedraw);
        }
    }
    // Last: the seek may run script.
    if (switched)
        m_engine.reseekToCurrentTime();
    return decoded;
}

void StreamVideoOutput::refreshVideoSize() {
    if (m_codec != nullptr)
        m_engine.setVideoSize(m_codec->bitmap().width(), m_codec->bitmap().height());
}

void StreamVideoOutput::dropCurrentFrame() {
    m_shownFrame = FrameInfo();
    if (m_codec != nullptr)
        m_codec->bitmap().purge(false);
}

bool StreamVideoOutput::showFrame(const FrameInfo& frame) {
    m_shownFrame = frame;
    const auto* decoded = static_cast<const DecodedVideoFrame*>(frame.bitmapSource);
    if (decoded != nullptr && decoded->holdsPicture() && firstNode() != nullptr) {
        StreamFrameCodec* codec = frameCodec();
        // The nodes show the codec's copy: the stream's frame may go back
        // to its decoder as soon as the next one replaces it.
        if (codec == nullptr || !codec->showDecodedFrame(firstNode(), *decoded))
            return false;
    }
    for (VideoRecord* record : m_attached) {
        if (record->node != nullptr)
            record->node->setDirty(SObject::kNeedsRedraw);
    }
    return true;
}

StreamFrameCodec* StreamVideoOutput::frameCodec() {
    if (m_codecId == kFrameCodecId)
        return static_cast<StreamFrameCodec*>(m_codec);
    auto* made = new (std::nothrow) StreamFrameCodec(m_videos);
    if (made == nullptr)
        return nullptr;
    adoptCodec(made, kFrameCodecId);
    return made;
}

void StreamVideoOutput::adoptCodec(VideoCodec* codec, int32_t codecId) {
    if (m_codec != nullptr) {
        m_codec->source().readiness = nullptr;
        m_codec->release();
    }
    m_codec = codec;
    m_codec->addRef();
    m_codec->source().readiness = this;
    m_codecId = codecId;
    for (VideoRecord* record : m_attached) {
        if (record->node != nullptr)
            record->node->adoptVideoCodec(m_codec);
    }
}

SObject* StreamVideoOutput::firstNode() const {
    for (VideoRecord* record : m_attached) {
        if (record->node != nullptr)
            return record->node;
    }
    return nullptr;
}

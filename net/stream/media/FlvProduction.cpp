// The production of FLV messages: one tag of the file per round.
#include <cstring>

#include "net/stream/MediaByteStream.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"

namespace {

constexpr int kAvcCodecId = 7;
constexpr int kFlvAvcConfig = 6;
constexpr int kFlvAacConfig = 9;

}  // namespace

void MediaProducer::produceFlv() {
    stream->acquire(1);
    const bool endAlready = totalLength > 0 && [&] {
        int64_t at = 0;
        return stream->tell(&at) != 0 && at >= totalLength;
    }();
    uint8_t header[MediaMessage::kHeaderBytes];
    MediaMessage* message = nullptr;
    bool framed = true;
    if (readInto(header, sizeof header)) {
        const uint32_t size = uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
        const uint32_t time = uint32_t(header[7]) << 24 | uint32_t(header[4]) << 16 | uint32_t(header[5]) << 8 | header[6];
        message = readMessage(header[0], time, nullptr, 0, size);
        if (message != nullptr) {
            message->setStreamId(uint32_t(header[8]) << 16 | uint32_t(header[9]) << 8 | header[10]);
            const uint64_t previousTagSize = readBigEndian(4);
            framed = readError || isPreviousTagSize(previousTagSize, size);
            if (readError || !framed) {
                MediaMessage::release(message);
                message = nullptr;
            }
        }
    }
    if (message == nullptr) {
        // A file whose bytes have all arrived and that cannot give its next
        // tag ends there: cut short, or with a tag that runs past its end.
        // A tag whose size the next field does not repeat has lost the
        // tags' framing: what follows it is not read.
        if (!m_flvEndFound && (!framed || allArrived() || (!endAlready && atOrPastEnd()))) {
            endReached = true;
            m_flvEndFound = true;
            structureInvalid = !framed;
        }
        stream->release(0);
        return;
    }
    const uint8_t* data = message->data();
    const uint32_t length = message->length();
    const uint8_t type = message->type();
    int codec = -1;
    configKind = 0;
    if (length > 1) {
        if (type == MediaMessage::kTypeAudio && (data[0] & 0xF0) == 0xA0 && data[1] == 0)
            configKind = kFlvAacConfig;
        if (type == MediaMessage::kTypeVideo) {
            codec = data[0] & 15;
            m_lastVideoCodec = codec;
            if (codec == kAvcCodecId && data[1] == 0)
                configKind = kFlvAvcConfig;
        }
    }
    if (atOrPastEnd()) {
        endReached = true;
        m_flvEndFound = true;
        if (m_lastVideoCodec == kAvcCodecId)
            needEndOfSequence = true;
    }
    stream->release(1);
    lastEmittedTime = message->timestamp();
    if (type == MediaMessage::kTypeVideo) {
        videoSeen = true;
        keyframe = length > 0 && data[0] >> 4 == 1;
        if (codec == kAvcCodecId) {
            if (data[1] == 2)
                needEndOfSequence = false;
            else
                endOfSequenceTime = message->timestamp() + 1;
            if (resendConfigs && keyframe && data[1] == 1) {
                resendConfigsFlv(message->timestamp());
                resendConfigs = false;
            }
        }
    }
    m_ring->put(message);
    workDone = false;
}

bool MediaProducer::isPreviousTagSize(uint64_t value, uint32_t dataSize) {
    // The tag's size with its header, as the format has it; writers that
    // count one byte short or leave the header out are read as well.
    const uint64_t size = dataSize;
    return value == size + MediaMessage::kHeaderBytes || value == size + MediaMessage::kHeaderBytes - 1 ||
           (value == size && size != 0);
}

void MediaProducer::addEndOfSequence() {
    if (needEndOfSequence && m_ring->freeSlots() > 0 && contentVersion > 10) {
        static const uint8_t kEndOfSequence[5] = {0x17, 0x02, 0, 0, 0};
        MediaMessage* message = MediaMessage::create(sizeof kEndOfSequence);
        message->setType(MediaMessage::kTypeVideo);
        message->setLength(sizeof kEndOfSequence);
        std::memcpy(message->data(), kEndOfSequence, sizeof kEndOfSequence);
        message->setTimestamp(endOfSequenceTime);
        message->setStreamId(0);
        m_ring->put(message);
    }
    needEndOfSequence = false;
}

void MediaProducer::resendConfigsFlv(uint32_t time) {
    stream->acquire(1);
    int64_t back = 0;
    stream->tell(&back);
    for (int kind : {kFlvAvcConfig, kFlvAacConfig}) {
        for (size_t i = flvIndex.size(); i-- > 0;) {
            const FlvIndexEntry& entry = flvIndex[i];
            if (entry.configKind != kind || entry.time > time)
                continue;
            int64_t at = 0;
            uint8_t header[MediaMessage::kHeaderBytes];
            if (stream->seek(int64_t(entry.offset), MediaByteStream::kFromStart, &at) != 0 &&
                readInto(header, sizeof header)) {
                const uint32_t size = uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
                if (MediaMessage* message = readMessage(header[0], time, nullptr, 0, size)) {
                    message->setStreamId(uint32_t(header[8]) << 16 | uint32_t(header[9]) << 8 | header[10]);
                    m_ring->put(message);
                }
            }
            break;
        }
    }
    readError = false;
    int64_t at = 0;
    stream->seek(back, MediaByteStream::kFromStart, &at);
    stream->release(0);
}

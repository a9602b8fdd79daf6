#include "net/stream/MediaSample.h"

#include <cstdlib>

#include "net/stream/MediaMessage.h"

namespace {

constexpr int kAvcCodec = 7;
constexpr int kAacFormat = 10;

}  // namespace

MediaSample* MediaSample::fromMessage(MediaMessage* message) {
    auto* sample = new MediaSample();
    sample->source = message;
    sample->data = message->data();
    sample->length = message->length();
    sample->timestamp = message->timestamp();
    const bool audio = message->mediaKind() == MediaMessage::kKindAudio;
    sample->kind = audio ? (message->length() == 0 ? kEndOfAudio : kAudio) : kVideo;
    sample->sampleClass = classOf(*message);
    sample->headerSize = sample->kind == kEndOfAudio ? 0 : headerSizeOf(*message);
    return sample;
}

MediaSample* MediaSample::make(int32_t kind, uint32_t timestamp, uint8_t* data, uint32_t length) {
    auto* sample = new MediaSample();
    sample->kind = kind;
    sample->timestamp = timestamp;
    sample->data = data;
    sample->length = length;
    return sample;
}

MediaSample* MediaSample::makeFormatChange(int32_t kind, uint32_t timestamp, uint8_t firstByte) {
    MediaSample* sample = make(kind, timestamp, nullptr, 1);
    sample->m_ownByte = firstByte;
    sample->data = &sample->m_ownByte;
    sample->sampleClass = kConfiguration;
    return sample;
}

MediaMessage* MediaSample::takeSource() {
    MediaMessage* message = source;
    source = nullptr;
    data = nullptr;
    length = 0;
    return message;
}

MediaSample::~MediaSample() {
    if (source != nullptr)
        MediaMessage::release(source);
    else if (kind == kAudio)
        std::free(data);
}

void MediaSample::release() {
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

uint32_t MediaSample::presentationTime() const {
    return source != nullptr ? presentationTimeOf(*source) : timestamp;
}

int32_t MediaSample::classOf(const MediaMessage& message) {
    if (message.length() == 0)
        return kNone;
    const uint8_t* bytes = message.data();
    if (message.mediaKind() == MediaMessage::kKindAudio)
        return message.length() >= 2 && bytes[0] >> 4 == kAacFormat && bytes[1] == 0 ? kConfiguration : kNone;
    if (message.mediaKind() != MediaMessage::kKindVideo)
        return kNone;
    const int frameType = bytes[0] >> 4;
    if ((bytes[0] & 0x0F) == kAvcCodec && message.length() >= 2 && frameType != 5 && (bytes[1] == 0 || bytes[1] == 2))
        return kConfiguration;
    switch (frameType) {
        case 1:
            return kKeyframe;
        case 2:
        case 8:
        case 9:
        case 10:
        case 11:
            return kInterFrame;
        case 3:
            return kDisposableFrame;
        default:
            return kNone;
    }
}

int32_t MediaSample::headerSizeOf(const MediaMessage& message) {
    if (message.mediaKind() == MediaMessage::kKindVideo)
        return message.codecId() == kAvcCodec ? 5 : 1;
    const int format = message.codecId();
    return format == kAacFormat || format == 13 ? 2 : 1;
}

uint32_t MediaSample::presentationTimeOf(const MediaMessage& message) {
    if (message.mediaKind() != MediaMessage::kKindVideo || message.length() < 2 || message.codecId() != kAvcCodec)
        return message.timestamp();
    if (message.length() < 5)
        return message.timestamp();
    const uint8_t* bytes = message.data();
    int32_t composition = int32_t(uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 8 | bytes[4]);
    if (composition & 0x800000)
        composition -= 0x1000000;
    return uint32_t(int64_t(message.timestamp()) + composition);
}

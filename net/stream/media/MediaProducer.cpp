// What both containers share, and the production of MP4 messages.
#include "net/stream/media/MediaProducer.h"

#include <algorithm>
#include <cstring>

#include "net/stream/MediaByteStream.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/ScriptDataWriter.h"
#include "net/stream/media/XmpScanner.h"

namespace {

// The most an FLV-form message holds (its length field is 24 bits), and the
// most tag bytes an MP4 sample gets before its own.
constexpr uint32_t kMostMessageBytes = MediaMessage::kMostLength;
constexpr uint32_t kMostPrefixBytes = 5;

bool isVideoKind(int kind) {
    return kind >= kMp4KindVp6 && kind <= kMp4KindAvcEnd;
}

}  // namespace

MediaProducer::MediaProducer(MediaMessageRing* ring, int version, bool amf3)
    : contentVersion(version), amf3Mode(amf3), m_ring(ring) {}

MediaProducer::~MediaProducer() = default;

void MediaProducer::buildMp4Index() {
    clearMp4Index();
    m_startMessagesSent = false;
    // Room for what the walk counted, up to the samples its tables list one
    // by one: a count the file only claims reserves nothing. Reserved, not
    // touched: the batches fill it as production goes.
    uint64_t listed = 3;
    for (const Mp4Track& track : parser->tracks)
        if (track.counts())
            listed += track.constantSize ? track.chunkCount() : track.sampleSizes.size();
    mp4Index.reserve(size_t(std::min(parser->totalMessages + 3, listed)));
    m_mp4IndexComplete = false;
    reachMp4Entry(0);
}

bool MediaProducer::reachMp4Entry(uint64_t at) {
    // Large enough that a batch's set-up is nothing beside its records,
    // small enough that the first batch costs little beside the walk.
    constexpr size_t kBatchEntries = 4096;
    while (at >= mp4Index.size() && !m_mp4IndexComplete) {
        // Fewer than asked is where the whole index would have ended.
        if (parser->appendSamples(mp4Index, kBatchEntries) < kBatchEntries)
            m_mp4IndexComplete = true;
    }
    return at < mp4Index.size();
}

void MediaProducer::completeMp4Index() {
    if (!m_mp4IndexComplete)
        parser->appendSamples(mp4Index);
    m_mp4IndexComplete = true;
}

void MediaProducer::clearMp4Index() {
    mp4Index.clear();
    m_mp4IndexComplete = true;
    // The configuration records' positions are the old index's.
    m_configList.clear();
    m_configListBuilt = false;
}

void MediaProducer::startOver() {
    clearMp4Index();
    flvIndex.clear();
    position = 0;
    containerKind = kContainerUnknown;
    sniffDone = false;
    videoSeen = false;
    needEndOfSequence = false;
    m_lastVideoCodec = -1;
    m_flvEndFound = false;
}

void MediaProducer::beginRound() {
    lastEmittedTime = -1;
    tagPosition = stream != nullptr ? stream->savedPosition() : 0;
    keyframe = false;
    configKind = 0;
    seekDone = endReached = seekInvalid = structureInvalid = false;
}

void MediaProducer::produce() {
    if (containerKind == kContainerMp4)
        produceMp4();
    else if (containerKind == kContainerFlv)
        produceFlv();
}

void MediaProducer::seekToTime() {
    if (containerKind == kContainerMp4)
        seekMp4();
    else if (containerKind == kContainerFlv)
        seekFlv();
}

void MediaProducer::completeRound() {
    if (lastEmittedTime < 0)
        return;
    if (containerKind == kContainerFlv && position == flvIndex.size()) {
        if (flvIndex.capacity() == 0)
            flvIndex.reserve(8192);
        FlvIndexEntry entry;
        entry.time = uint32_t(lastEmittedTime);
        entry.offset = uint64_t(tagPosition);
        entry.keyframe = keyframe ? 1 : 0;
        entry.configKind = uint16_t(configKind);
        flvIndex.push_back(entry);
    }
    ++position;
}

uint64_t MediaProducer::readBigEndian(int count) {
    uint8_t bytes[8];
    if (!readInto(bytes, uint32_t(count)))
        return 0;
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

bool MediaProducer::readInto(uint8_t* destination, uint32_t count) {
    int64_t got = 0;
    if (count == 0)
        return true;
    if (stream->read(destination, count, &got) == 0 || got < int64_t(count)) {
        readError = true;
        return false;
    }
    return true;
}

bool MediaProducer::atOrPastEnd() {
    int64_t at = 0;
    return stream->tell(&at) == 0 || (totalLength > 0 && at >= totalLength);
}

bool MediaProducer::allArrived() {
    int64_t size = 0;
    return totalLength > 0 && stream->size(&size) != 0 && size >= totalLength;
}

void MediaProducer::putDataMessage(const std::vector<uint8_t>& payload, uint32_t time) {
    MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
    message->setType(amf3Mode ? kTypeAmf3Data : kTypeAmf0Data);
    message->setLength(uint32_t(payload.size()));
    if (!payload.empty())
        std::memcpy(message->data(), payload.data(), payload.size());
    message->setTimestamp(time);
    message->setStreamId(0);
    m_ring->put(message);
}

MediaMessage* MediaProducer::readMessage(uint8_t type, uint32_t time, const uint8_t* prefix, uint32_t prefixLength,
                                         uint32_t size) {
    // The bytes must be in the stream before the message is made, and the
    // message's length field must hold them with the prefix (a 32-bit sample
    // size is compared with what the field leaves, never added to it).
    int64_t at = 0;
    int64_t streamSize = 0;
    if (prefixLength > MediaMessage::kMostLength || size > MediaMessage::kMostLength - prefixLength ||
        stream->tell(&at) == 0 || stream->size(&streamSize) == 0 || streamSize - at < int64_t(size)) {
        readError = true;
        return nullptr;
    }
    MediaMessage* message = MediaMessage::create(prefixLength + size);
    message->setType(type);
    message->setLength(prefixLength + size);
    message->setTimestamp(time);
    message->setStreamId(0);
    if (prefixLength > 0)
        std::memcpy(message->data(), prefix, prefixLength);
    if (!readInto(message->data() + prefixLength, size)) {
        MediaMessage::release(message);
        return nullptr;
    }
    return message;
}

MediaMessage* MediaProducer::mp4Message(const Mp4IndexEntry& entry) {
    const bool key = entry.frameType == 1;
    uint8_t prefix[5] = {};
    switch (entry.kind) {
        case kMp4KindAmf0:
            return readMessage(kTypeAmf0Data, entry.time, prefix, 0, entry.size);
        case kMp4KindAmf3:
            return readMessage(kTypeAmf3Data, entry.time, prefix, 0, entry.size);
        case kMp4KindVp6:
        case kMp4KindVp6Alpha: {
            const bool alpha = entry.kind == kMp4KindVp6Alpha;
            prefix[0] = key ? (alpha ? 0x15 : 0x14) : (alpha ? 0x25 : 0x24);
            const Mp4Track* video =
                size_t(parser->videoTrack) < parser->tracks.size() ? &parser->tracks[parser->videoTrack] : nullptr;
            const int32_t width = video != nullptr ? video->displayWidth : 0;
            const int32_t height = video != nullptr ? video->displayHeight : 0;
            prefix[1] = uint8_t(~(uint32_t(width) << 4 | (uint32_t(height) & 15)));
            return readMessage(MediaMessage::kTypeVideo, entry.time, prefix, 2, entry.size);
        }
        case kMp4KindAvc: {
            prefix[0] = key ? 0x17 : 0x27;
            prefix[1] = 0x01;
            const uint32_t composition = uint32_t(entry.compositionOffset);
            prefix[2] = uint8_t(composition >> 16);
            prefix[3] = uint8_t(composition >> 8);
            prefix[4] = uint8_t(composition);
            return readMessage(MediaMessage::kTypeVideo, entry.time, prefix, 5, entry.size);
        }
        case kMp4KindAvcConfig:
            prefix[0] = key ? 0x17 : 0x27;
            return readMessage(MediaMessage::kTypeVideo, entry.time, prefix, 5, entry.size);
        case kMp4KindAvcEnd:
            prefix[0] = key ? 0x17 : 0x27;
            prefix[1] = 0x02;
            return readMessage(MediaMessage::kTypeVideo, entry.time, prefix, 5, 0);
        case kMp4KindMp3:
            prefix[0] = 0x2F;
            return readMessage(MediaMessage::kTypeAudio, entry.time, prefix, 1, entry.size);
        case kMp4KindAacConfig:
        case kMp4KindAac:
            prefix[0] = 0xAF;
            prefix[1] = entry.kind == kMp4KindAac ? 0x01 : 0x00;
            return readMessage(MediaMessage::kTypeAudio, entry.time, prefix, 2, entry.size);
        case kMp4KindText:
        case kMp4KindImage: {
            MediaMessage* sample = readMessage(kTypeAmf0Data, entry.time, prefix, 0, entry.size);
            if (sample == nullptr)
                return nullptr;
            ScriptDataWriter writer(parser, amf3Mode);
            const std::vector<uint8_t> payload = entry.kind == kMp4KindText
                                                     ? writer.buildOnTextData(entry.track, sample->data(), entry.size)
                                                     : writer.buildOnImageData(entry.track, sample->data(), entry.size);
            MediaMessage::release(sample);
            if (payload.empty())
                return nullptr;
            MediaMessage* message = MediaMessage::create(uint32_t(payload.size()));
            message->setType(amf3Mode ? kTypeAmf3Data : kTypeAmf0Data);
            message->setLength(uint32_t(payload.size()));
            std::memcpy(message->data(), payload.data(), payload.size());
            message->setTimestamp(entry.time);
            message->setStreamId(0);
            return message;
        }
        default:
            return nullptr;
    }
}

void MediaProducer::produceMp4() {
    if (!reachMp4Entry(position))
        return;
    const bool lastEntry = !reachMp4Entry(position + 1);
    stream->acquire(1);
    const bool atStart = position == 0 && !m_startMessagesSent;
    if (atStart) {
        ScriptDataWriter writer(parser, amf3Mode);
        putDataMessage(writer.buildOnMetaData(), 0);
    }
    if (scanner != nullptr && scanner->found() && (atStart || resendXmp)) {
        resendXmp = false;
        ScriptDataWriter writer(parser, amf3Mode);
        putDataMessage(writer.buildOnXMPData(*scanner), 0);
    }
    if (position == 0)
        m_startMessagesSent = true;
    // A copy: resending the configurations may complete the index.
    const Mp4IndexEntry entry = mp4Index[position];
    if (!pendingTextImage.empty()) {
        for (size_t pending : pendingTextImage) {
            Mp4IndexEntry moved = mp4Index[pending];
            moved.time = entry.time;
            int64_t at = 0;
            if (stream->seek(int64_t(moved.offset), MediaByteStream::kFromStart, &at) == 0)
                continue;
            if (MediaMessage* message = mp4Message(moved))
                m_ring->put(message);
        }
        pendingTextImage.clear();
        readError = false;
    }
    if ((entry.kind == kMp4KindAvc || entry.kind == kMp4KindAvcConfig || entry.kind == kMp4KindAvcEnd) &&
        resendConfigs && entry.frameType == 1) {
        if (entry.kind == kMp4KindAvc)
            resendConfigsMp4(entry.time);
        resendConfigs = false;
    }
    // A sample whose FLV-form message would not fit its 24-bit length is
    // passed over, as are kinds that make no message.
    const bool fits = entry.size <= kMostMessageBytes - kMostPrefixBytes;
    const bool makesMessage = fits && entry.kind != kMp4KindNone;
    int64_t at = 0;
    MediaMessage* message = nullptr;
    if (makesMessage && stream->seek(int64_t(entry.offset), MediaByteStream::kFromStart, &at) != 0)
        message = mp4Message(entry);
    else if (makesMessage)
        readError = true;
    if (isVideoKind(entry.kind))
        videoSeen = true;
    if (message == nullptr && !readError) {
        // Nothing to send for this entry: the worker moves past it at once.
        lastEmittedTime = entry.time;
        workDone = false;
        stream->release(1);
        return;
    }
    if (message == nullptr) {
        if (atOrPastEnd())
            endReached = true;
        stream->release(0);
        return;
    }
    stream->release(1);
    if (lastEntry)
        endReached = true;
    lastEmittedTime = entry.time;
    m_ring->put(message);
    workDone = false;
}

void MediaProducer::resendConfigsMp4(uint32_t time) {
    if (!m_configListBuilt) {
        completeMp4Index();
        for (size_t i = mp4Index.size(); i-- > 0;)
            if (mp4Index[i].kind == kMp4KindAvcConfig || mp4Index[i].kind == kMp4KindAacConfig)
                m_configList.push_back(i);
        m_configListBuilt = true;
    }
    for (int kind : {kMp4KindAvcConfig, kMp4KindAacConfig}) {
        for (size_t index : m_configList) {
            const Mp4IndexEntry& config = mp4Index[index];
            if (config.kind != kind || config.time > time)
                continue;
            int64_t at = 0;
            if (stream->seek(int64_t(config.offset), MediaByteStream::kFromStart, &at) != 0) {
                Mp4IndexEntry resent = config;
                resent.time = time;
                if (MediaMessage* message = mp4Message(resent))
                    m_ring->put(message);
            }
            break;
        }
    }
}

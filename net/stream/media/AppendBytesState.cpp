#include "net/stream/media/AppendBytesState.h"

#include <algorithm>
#include <cstring>

#include "net/stream/MediaMessage.h"

namespace {

constexpr size_t kFileHeaderBytes = 9;
constexpr size_t kTagHeaderBytes = 11;
constexpr uint8_t kAvcCodec = 7;

// memcpy that allows an empty part of the FIFO (whose pointer may be null).
void copyPart(uint8_t* to, const uint8_t* from, size_t count) {
    if (count != 0)
        std::memcpy(to, from, count);
}

bool isVideoType(uint8_t type) {
    return type == MediaMessage::kTypeVideo || type == MediaMessage::kTypeVideo + 32;
}

}  // namespace

// ---- AppendByteFifo ----

bool AppendByteFifo::peek(uint8_t* destination, size_t count) const {
    if (available() < count)
        return false;
    const size_t fromLeftover = std::min(count, m_storage.size() - m_leftoverPos);
    copyPart(destination, m_storage.data() + m_leftoverPos, fromLeftover);
    copyPart(destination + fromLeftover, m_chunk + m_chunkPos, count - fromLeftover);
    return true;
}

size_t AppendByteFifo::read(uint8_t* destination, size_t count) {
    count = std::min(count, available());
    const size_t fromLeftover = std::min(count, m_storage.size() - m_leftoverPos);
    if (destination != nullptr) {
        copyPart(destination, m_storage.data() + m_leftoverPos, fromLeftover);
        copyPart(destination + fromLeftover, m_chunk + m_chunkPos, count - fromLeftover);
    }
    m_leftoverPos += fromLeftover;
    m_chunkPos += count - fromLeftover;
    totalRead += count;
    return count;
}

void AppendByteFifo::setChunk(const uint8_t* bytes, size_t length) {
    m_chunk = bytes;
    m_chunkLength = length;
    m_chunkPos = 0;
}

void AppendByteFifo::compact() {
    std::vector<uint8_t> rest(available());
    if (!rest.empty()) {
        const uint64_t total = totalRead;
        read(rest.data(), rest.size());
        totalRead = total;
    }
    m_storage.swap(rest);
    m_leftoverPos = 0;
    setChunk(nullptr, 0);
}

void AppendByteFifo::clear() {
    m_storage.clear();
    m_storage.shrink_to_fit();
    m_leftoverPos = 0;
    setChunk(nullptr, 0);
    totalRead = 0;
}

// ---- FlvTagReader ----

FlvTagReader::~FlvTagReader() {
    MediaMessage::release(m_partial);
}

bool FlvTagReader::readHeader(AppendByteFifo& fifo, bool* enough) {
    uint8_t header[kFileHeaderBytes];
    *enough = fifo.peek(header, kFileHeaderBytes);
    if (!*enough || header[0] != 'F' || header[1] != 'L' || header[2] != 'V')
        return false;
    const uint32_t dataOffset = uint32_t(header[5]) << 24 | uint32_t(header[6]) << 16 | uint32_t(header[7]) << 8 | header[8];
    // The header itself is 9 bytes: a smaller offset is no FLV file.
    if (dataOffset < kFileHeaderBytes)
        return false;
    m_videoSeen = (header[4] & 1) != 0;
    fifo.read(nullptr, kFileHeaderBytes);
    // The rest of the header and the first previous-tag size.
    m_skipPending = uint64_t(dataOffset) - 5;
    return true;
}

MediaMessage* FlvTagReader::readTag(AppendByteFifo& fifo) {
    if (m_skipPending != 0) {
        // What has arrived of the skip goes at once, so a long one never
        // holds bytes back.
        m_skipPending -= fifo.read(nullptr, size_t(std::min<uint64_t>(m_skipPending, fifo.available())));
        if (m_skipPending != 0)
            return nullptr;
    }
    if (m_partial == nullptr) {
        uint8_t header[kTagHeaderBytes];
        if (!fifo.peek(header, kTagHeaderBytes))
            return nullptr;
        m_tagPosition = fifo.totalRead;
        fifo.read(nullptr, kTagHeaderBytes);
        // The payload grows as its bytes arrive: a header alone never
        // allocates what it claims.
        m_partial = MediaMessage::create(0);
        m_partial->setType(header[0]);
        m_partial->setLengthField(uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3]);
        m_partial->setTimestamp(uint32_t(header[7]) << 24 | uint32_t(header[4]) << 16 | uint32_t(header[5]) << 8 |
                                header[6]);
        m_partial->setStreamId(uint32_t(header[8]) << 16 | uint32_t(header[9]) << 8 | header[10]);
        m_partialFilled = 0;
    }
    const uint32_t dataSize = m_partial->length();
    const size_t wanted = std::min<size_t>(dataSize - m_partialFilled, fifo.available());
    if (wanted > 0) {
        // What is filled never passes the capacity: the room left is
        // compared, not a sum.
        if (m_partial->capacity() - m_partialFilled < wanted) {
            const uint64_t grown = std::max<uint64_t>(uint64_t(m_partial->capacity()) * 2, m_partialFilled + wanted);
            if (!m_partial->resize(uint32_t(std::min<uint64_t>(grown, dataSize))))
                return nullptr;
        }
        fifo.read(m_partial->data() + m_partialFilled, wanted);
        m_partialFilled += uint32_t(wanted);
    }
    if (m_partialFilled < dataSize)
        return nullptr;
    MediaMessage* tag = m_partial;
    m_partial = nullptr;
    const bool video = isVideoType(tag->type());
    if (!m_videoSeen) {
        if (!video)
            m_state->engine()->seekPoint(tag->timestamp(), m_tagPosition);
        else
            m_videoSeen = true;
    }
    if (tag->type() == MediaMessage::kTypeVideo && dataSize > 0 && tag->data()[0] >> 4 == 1)
        m_state->engine()->seekPoint(tag->timestamp(), m_tagPosition);
    // The previous-tag size after every tag.
    m_skipPending = 4;
    return tag;
}

void FlvTagReader::reset() {
    m_skipPending = 0;
    MediaMessage::release(m_partial);
    m_partial = nullptr;
}

// ---- AppendBytesState ----

AppendBytesState::AppendBytesState(AppendBytesSink* engine) : m_engine(engine) {
    m_readers.push_back(std::make_unique<FlvTagReader>(this));
}

AppendBytesState::~AppendBytesState() = default;

int AppendBytesState::append(const uint8_t* bytes, size_t length) {
    if (m_busy)
        return 0;
    if (m_formatError)
        return 1;
    m_busy = true;
    if (length > 0)
        m_fifo.setChunk(bytes, length);
    while (readOneTag() == 1) {
    }
    m_fifo.compact();
    m_busy = false;
    return m_formatError ? 1 : 0;
}

int AppendBytesState::readOneTag() {
    if (m_formatError)
        return 0;
    while (m_detectHeader) {
        bool everyoneHadEnough = true;
        for (const std::unique_ptr<FlvTagReader>& candidate : m_readers) {
            bool enough = false;
            if (candidate->readHeader(m_fifo, &enough)) {
                m_reader = candidate.get();
                m_detectHeader = false;
                break;
            }
            everyoneHadEnough = everyoneHadEnough && enough;
        }
        if (m_detectHeader) {
            if (everyoneHadEnough)
                m_formatError = true;
            return 0;
        }
    }
    FlvTagReader* reader = m_reader != nullptr ? m_reader : m_readers.front().get();
    MediaMessage* tag = reader->readTag(m_fifo);
    if (tag == nullptr)
        return 0;
    if (m_rebaseNext) {
        m_timeOffset = int32_t(tag->timestamp() - uint32_t(m_rebaseTime));
        m_rebaseNext = false;
    }
    const int64_t rebased = int64_t(tag->timestamp()) - int64_t(m_timeOffset);
    m_lastTimestamp = rebased > 0 ? uint32_t(rebased) : 0;
    if (m_timeOffset != 0)
        tag->setTimestamp(m_lastTimestamp);
    if (isVideoType(tag->type())) {
        m_lastVideoCodec = tag->data()[0] & 15;
        m_lastStreamId = tag->streamId();
    }
    m_engine->pushMessage(tag);
    return 1;
}

void AppendBytesState::pushEmptyAudio() {
    MediaMessage* audio = MediaMessage::create(0);
    audio->setType(MediaMessage::kTypeAudio);
    audio->setTimestamp(m_lastTimestamp);
    audio->setStreamId(m_engine->streamId());
    m_engine->pushMessage(audio);
}

void AppendBytesState::resetBegin() {
    resetAppendState();
    m_detectHeader = true;
}

void AppendBytesState::resetSeek() {
    resetAppendState();
    m_detectHeader = false;
}

void AppendBytesState::reset() {
    for (const std::unique_ptr<FlvTagReader>& reader : m_readers)
        reader->reset();
    m_fifo.clear();
    m_detectHeader = true;
    m_formatError = false;
    m_timeOffset = 0;
    m_rebaseTime = 0;
    m_rebaseNext = false;
    m_lastTimestamp = 0;
}

void AppendBytesState::resetAppendState() {
    if (m_fifo.totalRead > 0) {
        m_rebaseNext = true;
        m_rebaseTime = int32_t(m_lastTimestamp);
    }
    for (const std::unique_ptr<FlvTagReader>& reader : m_readers)
        reader->reset();
    // Bytes of the old position are no use after a reset.
    m_fifo.clear();
    m_formatError = false;
    MediaMessage* audio = MediaMessage::create(0);
    audio->setType(MediaMessage::kTypeAudio);
    audio->setTimestamp(m_lastTimestamp);
    audio->setStreamId(m_engine->streamId());
    audio->markers |= 1;
    m_engine->pushMessage(audio);
}

void AppendBytesState::endSequence() {
    if (m_formatError)
        return;
    if (m_lastVideoCodec == kAvcCodec) {
        static const uint8_t kEndOfSequence[6] = {0x17, 0x02, 0, 0, 0, 0};
        MediaMessage* video = MediaMessage::create(sizeof kEndOfSequence);
        video->setType(MediaMessage::kTypeVideo);
        video->setLength(sizeof kEndOfSequence);
        std::memcpy(video->data(), kEndOfSequence, sizeof kEndOfSequence);
        video->setTimestamp(m_lastTimestamp);
        video->setStreamId(m_lastStreamId);
        m_engine->pushMessage(video);
    }
    pushEmptyAudio();
    for (const std::unique_ptr<FlvTagReader>& reader : m_readers)
        reader->reset();
    m_engine->markEndOfStream();
}

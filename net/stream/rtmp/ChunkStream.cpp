#include "net/stream/rtmp/ChunkStream.h"

#include "net/stream/MediaMessage.h"

namespace {

uint32_t read24(const uint8_t* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void write24(uint8_t* p, uint32_t value) {
    p[0] = uint8_t(value >> 16);
    p[1] = uint8_t(value >> 8);
    p[2] = uint8_t(value);
}

}  // namespace

ChunkStream::~ChunkStream() {
    MediaMessage::release(message);
}

void ChunkStream::setSource(Source newSource, void* context) {
    source = newSource;
    sourceContext = context;
}

MediaMessage* ChunkStream::pullMessage() {
    MediaMessage* pulled =
        source != nullptr ? source(sourceContext, kind, &sourceStreamId, &sourceTimestamp) : nullptr;
    if (pulled == nullptr)
        markSourceIdle();
    return pulled;
}

void ChunkStream::markSourceReady() {
    CriticalSectionHolder hold(&m_streamLock);
    m_sourceIdle = false;
}

void ChunkStream::markSourceIdle() {
    CriticalSectionHolder hold(&m_streamLock);
    m_sourceIdle = true;
}

bool ChunkStream::isSourceIdle() {
    CriticalSectionHolder hold(&m_streamLock);
    return m_sourceIdle;
}

int32_t ChunkStream::timestampValue() const {
    if (!hasExtendedTimestamp())
        return int32_t(read24(header));
    return int32_t(uint32_t(extendedTimestamp[0]) << 24 | uint32_t(extendedTimestamp[1]) << 16 |
                   uint32_t(extendedTimestamp[2]) << 8 | extendedTimestamp[3]);
}

void ChunkStream::storeTimestamp(int32_t value) {
    if (value <= kLargestShortTimestamp) {
        write24(header, uint32_t(value));
        for (uint8_t& byte : extendedTimestamp)
            byte = 0;
        return;
    }
    write24(header, 0xFFFFFF);
    extendedTimestamp[0] = uint8_t(uint32_t(value) >> 24);
    extendedTimestamp[1] = uint8_t(uint32_t(value) >> 16);
    extendedTimestamp[2] = uint8_t(uint32_t(value) >> 8);
    extendedTimestamp[3] = uint8_t(value);
}

bool ChunkStream::hasExtendedTimestamp() const {
    return read24(header) == 0xFFFFFF;
}

uint32_t ChunkStream::messageLength() const {
    return read24(header + 3);
}

void ChunkStream::setMessageLength(uint32_t length) {
    write24(header + 3, length);
}

uint32_t ChunkStream::messageStreamId() const {
    return uint32_t(header[7]) | uint32_t(header[8]) << 8 | uint32_t(header[9]) << 16 |
           uint32_t(header[10]) << 24;
}

void ChunkStream::setMessageStreamId(uint32_t id) {
    for (int i = 0; i < 4; i++)
        header[7 + i] = uint8_t(id >> (8 * i));
}

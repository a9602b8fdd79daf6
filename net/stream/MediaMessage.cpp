#include "net/stream/MediaMessage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Every payload is followed by zeros, so that a reader of its first bytes
// needs no length check.
constexpr uint32_t kZeroTail = 4;

uint8_t* allocatePayload(uint32_t capacity) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(capacity) + kZeroTail));
    if (bytes != nullptr)
        std::memset(bytes + capacity, 0, kZeroTail);
    return bytes;
}

}  // namespace

std::atomic<uint64_t> MediaMessage::s_bytesHeld{0};

MediaMessage::MediaMessage(uint32_t capacity) : m_capacity(capacity), m_data(allocatePayload(capacity)) {
    s_bytesHeld.fetch_add(capacity, std::memory_order_relaxed);
}

MediaMessage::~MediaMessage() {
    std::free(m_data);
    s_bytesHeld.fetch_sub(m_capacity, std::memory_order_relaxed);
}

MediaMessage* MediaMessage::clone(MediaMessage* target) const {
    if (target == nullptr)
        target = create(m_capacity);
    else if (target->m_capacity < m_capacity && !target->resize(m_capacity))
        return target;
    if (m_data != nullptr && target->m_data != nullptr)
        std::memcpy(target->m_data, m_data, m_capacity);
    std::memcpy(target->m_header, m_header, kHeaderBytes);
    return target;
}

bool MediaMessage::resize(uint32_t capacity) {
    uint8_t* bytes = allocatePayload(capacity);
    if (bytes == nullptr)
        return false;
    if (m_data != nullptr)
        std::memcpy(bytes, m_data, std::min(m_capacity, capacity));
    std::free(m_data);
    m_data = bytes;
    if (capacity >= m_capacity)
        s_bytesHeld.fetch_add(capacity - m_capacity, std::memory_order_relaxed);
    else
        s_bytesHeld.fetch_sub(m_capacity - capacity, std::memory_order_relaxed);
    m_capacity = capacity;
    return true;
}

bool MediaMessage::setLength(uint32_t length) {
    // The length field has 24 bits: a longer payload has no form.
    if (length > kMostLength || (m_capacity < length && !resize(length)))
        return false;
    setLengthField(length);
    return true;
}

void MediaMessage::setLengthField(uint32_t length) {
    write24(m_header + 1, length & 0xFFFFFF);
}

bool MediaMessage::append(const uint8_t* bytes, uint32_t count) {
    const uint32_t at = length();
    // Compared with what the field has left, never summed.
    if (count > kMostLength - at || !setLength(at + count))
        return false;
    // Nothing to copy may come without bytes.
    if (count != 0)
        std::memcpy(m_data + at, bytes, count);
    return true;
}

void MediaMessage::setTimestamp(uint32_t time) {
    write24(m_header + 4, time & 0xFFFFFF);
    m_header[7] = uint8_t(time >> 24);
}

void MediaMessage::setStreamId(uint32_t id) {
    write24(m_header + 8, id & 0xFFFFFF);
}

int MediaMessage::mediaKind() const {
    switch (type()) {
        case kTypeAudio:
        case kTypeAudio + 32:
            return kKindAudio;
        case kTypeVideo:
        case kTypeVideo + 32:
            return kKindVideo;
        case 23:
            return kKindType23;
        default:
            return kKindOther;
    }
}

int MediaMessage::codecId() const {
    switch (mediaKind()) {
        case kKindAudio:
            return m_data != nullptr ? m_data[0] >> 4 : 0;
        case kKindVideo:
            return m_data != nullptr ? m_data[0] & 0x0F : 0;
        default:
            return -1;
    }
}

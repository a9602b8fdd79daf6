#include "content/parsing/SwfStreamParser.h"

#include <algorithm>
#include <cstring>

#include "player/util/PlayerCString.h"

SwfStreamParser::~SwfStreamParser() {
    RefCountedBuffer::release(m_buffer);
}

// ---- Attaching ---------------------------------------------------------------

void SwfStreamParser::attach(const uint8_t* data, int32_t start, int32_t length) {
    TXgc::GC* collector = m_buffer ? m_buffer->collector : nullptr;
    RefCountedBuffer::release(m_buffer);
    bool unknown = length < 0;
    m_buffer =
        RefCountedBuffer::create(data, unknown ? RefCountedBuffer::kUnknownLength : length, false, collector);
    if (!m_buffer) {
        overrun = 1;  // nothing can be read without a buffer
    }
    position = start;
    end = unknown ? kUnboundedEnd : length;
    initBits();
}

void SwfStreamParser::adopt(RefCountedBuffer* buffer) {
    RefCountedBuffer::release(m_buffer);
    m_buffer = buffer;
    position = 0;
    end = bufferLength();
    overrun = 0;
    initBits();
}

void SwfStreamParser::shareBuffer(const SwfStreamParser& other) {
    // Retained first: the two may already share it.
    if (other.m_buffer) {
        other.m_buffer->retain();
    }
    RefCountedBuffer::release(m_buffer);
    m_buffer = other.m_buffer;
}

RefCountedBuffer* SwfStreamParser::attachShared(const SwfStreamParser& other, int32_t start,
                                                int32_t regionEnd) {
    shareBuffer(other);
    position = start;
    end = regionEnd < 0 ? kUnboundedEnd : regionEnd;
    int32_t length = bufferLength();
    if (length != RefCountedBuffer::kUnknownLength && length < end) {
        end = length;
    }
    initBits();
    return m_buffer;
}

// ---- Tags --------------------------------------------------------------------

int SwfStreamParser::readTagHeader(int32_t limit, int32_t* length) {
    if (position < 0 || position > bufferLength()) {
        overrun = 1;
        return kTagMalformed;
    }
    m_tagStart = position;
    if (int64_t(limit) - position < 2) {
        return kTagIncomplete;
    }
    // A header beyond the buffer reads as 0, the End tag, with the flag set.
    uint16_t header = getUI16();
    position = m_tagStart + 2;
    int code = header >> 6;
    int64_t bodyLength = header & 0x3F;
    if (bodyLength == 0x3F) {
        if (int64_t(limit) - m_tagStart < 6) {
            position = m_tagStart;
            return kTagIncomplete;
        }
        uint32_t longLength = getUI32();
        position = m_tagStart + 6;
        if (longLength & 0x80000000u) {
            return kTagMalformed;
        }
        bodyLength = longLength;
    }
    int64_t bodyEnd = int64_t(position) + bodyLength;
    if (bodyEnd > INT32_MAX) {
        return kTagMalformed;  // never a wrapped, negative end
    }
    if (bodyEnd > limit) {
        position = m_tagStart;
        return kTagIncomplete;
    }
    end = int32_t(bodyEnd);
    m_tagCode = uint16_t(code);
    if (length) {
        *length = int32_t(bodyLength);
    }
    return code;
}

// ---- Bytes -------------------------------------------------------------------

uint32_t SwfStreamParser::getEncodedU32() {
    uint32_t value = 0;
    for (int group = 0; group < 5; group++) {
        uint8_t byte = getUI8();
        if (group < 4) {
            value |= uint32_t(byte & 0x7F) << (7 * group);
        } else {
            value |= uint32_t(byte & 0x0F) << 28;
        }
        if (!(byte & 0x80)) {
            break;
        }
    }
    return value;
}

int32_t SwfStreamParser::getData(void* destination, int32_t count) {
    int32_t n = int32_t(std::min<int64_t>(count, int64_t(end) - position));
    if (n <= 0) {
        return 0;
    }
    if (!has(n)) {
        overrun = 1;
        return 0;
    }
    std::memcpy(destination, data() + position, size_t(n));
    position += n;
    return n;
}

void SwfStreamParser::skipBytes(int32_t count) {
    if (count <= 0) {
        return;
    }
    if (!has(count)) {
        overrun = 1;
        position = std::max(position, bufferLength());
        return;
    }
    position += count;
}

// ---- Bit fields --------------------------------------------------------------

void SwfStreamParser::refillBits() {
    int32_t length = bufferLength();
    if (position < 0 || position >= length) {
        // The bits a field still needs are not in the buffer.
        overrun = 1;
        m_bitBuffer = 0;
    } else {
        // The word may run past the end: a record that ends inside the
        // buffer never uses those bytes, and returnUnusedBitBytes tells.
        const uint8_t* bytes = data();
        uint32_t word = 0;
        for (int i = 0; i < 4; i++) {
            int64_t at = int64_t(position) + i;
            word = word << 8 | (at < length ? bytes[at] : 0u);
        }
        m_bitBuffer = word;
    }
    position = int32_t(std::min<int64_t>(int64_t(position) + 4, INT32_MAX));
    m_bitsAvailable = 32;
}

uint32_t SwfStreamParser::getBitsFast(int n) {
    if (n <= m_bitsAvailable) {
        uint32_t result = uint32_t(uint64_t(m_bitBuffer) >> (32 - n));
        m_bitBuffer = uint32_t(uint64_t(m_bitBuffer) << n);
        m_bitsAvailable -= n;
        return result;
    }
    int have = m_bitsAvailable;
    int rest = n - have;
    uint64_t high = uint64_t(m_bitBuffer) >> (32 - have);
    refillBits();
    uint64_t low = uint64_t(m_bitBuffer) >> (32 - rest);
    m_bitBuffer = uint32_t(uint64_t(m_bitBuffer) << rest);
    m_bitsAvailable = 32 - rest;
    return uint32_t(high << rest | low);
}

uint32_t SwfStreamParser::getBits(int n) {
    if (n <= 0) {
        return 0;
    }
    return getBitsFast(std::min(n, 32));
}

int32_t SwfStreamParser::getSBits(int n) {
    if (n <= 0) {
        return 0;
    }
    n = std::min(n, 32);
    uint32_t value = getBitsFast(n);
    int shift = 32 - n;
    return int32_t(value << shift) >> shift;
}

void SwfStreamParser::returnUnusedBitBytes() {
    if (m_bitsAvailable > 7) {
        position -= m_bitsAvailable / 8;
        m_bitsAvailable %= 8;
    }
    if (position > bufferLength()) {
        overrun = 1;
    }
}

// ---- Strings -----------------------------------------------------------------

int32_t SwfStreamParser::terminatedLength() const {
    const uint8_t* start = data() + position;
    const void* nul = std::memchr(start, 0, size_t(bufferLength() - position));
    return nul ? int32_t(static_cast<const uint8_t*>(nul) - start) : -1;
}

const char* SwfStreamParser::getStringInPlace() {
    if (!positionInBuffer()) {
        return nullptr;
    }
    int32_t length = terminatedLength();
    if (length < 0) {
        return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(data() + position);
    position += length + 1;
    return text;
}

const char* SwfStreamParser::getStringPtr() {
    if (!positionInBuffer()) {
        overrun = 1;
        return nullptr;
    }
    const char* text = getStringInPlace();
    if (!text) {
        overrun = 1;
        position = bufferLength();
    }
    return text;
}

char* SwfStreamParser::getStringCopy() {
    if (!positionInBuffer()) {
        overrun = 1;
        return nullptr;
    }
    const char* start = reinterpret_cast<const char*>(data() + position);
    int32_t length = terminatedLength();
    if (length < 0) {
        overrun = 1;
        length = bufferLength() - position;
        position = bufferLength();
        return playerStrNDup(start, length);
    }
    position += length + 1;
    return playerStrNDup(start, length);
}

char* SwfStreamParser::getStringCopyFast() {
    const char* text = getStringInPlace();
    return text ? playerStrDup(text) : nullptr;
}

void SwfStreamParser::skipString() {
    if (!positionInBuffer()) {
        return;
    }
    int32_t length = terminatedLength();
    position = length < 0 ? bufferLength() : position + length + 1;
}

void SwfStreamParser::skipStringChecked() {
    if (!positionInBuffer() || terminatedLength() < 0) {
        overrun = 1;
    }
    skipString();
}

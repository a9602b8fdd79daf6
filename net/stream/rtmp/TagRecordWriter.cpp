#include "net/stream/rtmp/TagRecordWriter.h"

#include <cstring>
#include <limits>

#include "memory/SystemMalloc.h"

namespace {

constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();
// Below this size a buffer doubles; from it on it grows by this much.
constexpr int64_t kGrowthStep = 65536;
constexpr int64_t kFirstCapacity = 256;
constexpr int64_t kLargeWriteSlack = 1024;

// The capacity after `capacity` for a buffer that needs `need` bytes, or -1
// when that passes the 32-bit range.
int64_t grownCapacity(int64_t capacity, int64_t need) {
    int64_t next = capacity <= kGrowthStep ? capacity * 2 : capacity + kGrowthStep;
    if (next < kFirstCapacity)
        next = kFirstCapacity;
    if (next < need)
        next = need + kLargeWriteSlack;
    if (next > kMaxSize)
        next = need <= kMaxSize ? kMaxSize : -1;
    return next;
}

}  // namespace

TagRecordWriter::TagRecordWriter() = default;

TagRecordWriter::TagRecordWriter(const uint8_t* bytes, int32_t length)
    : m_ownsStorage(0),
      // A reading buffer never writes: the bytes stay the caller's.
      m_data(const_cast<uint8_t*>(bytes)),
      m_capacity(length > 0 && bytes != nullptr ? length : 0) {}

TagRecordWriter::~TagRecordWriter() {
    if (m_ownsStorage != 0)
        TXgc::systemFree(m_data);
}

int TagRecordWriter::reserve(int64_t count) {
    if (m_ownsStorage == 0 || count < 0)
        return 0;
    const int64_t need = int64_t(m_position) + count;
    if (need <= m_capacity)
        return 1;
    const int64_t capacity = grownCapacity(m_capacity, need);
    if (capacity < 0)
        return 0;
    auto* block = static_cast<uint8_t*>(TXgc::systemMalloc(size_t(capacity), TXgc::kSystemMallocCanFail));
    if (block == nullptr)
        return 0;
    if (m_position > 0)
        memcpy(block, m_data, size_t(m_position));
    TXgc::systemFree(m_data);
    m_data = block;
    m_capacity = int32_t(capacity);
    return 1;
}

void TagRecordWriter::putU16At(int32_t offset, uint32_t value) {
    m_data[offset] = uint8_t(value >> 8);
    m_data[offset + 1] = uint8_t(value);
}

void TagRecordWriter::putU32At(int32_t offset, uint32_t value) {
    m_data[offset] = uint8_t(value >> 24);
    m_data[offset + 1] = uint8_t(value >> 16);
    m_data[offset + 2] = uint8_t(value >> 8);
    m_data[offset + 3] = uint8_t(value);
}

int TagRecordWriter::writeU8(uint32_t value) {
    if (reserve(1) == 0)
        return 0;
    m_data[m_position++] = uint8_t(value);
    return 1;
}

int TagRecordWriter::writeU16(uint32_t value) {
    if (reserve(2) == 0)
        return 0;
    putU16At(m_position, value);
    m_position += 2;
    return 1;
}

int TagRecordWriter::writeU32(uint32_t value) {
    if (reserve(4) == 0)
        return 0;
    putU32At(m_position, value);
    m_position += 4;
    return 1;
}

int TagRecordWriter::writeDouble(double value) {
    if (reserve(8) == 0)
        return 0;
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof bits);
    writeU32(uint32_t(bits >> 32));
    writeU32(uint32_t(bits));
    return 1;
}

int32_t TagRecordWriter::writeBytes(const void* source, int32_t count) {
    if (count <= 0 || reserve(count) == 0)
        return m_position;
    memcpy(m_data + m_position, source, size_t(count));
    m_position += count;
    return m_position;
}

int TagRecordWriter::writeString(const char* text, int kind) {
    const size_t length = text != nullptr ? strlen(text) : 0;
    if (length > UINT32_MAX)
        return 0;
    return writeStringBytes(text, uint32_t(length), kind);
}

int TagRecordWriter::writeStringBytes(const char* text, uint32_t length, int kind) {
    if (kind == kShortString) {
        if (length > 0xFFFF || reserve(int64_t(length) + 2) == 0)
            return 0;
        writeU16(length);
    } else if (kind == kLongString) {
        if (reserve(int64_t(length) + 4) == 0)
            return 0;
        writeU32(length);
    } else {
        return 0;
    }
    if (length > 0) {
        memcpy(m_data + m_position, text, length);
        m_position += int32_t(length);
    }
    return 1;
}

void TagRecordWriter::advance(int64_t count) {
    // A cursor run past the end stays past it, without wrapping.
    const int64_t next = int64_t(m_position) + count;
    m_position = next > kMaxSize ? int32_t(kMaxSize) : int32_t(next);
}

bool TagRecordWriter::canRead(uint32_t width) {
    // The cursor may stand past the end after a failed read.
    if (m_position >= 0 && m_position <= m_capacity && width <= uint32_t(m_capacity - m_position))
        return true;
    m_readError = 1;
    advance(width);
    return false;
}

uint32_t TagRecordWriter::readU8() {
    if (!canRead(1))
        return 0;
    return m_data[m_position++];
}

uint32_t TagRecordWriter::readU16() {
    if (!canRead(2))
        return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 2;
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t TagRecordWriter::readU32() {
    if (!canRead(4))
        return 0;
    const uint8_t* p = m_data + m_position;
    m_position += 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

double TagRecordWriter::readDouble() {
    if (!canRead(8))
        return 0.0;
    const uint64_t high = readU32();
    const uint64_t bits = high << 32 | readU32();
    double value = 0;
    memcpy(&value, &bits, sizeof value);
    return value;
}

char* TagRecordWriter::readString(int kind, uint32_t* length) {
    const uint32_t count = kind == kShortString ? readU16() : readU32();
    if (length != nullptr)
        *length = 0;
    const bool negative = kind != kShortString && int32_t(count) < 0;
    if (negative || m_position < 0 || m_position > m_capacity || count > uint32_t(m_capacity - m_position)) {
        m_readError = 1;
        if (!negative && count >= 1)
            advance(count);
        auto* empty = static_cast<char*>(TXgc::systemMalloc(1));
        empty[0] = 0;
        return empty;
    }
    auto* text = static_cast<char*>(TXgc::systemMalloc(size_t(count) + 1));
    memcpy(text, m_data + m_position, count);
    text[count] = 0;
    m_position += int32_t(count);
    if (length != nullptr)
        *length = count;
    return text;
}

int32_t TagRecordWriter::readRecordHeader(uint32_t* length) {
    const uint32_t header = readU16();
    if (m_readError != 0)
        return -1;
    *length = header & kLongRecordEscape;
    if (*length == kLongRecordEscape)
        *length = readU32();
    return int32_t(header >> 6);
}

void TagRecordWriter::beginRecord(uint16_t type, bool longForm) {
    m_recordType = type;
    m_recordStart = m_position;
    m_longForm = longForm ? 1 : 0;
    writeU16(0);
    if (longForm)
        writeU32(0);
}

void TagRecordWriter::endRecord() {
    const int32_t headerSize = m_longForm != 0 ? 6 : 2;
    // A placeholder that could not be written leaves nothing to rewrite.
    if (m_recordStart < 0 || int64_t(m_recordStart) + headerSize > m_position) {
        m_recordType = 0;
        return;
    }
    const uint32_t length = uint32_t(m_position - m_recordStart - headerSize);
    const uint32_t typeBits = uint32_t(m_recordType) << 6;
    if (m_longForm != 0) {
        putU16At(m_recordStart, typeBits | kLongRecordEscape);
        putU32At(m_recordStart + 2, length);
    } else {
        putU16At(m_recordStart, (typeBits | length) & 0xFFFF);
    }
    m_recordType = 0;
}

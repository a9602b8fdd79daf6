#include "content/SwfWriter.h"

#include <cstdlib>
#include <new>

bool SwfWriter::reserve(size_t more) {
    if (m_failed)
        return false;
    const size_t need = m_bytes.size() + more;
    if (need <= m_bytes.capacity())
        return true;
    // Doubling up to 64 KiB, then 64 KiB steps; never less than what the
    // write needs and some room.
    const size_t old = m_bytes.capacity();
    size_t capacity = old <= 65536 ? old * 2 : old + 65536;
    if (capacity < 256)
        capacity = 256;
    if (capacity < need)
        capacity = need + 1024;
    try {
        m_bytes.reserve(capacity);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        return false;
    }
    return true;
}

void SwfWriter::writeU8(uint32_t value) {
    if (reserve(1))
        m_bytes.push_back(uint8_t(value));
}

void SwfWriter::writeHeader(uint32_t version, int32_t widthTwips, int32_t heightTwips, uint32_t frameRate,
                            uint32_t frameCount) {
    writeU8('F');
    writeU8('W');
    writeU8('S');
    writeU8(version);
    writeU32(0);
    writeRect(0, widthTwips, 0, heightTwips);
    writeU16(frameRate);
    writeU16(frameCount);
}

void SwfWriter::writeU16(uint32_t value) {
    writeU8(value & 0xFF);
    writeU8((value >> 8) & 0xFF);
}

void SwfWriter::writeU32(uint32_t value) {
    writeU16(value & 0xFFFF);
    writeU16(value >> 16);
}

void SwfWriter::writeBytes(const uint8_t* bytes, size_t length) {
    if (length != 0 && reserve(length))
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
}

void SwfWriter::writeBits(int32_t value, int32_t count) {
    for (int32_t bit = count - 1; bit >= 0; --bit) {
        m_bitBuffer = (m_bitBuffer << 1) | ((uint32_t(value) >> bit) & 1);
        if (--m_bitRoom == 0) {
            writeU8(m_bitBuffer);
            m_bitBuffer = 0;
            m_bitRoom = 8;
        }
    }
}

void SwfWriter::flushBits() {
    if (m_bitRoom == 8)
        return;
    writeU8(m_bitBuffer << m_bitRoom);
    m_bitBuffer = 0;
    m_bitRoom = 8;
}

namespace {

int32_t fieldBitLength(uint32_t value) {
    int32_t bits = 0;
    while (value != 0) {
        bits++;
        value >>= 1;
    }
    return bits;
}

uint32_t magnitude(int32_t value) {
    return value < 0 ? uint32_t(0) - uint32_t(value) : uint32_t(value);
}

}  // namespace

void SwfWriter::writeRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
    uint32_t largest = magnitude(xmin);
    for (int32_t v : {xmax, ymin, ymax})
        largest = magnitude(v) > largest ? magnitude(v) : largest;
    int32_t bits = fieldBitLength(largest) + 1;
    if (bits < 15)
        bits = 15;
    writeBits(bits, 5);
    for (int32_t v : {xmin, xmax, ymin, ymax})
        writeBits(v, bits);
    flushBits();
}

void SwfWriter::writeStraightEdge(int32_t delta, bool vertical) {
    constexpr int32_t kLongest = 0x7fff;
    int64_t rest = delta;
    while (rest > kLongest || rest < -kLongest) {
        const int32_t step = rest > 0 ? kLongest : -kLongest;
        writeStraightEdge(step, vertical);
        rest -= step;
    }
    // The NumBits field holds n - 1, so the delta takes n + 1 bits; a zero
    // delta still takes the smallest field, or the field would wrap to 15.
    int32_t bits = fieldBitLength(magnitude(int32_t(rest)));
    if (bits < 1)
        bits = 1;
    writeBits(1, 1);
    writeBits(1, 1);
    writeBits(bits - 1, 4);
    writeBits(0, 1);
    writeBits(vertical ? 1 : 0, 1);
    writeBits(int32_t(rest), bits + 1);
}

void SwfWriter::writeFillMatrix() {
    // 20.0 in 16.16 needs 22 bits with its sign.
    constexpr int32_t kScale = 20 << 16;
    constexpr int32_t kScaleBits = 22;
    writeBits(1, 1);
    writeBits(kScaleBits, 5);
    writeBits(kScale, kScaleBits);
    writeBits(kScale, kScaleBits);
    writeBits(0, 1);  // no rotation
    writeBits(0, 5);  // no translation
    flushBits();
}

void SwfWriter::beginTag(uint16_t code, bool longHeader) {
    m_tagCode = code;
    m_longTag = longHeader;
    m_tagStart = m_bytes.size();
    writeU16(0);
    if (longHeader)
        writeU32(0);
}

void SwfWriter::endTag() {
    if (m_failed)
        return;
    const size_t headerLength = m_longTag ? 6 : 2;
    const size_t length = m_bytes.size() - m_tagStart - headerLength;
    uint8_t* header = m_bytes.data() + m_tagStart;
    const uint32_t word = uint32_t(m_tagCode) << 6 | (m_longTag ? 63u : uint32_t(length));
    header[0] = uint8_t(word);
    header[1] = uint8_t(word >> 8);
    if (m_longTag)
        patchU32(m_tagStart + 2, uint32_t(length));
    m_tagCode = 0;
}

void SwfWriter::patchU16(size_t offset, uint32_t value) {
    if (m_failed || offset + 2 > m_bytes.size())
        return;
    m_bytes[offset] = uint8_t(value);
    m_bytes[offset + 1] = uint8_t(value >> 8);
}

void SwfWriter::patchU32(size_t offset, uint32_t value) {
    if (m_failed || offset + 4 > m_bytes.size())
        return;
    for (int i = 0; i < 4; ++i)
        m_bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

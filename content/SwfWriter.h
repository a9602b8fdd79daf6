// SwfWriter: a small writer of SWF bytes in memory, for the files the
// player makes itself (a loaded image wrapped as a SWF that shows it):
// little-endian words, bit fields, rectangles and tag headers. The buffer
// grows as needed; a failed allocation makes the writes no-ops (failed()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SwfWriter {
public:
    void writeU8(uint32_t value);
    void writeU16(uint32_t value);
    void writeU32(uint32_t value);
    void writeBytes(const uint8_t* bytes, size_t length);
    // The low `count` bits of the value, most significant first; a count
    // of 0 or less writes nothing.
    void writeBits(int32_t value, int32_t count);
    // Pads the current byte with zero bits.
    void flushBits();
    // An uncompressed file's header: "FWS", the version, a length of 0 (a
    // placeholder), the stage from (0, 0) in twips, the frame rate (8.8)
    // and the frame count.
    void writeHeader(uint32_t version, int32_t widthTwips, int32_t heightTwips, uint32_t frameRate,
                     uint32_t frameCount);
    // A RECT in twips: at least 15 bits a field.
    void writeRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax);
    // A straight edge record along one axis; a delta beyond 15 bits goes
    // as edges of 0x7fff first.
    void writeStraightEdge(int32_t delta, bool vertical);
    // The MATRIX of a bitmap fill that spans a pixel over 20 twips (scale
    // 20 on both axes, nothing else).
    void writeFillMatrix();
    // Reserves the tag's 2-byte header; a long tag's caller writes a u32
    // placeholder after it (beginTag writes it).
    void beginTag(uint16_t code, bool longHeader);
    // Writes the header over the reservation.
    void endTag();
    // Patches a u16 or a u32 at `offset`.
    void patchU16(size_t offset, uint32_t value);
    void patchU32(size_t offset, uint32_t value);

    bool failed() const { return m_failed; }
    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t position() const { return m_bytes.size(); }

private:
    bool reserve(size_t more);

    std::vector<uint8_t> m_bytes;
    uint32_t m_bitBuffer = 0;
    int32_t m_bitRoom = 8;
    uint16_t m_tagCode = 0;
    size_t m_tagStart = 0;
    bool m_longTag = false;
    bool m_failed = false;
};

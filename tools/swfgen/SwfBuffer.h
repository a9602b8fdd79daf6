// SwfBuffer: SWF bytes as a writer lays them down: little-endian integers,
// bit fields (most significant bit first; a byte write first pads the bits
// to a whole byte, as the reader's records are byte-aligned), the geometry
// and colour records, and tags with short or long headers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <vector>

struct ColorTransform;
struct MATRIX;
struct SRECT;

namespace SwfGen {

// What the writer refuses to write: a form the loader would misread.
class SwfWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bits that hold every value: unsigned, and signed two's complement.
int unsignedBitsFor(uint32_t value);
int signedBitsFor(std::initializer_list<int32_t> values);

class SwfBuffer {
public:
    void ui8(uint32_t value);
    void ui16(uint32_t value);
    void si16(int32_t value) { ui16(uint32_t(value)); }
    void ui32(uint32_t value);
    void encodedU32(uint32_t value);
    void append(const uint8_t* data, size_t count);
    void append(const std::vector<uint8_t>& data) { append(data.data(), data.size()); }
    void append(const SwfBuffer& other) { append(other.bytes()); }
    // The text and its NUL.
    void string(std::string_view text);
    // 0xAARRGGBB as RGB (alpha dropped) or RGBA.
    void rgb(uint32_t argb);
    void rgba(uint32_t argb);

    void bits(uint32_t value, int count);
    void sbits(int32_t value, int count);
    void bit(bool value) { bits(value ? 1 : 0, 1); }
    // Pads the bit field to a whole byte.
    void alignBits();

    // Each with the fewest bits that hold its values.
    void rect(const SRECT& rect);
    void matrix(const MATRIX& matrix);  // fixed form
    void colorTransform(const ColorTransform& transform, bool withAlpha);

    // The bytes so far, bit fields padded.
    const std::vector<uint8_t>& bytes() const;
    size_t size() const { return bytes().size(); }

private:
    void flushBits() const;

    mutable std::vector<uint8_t> m_bytes;
    mutable uint32_t m_pendingBits = 0;
    mutable int m_pendingCount = 0;
};

// Tag headers: automatic takes the short form for bodies under 63 bytes.
enum class TagHeaderForm { Automatic, Short, Long };
// A code past 1023, a short header for a body of 63 bytes or more, and a
// body past 2^31 - 1 bytes are refused.
void writeTagHeader(SwfBuffer& out, uint32_t code, size_t length,
                    TagHeaderForm form = TagHeaderForm::Automatic);
void writeTag(SwfBuffer& out, uint32_t code, const SwfBuffer& body,
              TagHeaderForm form = TagHeaderForm::Automatic);

}  // namespace SwfGen

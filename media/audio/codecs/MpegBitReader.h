// Reads an MPEG audio bit stream most significant bit first, up to 32 bits
// at a time. It never reads at or past its end: bits beyond it read as zero,
// so damaged frames cannot take the decoder outside its input.
#pragma once

#include <cstdint>

class MpegBitReader {
public:
    // Places the reader on the first bit of [start, end).
    void start(const uint8_t* start, const uint8_t* end);

    // The next n bits (0..32) as an unsigned number.
    uint32_t read(int n);
    // The next n bits (0..32) without consuming them.
    uint32_t peek(int n) const;
    void skip(int n);
    // Moves to bit `bit` counted from `origin`.
    void seek(const uint8_t* origin, int64_t bit);

    // The byte holding the next bit (at a byte boundary, the next byte).
    const uint8_t* position() const { return byte_; }
    const uint8_t* end() const { return end_; }
    // Bits consumed since `origin`, a byte at or before the reader's start.
    int64_t bitsFrom(const uint8_t* origin) const { return (byte_ - origin) * 8 + (8 - bitsLeft_); }

    // Moves every pointer by `delta` bytes (the input was moved in memory).
    void shift(intptr_t delta);

private:
    uint8_t byteAt(const uint8_t* p) const { return p < end_ ? *p : 0; }

    const uint8_t* byte_ = nullptr;
    int bitsLeft_ = 8;  // unread bits of the current byte, 8..1
    uint8_t cached_ = 0;
    const uint8_t* end_ = nullptr;
};

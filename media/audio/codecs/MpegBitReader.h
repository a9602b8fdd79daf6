// Reads an MPEG audio bit stream most significant bit first, up to 32 bits
// at a time. It never reads at or past its end: bits beyond it read as zero,
// so damaged frames cannot take the decoder outside its input.
//
// The reader keeps a byte pointer and a bit offset; a peek loads the eight
// bytes around the next bit at once wherever eight bytes remain before the
// end, so the Huffman loops cost a load and two shifts per code.
#pragma once

#include <cstdint>
#include <cstring>

class MpegBitReader {
public:
    // Places the reader on the first bit of [start, end).
    void start(const uint8_t* start, const uint8_t* end) {
        byte_ = start;
        bit_ = 0;
        end_ = end;
    }

    // The next n bits (0..32) as an unsigned number.
    uint32_t read(int n) {
        const uint32_t value = peek(n);
        skip(n);
        return value;
    }
    // The next n bits (0..32) without consuming them.
    uint32_t peek(int n) const {
        if (n <= 0)
            return 0;
        return static_cast<uint32_t>((window() << bit_) >> (64 - n));
    }
    void skip(int n) {
        if (n <= 0)
            return;
        const int bits = bit_ + n;
        byte_ += bits >> 3;
        bit_ = bits & 7;
    }
    // Moves to bit `bit` counted from `origin`.
    void seek(const uint8_t* origin, int64_t bit) {
        byte_ = origin + bit / 8;
        bit_ = static_cast<int>(bit % 8);
    }

    // The byte holding the next bit (at a byte boundary, the next byte).
    const uint8_t* position() const { return byte_; }
    const uint8_t* end() const { return end_; }
    // Bits consumed since `origin`, a byte at or before the reader's start.
    int64_t bitsFrom(const uint8_t* origin) const { return (byte_ - origin) * 8 + bit_; }

    // Moves every pointer by `delta` bytes (the input was moved in memory).
    void shift(intptr_t delta) {
        byte_ += delta;
        end_ += delta;
    }

private:
    // The eight bytes from the current one, big-endian, zeros past the end.
    uint64_t window() const {
        const intptr_t left = end_ - byte_;
        if (left >= 8) {
            uint64_t bytes;
            std::memcpy(&bytes, byte_, sizeof bytes);
            return __builtin_bswap64(bytes);
        }
        uint64_t bytes = 0;
        for (int i = 0; i < 8; ++i)
            bytes = (bytes << 8) | (i < left ? byte_[i] : 0);
        return bytes;
    }

    const uint8_t* byte_ = nullptr;
    int bit_ = 0;  // bits of *byte_ already consumed, 0..7
    const uint8_t* end_ = nullptr;
};

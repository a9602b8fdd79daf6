// A bit reader for the decoder's innermost loops: the next bits of the
// stream in a 64-bit register, refilled a word at a time, so that reading a
// code costs a shift. Bits at and past its end read as zero, as
// MpegBitReader's do; it is made from a reader and hands its position back.
#pragma once

#include <cstdint>
#include <cstring>

#include "media/audio/codecs/MpegBitReader.h"

class MpegBitCache {
public:
    // Starts at `reader`'s next bit; positions count from `origin`.
    MpegBitCache(const MpegBitReader& reader, const uint8_t* origin)
        : next_(reader.position()), end_(reader.end()), position_(reader.bitsFrom(origin)) {
        const int skipped = static_cast<int>(position_ - (next_ - origin) * 8);
        refill();
        bits_ <<= skipped;
        count_ -= skipped;
    }

    // At least 56 bits become valid, never all 64: consuming every valid
    // bit (a run of all-zero quadruples can) stays a shift below 64.
    void refill() {
        if (end_ - next_ >= 8) {
            uint64_t word;
            std::memcpy(&word, next_, sizeof word);
            bits_ |= __builtin_bswap64(word) >> count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
            return;
        }
        while (count_ < 56) {
            if (next_ < end_) {
                bits_ |= static_cast<uint64_t>(*next_) << (56 - count_);
                ++next_;
            }
            count_ += 8;
        }
    }

    // Refills when fewer than `needed` (at most 56) bits are valid.
    void ensure(int needed) {
        if (count_ < needed)
            refill();
    }

    // The valid bits, most significant first (refill before reading more
    // than are left); the bits after them are not defined.
    uint64_t bits() const { return bits_; }
    // How many of them are valid.
    int available() const { return count_; }
    void consume(int n) {
        bits_ <<= n;
        count_ -= n;
        position_ += n;
    }
    // The next n bits (1..32), consumed.
    uint32_t take(int n) {
        const uint32_t value = static_cast<uint32_t>(bits_ >> (64 - n));
        consume(n);
        return value;
    }
    // Bits consumed since the origin.
    int64_t position() const { return position_; }

private:
    const uint8_t* next_;  // the first byte not yet in the register
    const uint8_t* end_;
    uint64_t bits_ = 0;
    int count_ = 0;  // valid bits at the top of bits_
    int64_t position_;
};

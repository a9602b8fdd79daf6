#include "media/audio/codecs/MpegBitReader.h"

void MpegBitReader::start(const uint8_t* start, const uint8_t* end) {
    byte_ = start;
    end_ = end;
    bitsLeft_ = 8;
    cached_ = byteAt(start);
}

uint32_t MpegBitReader::peek(int n) const {
    if (n <= 0)
        return 0;
    // The unread bits of the current byte, then whole bytes, into 64 bits.
    uint64_t bits = cached_ & ((1u << bitsLeft_) - 1);
    int have = bitsLeft_;
    const uint8_t* p = byte_ + 1;
    while (have < n) {
        bits = (bits << 8) | byteAt(p++);
        have += 8;
    }
    return static_cast<uint32_t>(bits >> (have - n));
}

uint32_t MpegBitReader::read(int n) {
    const uint32_t value = peek(n);
    skip(n);
    return value;
}

void MpegBitReader::skip(int n) {
    if (n <= 0)
        return;
    if (n < bitsLeft_) {
        bitsLeft_ -= n;
        return;
    }
    n -= bitsLeft_;
    byte_ += 1 + n / 8;
    bitsLeft_ = 8 - n % 8;
    cached_ = byteAt(byte_);
}

void MpegBitReader::seek(const uint8_t* origin, int64_t bit) {
    byte_ = origin + bit / 8;
    bitsLeft_ = 8 - static_cast<int>(bit % 8);
    cached_ = byteAt(byte_);
}

void MpegBitReader::shift(intptr_t delta) {
    byte_ += delta;
    end_ += delta;
}

// The primitive encodings of the byte-code block format, shared by the block
// generator (which writes blocks at build time) and the VM's block reader, so
// that both agree on every byte. Pure functions over byte buffers; nothing here
// knows about pools or sections.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Nerith {

// Version words of the blocks this system writes: minor 16, major 46.
inline constexpr uint16_t kAbcMinorVersion = 16;
inline constexpr uint16_t kAbcMajorVersion = 46;

// Counts and indexes are u30: a value of 2^30 or more is corrupt data.
inline constexpr uint32_t kAbcU30Limit = 1u << 30;

// A variable-length integer takes at most five bytes: 7 bits per byte, least
// significant group first, high bit set while more bytes follow. The fifth byte
// contributes only its low 4 bits.
inline constexpr size_t kAbcVarIntMaxBytes = 5;

inline constexpr bool isAbcU30(uint64_t value) {
    return value < kAbcU30Limit;
}

inline void appendAbcU8(std::vector<uint8_t>& out, uint8_t value) {
    out.push_back(value);
}

// The version words are the only fixed-width integers; little-endian.
inline void appendAbcU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void appendAbcU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
}

// u30 and u32 share the variable-length form; the u30 bound is the caller's
// check (isAbcU30), because what to do about an overflow is the caller's.
inline void appendAbcVarU32(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// s32 is the variable-length form of the 32-bit pattern: a negative value
// always takes five bytes, its sign coming from bit 31.
inline void appendAbcS32(std::vector<uint8_t>& out, int32_t value) {
    appendAbcVarU32(out, static_cast<uint32_t>(value));
}

// d64: the 8 bytes of the IEEE 754 double, little-endian.
inline void appendAbcD64(std::vector<uint8_t>& out, double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) {
        out.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
    }
}

// Reads primitives from a byte range; every read checks the bounds first and
// gives no value (leaving the position where it was) when the data ends early.
class AbcDecoder {
public:
    explicit AbcDecoder(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes), position_(position) {}

    size_t position() const { return position_; }
    size_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }
    bool atEnd() const { return position_ >= bytes_.size(); }

    std::optional<uint8_t> readU8() {
        if (remaining() < 1) {
            return std::nullopt;
        }
        return bytes_[position_++];
    }

    std::optional<uint16_t> readU16() {
        if (remaining() < 2) {
            return std::nullopt;
        }
        uint16_t value = static_cast<uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
        position_ += 2;
        return value;
    }

    std::optional<uint32_t> readU32() {
        if (remaining() < 4) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<uint32_t>(bytes_[position_ + i]) << (8 * i);
        }
        position_ += 4;
        return value;
    }

    std::optional<uint32_t> readVarU32() {
        uint32_t value = 0;
        size_t at = position_;
        for (size_t i = 0; i < kAbcVarIntMaxBytes; ++i) {
            if (at >= bytes_.size()) {
                return std::nullopt;
            }
            uint8_t byte = bytes_[at++];
            if (i == kAbcVarIntMaxBytes - 1) {
                value |= static_cast<uint32_t>(byte & 0x0F) << 28;
                break;
            }
            value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        position_ = at;
        return value;
    }

    // No value for data that ends early or for a value of 2^30 or more.
    // A u30 the block reader has already validated, so it cannot fail.
    uint32_t readValidatedU30() { return readU30().value_or(0); }

    std::optional<uint32_t> readU30() {
        size_t start = position_;
        std::optional<uint32_t> value = readVarU32();
        if (value && !isAbcU30(*value)) {
            position_ = start;
            return std::nullopt;
        }
        return value;
    }

    std::optional<int32_t> readS32() {
        std::optional<uint32_t> value = readVarU32();
        if (!value) {
            return std::nullopt;
        }
        return static_cast<int32_t>(*value);
    }

    std::optional<double> readD64() {
        if (remaining() < 8) {
            return std::nullopt;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= static_cast<uint64_t>(bytes_[position_ + i]) << (8 * i);
        }
        position_ += 8;
        return std::bit_cast<double>(bits);
    }

    // A view of the next `count` bytes, skipped; none when fewer remain.
    std::optional<std::span<const uint8_t>> readBytes(size_t count) {
        if (remaining() < count) {
            return std::nullopt;
        }
        std::span<const uint8_t> view = bytes_.subspan(position_, count);
        position_ += count;
        return view;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_;
};

}  // namespace Nerith

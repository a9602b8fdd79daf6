#include "vm/strings/Utf8.h"

namespace Nerith {

namespace {

// Appends bytes to an optional output, counting them either way.
class ByteSink {
public:
    ByteSink(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

    bool put(const uint8_t* bytes, size_t count) {
        if (out_ != nullptr) {
            if (capacity_ - length_ < count) {
                return false;
            }
            for (size_t i = 0; i < count; i++) {
                out_[length_ + i] = bytes[i];
            }
        }
        length_ += count;
        return true;
    }

    int64_t length() const { return static_cast<int64_t>(length_); }

private:
    uint8_t* out_;
    size_t capacity_;
    size_t length_ = 0;
};

class UnitSink {
public:
    UnitSink(char16_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

    bool put(uint32_t unit) {
        if (out_ != nullptr) {
            if (length_ == capacity_) {
                return false;
            }
            out_[length_] = static_cast<char16_t>(unit);
        }
        length_++;
        return true;
    }

    int64_t length() const { return static_cast<int64_t>(length_); }

private:
    char16_t* out_;
    size_t capacity_;
    size_t length_ = 0;
};

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the sequence at bytes[0] for utf8ToUtf16: the number of bytes it
// takes (0 when invalid) and its value. Leads from 0xF8 up are read like
// four-byte leads in lenient mode.
size_t decodeForUtf16(const uint8_t* bytes, size_t left, uint32_t& value, bool strict) {
    uint8_t lead = bytes[0];
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    if (lead < 0xC0) {
        return 0;
    }
    if (lead < 0xE0) {
        if (left < 2 || !isUtf8Continuation(bytes[1])) {
            return 0;
        }
        value = (static_cast<uint32_t>(lead & 0x1F) << 6) | (bytes[1] & 0x3F);
        return value >= 0x80 ? 2 : 0;
    }
    if (lead < 0xF0) {
        if (left < 3 || !isUtf8Continuation(bytes[1]) || !isUtf8Continuation(bytes[2])) {
            return 0;
        }
        value = (static_cast<uint32_t>(lead & 0x0F) << 12) | (static_cast<uint32_t>(bytes[1] & 0x3F) << 6) |
                (bytes[2] & 0x3F);
        return value >= 0x800 ? 3 : 0;
    }
    if (left < 4 || (strict && lead >= 0xF8)) {
        return 0;
    }
    if (!isUtf8Continuation(bytes[1]) || !isUtf8Continuation(bytes[2]) || !isUtf8Continuation(bytes[3])) {
        return 0;
    }
    value = (static_cast<uint32_t>(lead & 0x07) << 18) | (static_cast<uint32_t>(bytes[1] & 0x3F) << 12) |
            (static_cast<uint32_t>(bytes[2] & 0x3F) << 6) | (bytes[3] & 0x3F);
    return value >= 0x10000 ? 4 : 0;
}

}  // namespace

int64_t utf16ToUtf8(const char16_t* units, size_t unitCount, uint8_t* out, size_t capacity) {
    ByteSink sink(out, capacity);
    for (size_t i = 0; i < unitCount; i++) {
        uint32_t unit = units[i];
        uint8_t bytes[4];
        size_t length;
        if (unit < 0x80) {
            bytes[0] = static_cast<uint8_t>(unit);
            length = 1;
        } else if (unit < 0x800) {
            bytes[0] = static_cast<uint8_t>(0xC0 | (unit >> 6));
            bytes[1] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
            length = 2;
        } else if (!isHighSurrogate(unit)) {
            uint32_t value = isLowSurrogate(unit) ? kReplacementCharacter : unit;
            bytes[0] = static_cast<uint8_t>(0xE0 | (value >> 12));
            bytes[1] = static_cast<uint8_t>(0x80 | ((value >> 6) & 0x3F));
            bytes[2] = static_cast<uint8_t>(0x80 | (value & 0x3F));
            length = 3;
        } else {
            // A high surrogate takes the next unit only when the two make a
            // pair; alone it is U+FFFD and the next unit stays its own.
            const uint32_t next = i + 1 < unitCount ? units[i + 1] : 0;
            if (isLowSurrogate(next)) {
                i++;
                uint32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                bytes[0] = static_cast<uint8_t>(0xF0 | (codePoint >> 18));
                bytes[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F));
                bytes[2] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
                bytes[3] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
                length = 4;
            } else {
                bytes[0] = 0xEF;
                bytes[1] = 0xBF;
                bytes[2] = 0xBD;
                length = 3;
            }
        }
        if (!sink.put(bytes, length)) {
            return -1;
        }
    }
    return sink.length();
}

int64_t utf8ToUtf16(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t capacity, bool strict) {
    UnitSink sink(out, capacity);
    size_t i = 0;
    while (i < byteCount) {
        uint32_t value = 0;
        size_t length = decodeForUtf16(bytes + i, byteCount - i, value, strict);
        if (length == 0) {
            if (strict) {
                return -1;
            }
            if (!sink.put(bytes[i])) {
                return -1;
            }
            i++;
            continue;
        }
        if (value >= 0x10000) {
            uint32_t offset = value - 0x10000;
            if (!sink.put(0xD800 | ((offset >> 10) & 0x3FF)) || !sink.put(0xDC00 | (offset & 0x3FF))) {
                return -1;
            }
        } else if (!sink.put(value)) {
            return -1;
        }
        i += length;
    }
    return sink.length();
}

int utf8DecodeOne(const uint8_t* bytes, size_t available, uint32_t& codePoint, bool allowLong) {
    static constexpr uint32_t kSmallestValue[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    if (available == 0) {
        return 0;
    }
    uint8_t lead = bytes[0];
    size_t length;
    uint32_t value;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead < 0xC0) {
        return 0;
    } else if (lead < 0xE0) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead < 0xF8) {
        length = 4;
        value = lead & 0x07;
    } else if (lead < 0xFC) {
        length = 5;
        value = lead & 0x03;
    } else {
        length = 6;
        value = lead & 0x01;
    }
    if ((length > 3 && !allowLong) || available < length) {
        return 0;
    }
    for (size_t i = 1; i < length; i++) {
        if (!isUtf8Continuation(bytes[i])) {
            return 0;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < kSmallestValue[length]) {
        return 0;
    }
    codePoint = value;
    return static_cast<int>(length);
}

int utf8EncodeOne(uint32_t codePoint, uint8_t out[kUtf8MaxSequenceLength]) {
    if (codePoint < 0x80) {
        out[0] = static_cast<uint8_t>(codePoint);
        return 1;
    }
    int length;
    uint8_t leadMarker;
    if (codePoint < 0x800) {
        length = 2;
        leadMarker = 0xC0;
    } else if (codePoint <= 0xFFFF) {
        length = 3;
        leadMarker = 0xE0;
    } else if (codePoint <= 0x1FFFFF) {
        length = 4;
        leadMarker = 0xF0;
    } else if (codePoint <= 0x3FFFFFF) {
        length = 5;
        leadMarker = 0xF8;
    } else if (codePoint <= 0x7FFFFFFF) {
        length = 6;
        leadMarker = 0xFC;
    } else {
        return 0;
    }
    for (int i = length - 1; i > 0; i--) {
        out[i] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    out[0] = static_cast<uint8_t>(leadMarker | codePoint);
    return length;
}

}  // namespace Nerith

#include "tools/swfgen/SwfBuffer.h"

#include <algorithm>
#include <bit>
#include <iterator>

#include "content/SwfTagCodes.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "render/software/ColorTransform.h"

namespace SwfGen {

int unsignedBitsFor(uint32_t value) {
    return int(std::bit_width(value));
}

int signedBitsFor(std::initializer_list<int32_t> values) {
    int count = 0;
    for (int32_t v : values) {
        // The magnitude bits of v (or of ~v when negative) and a sign bit.
        uint32_t magnitude = v < 0 ? ~uint32_t(v) : uint32_t(v);
        count = std::max(count, int(std::bit_width(magnitude)) + 1);
    }
    return count;
}

namespace {

// The width field of a bit record: refused when the values need more bits
// than it can name.
void writeBitCount(SwfBuffer& out, int count, int fieldBits) {
    if (count >= (1 << fieldBits)) {
        throw SwfWriteError("a value needs " + std::to_string(count) +
                            " bits; the record's field names at most " +
                            std::to_string((1 << fieldBits) - 1));
    }
    out.bits(uint32_t(count), fieldBits);
}

}  // namespace

void SwfBuffer::flushBits() const {
    if (m_pendingCount > 0) {
        m_bytes.push_back(uint8_t(m_pendingBits << (8 - m_pendingCount)));
        m_pendingBits = 0;
        m_pendingCount = 0;
    }
}

void SwfBuffer::alignBits() {
    flushBits();
}

const std::vector<uint8_t>& SwfBuffer::bytes() const {
    flushBits();
    return m_bytes;
}

void SwfBuffer::ui8(uint32_t value) {
    flushBits();
    m_bytes.push_back(uint8_t(value));
}

void SwfBuffer::ui16(uint32_t value) {
    ui8(value);
    ui8(value >> 8);
}

void SwfBuffer::ui32(uint32_t value) {
    ui16(value);
    ui16(value >> 16);
}

void SwfBuffer::encodedU32(uint32_t value) {
    do {
        uint32_t group = value & 0x7F;
        value >>= 7;
        ui8(value ? group | 0x80 : group);
    } while (value);
}

void SwfBuffer::append(const uint8_t* data, size_t count) {
    flushBits();
    m_bytes.insert(m_bytes.end(), data, data + count);
}

void SwfBuffer::string(std::string_view text) {
    append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ui8(0);
}

void SwfBuffer::rgb(uint32_t argb) {
    ui8(argb >> 16);
    ui8(argb >> 8);
    ui8(argb);
}

void SwfBuffer::rgba(uint32_t argb) {
    rgb(argb);
    ui8(argb >> 24);
}

void SwfBuffer::bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; i--) {
        m_pendingBits = m_pendingBits << 1 | ((value >> i) & 1);
        if (++m_pendingCount == 8) {
            m_bytes.push_back(uint8_t(m_pendingBits));
            m_pendingBits = 0;
            m_pendingCount = 0;
        }
    }
}

void SwfBuffer::sbits(int32_t value, int count) {
    bits(uint32_t(value), count);
}

void SwfBuffer::rect(const SRECT& r) {
    alignBits();
    int n = signedBitsFor({r.xmin, r.xmax, r.ymin, r.ymax});
    writeBitCount(*this, n, 5);
    for (int32_t v : {r.xmin, r.xmax, r.ymin, r.ymax}) {
        sbits(v, n);
    }
    alignBits();
}

void SwfBuffer::matrix(const MATRIX& m) {
    alignBits();
    // The scale and the rotate-skew pairs, each present only when it is not
    // its default; then the translation.
    auto pair = [this](bool present, int32_t first, int32_t second) {
        bit(present);
        if (present) {
            int n = signedBitsFor({first, second});
            writeBitCount(*this, n, 5);
            sbits(first, n);
            sbits(second, n);
        }
    };
    pair(m.a.fixed != kFixedOne || m.d.fixed != kFixedOne, m.a.fixed, m.d.fixed);
    pair(m.b.fixed != 0 || m.c.fixed != 0, m.b.fixed, m.c.fixed);
    int n = m.tx == 0 && m.ty == 0 ? 0 : signedBitsFor({m.tx, m.ty});
    writeBitCount(*this, n, 5);
    sbits(m.tx, n);
    sbits(m.ty, n);
    alignBits();
}

void SwfBuffer::colorTransform(const ColorTransform& t, bool withAlpha) {
    alignBits();
    std::vector<int32_t> multipliers = {t.redMultiplier, t.greenMultiplier, t.blueMultiplier};
    std::vector<int32_t> offsets = {t.redOffset, t.greenOffset, t.blueOffset};
    if (withAlpha) {
        multipliers.push_back(t.alphaMultiplier);
        offsets.push_back(t.alphaOffset);
    }
    bool hasMultiply =
        std::any_of(multipliers.begin(), multipliers.end(), [](int32_t v) { return v != 256; });
    bool hasAdd = std::any_of(offsets.begin(), offsets.end(), [](int32_t v) { return v != 0; });
    int n = 0;
    for (int32_t v : multipliers) {
        n = std::max(n, hasMultiply ? signedBitsFor({v}) : 0);
    }
    for (int32_t v : offsets) {
        n = std::max(n, hasAdd ? signedBitsFor({v}) : 0);
    }
    bit(hasAdd);
    bit(hasMultiply);
    writeBitCount(*this, n, 4);
    for (const auto* terms : {hasMultiply ? &multipliers : nullptr, hasAdd ? &offsets : nullptr}) {
        if (terms) {
            for (int32_t v : *terms) {
                sbits(v, n);
            }
        }
    }
    alignBits();
}

void writeTagHeader(SwfBuffer& out, uint32_t code, size_t length, TagHeaderForm form) {
    if (code > 1023) {
        throw SwfWriteError("tag code " + std::to_string(code) + " does not fit a tag header");
    }
    if (length > 0x7FFFFFFF) {
        throw SwfWriteError("a tag body of " + std::to_string(length) + " bytes does not fit a tag header");
    }
    // A bitmap's data starts at its tag's long header.
    static constexpr uint32_t kLongHeaderTags[] = {SwfTag::kDefineBits,          SwfTag::kDefineBitsLossless,
                                                   SwfTag::kDefineBitsJpeg2,     SwfTag::kDefineBitsJpeg3,
                                                   SwfTag::kDefineBitsLossless2, SwfTag::kDefineBitsJpeg4};
    bool needsLong = std::find(std::begin(kLongHeaderTags), std::end(kLongHeaderTags), code) !=
                     std::end(kLongHeaderTags);
    bool longForm = form == TagHeaderForm::Long || length >= 0x3F || needsLong;
    if (needsLong && form == TagHeaderForm::Short) {
        throw SwfWriteError("tag " + std::to_string(code) + " needs a long header: its data starts at it");
    }
    if (longForm && form == TagHeaderForm::Short) {
        throw SwfWriteError("tag " + std::to_string(code) + " needs a long header for its " +
                            std::to_string(length) + " bytes");
    }
    if (longForm) {
        out.ui16(code << 6 | 0x3F);
        out.ui32(uint32_t(length));
    } else {
        out.ui16(code << 6 | uint32_t(length));
    }
}

void writeTag(SwfBuffer& out, uint32_t code, const SwfBuffer& body, TagHeaderForm form) {
    writeTagHeader(out, code, body.size(), form);
    out.append(body);
}

}  // namespace SwfGen

#include <bit>
#include <cstring>

#include "diagnostics/TelemetryValue.h"

namespace {

constexpr uint8_t kFalseMarker = 0x02;
constexpr uint8_t kTrueMarker = 0x03;
constexpr uint8_t kIntegerMarker = 0x04;
constexpr uint8_t kDoubleMarker = 0x05;
constexpr uint8_t kObjectMarker = 0x0A;
constexpr uint8_t kByteArrayMarker = 0x0C;
// Integers the marker holds: 29 bits, signed.
constexpr int32_t kLargestInteger = 0x0FFFFFFF;
constexpr int32_t kSmallestInteger = -0x10000000;
// Inline object, inline traits, neither externalizable nor dynamic: the
// member count sits above these four bits.
constexpr uint32_t kInlineSealedTraits = 0x03;

}  // namespace

void TelemetryAmf3Writer::writeU29(uint32_t value) {
    value &= 0x1FFFFFFF;
    if (value < 0x80) {
        m_out.push_back(uint8_t(value));
    } else if (value < 0x4000) {
        m_out.push_back(uint8_t(0x80 | (value >> 7)));
        m_out.push_back(uint8_t(value & 0x7F));
    } else if (value < 0x200000) {
        m_out.push_back(uint8_t(0x80 | (value >> 14)));
        m_out.push_back(uint8_t(0x80 | ((value >> 7) & 0x7F)));
        m_out.push_back(uint8_t(value & 0x7F));
    } else {
        m_out.push_back(uint8_t(0x80 | (value >> 22)));
        m_out.push_back(uint8_t(0x80 | ((value >> 15) & 0x7F)));
        m_out.push_back(uint8_t(0x80 | ((value >> 8) & 0x7F)));
        m_out.push_back(uint8_t(value & 0xFF));
    }
}

void TelemetryAmf3Writer::writeString(const char* text) {
    const size_t length = std::strlen(text);
    writeU29(uint32_t(length << 1) | 1);
    m_out.insert(m_out.end(), text, text + length);
}

void TelemetryAmf3Writer::writeObjectHead(const TelemetryRecordTraits& traits) {
    m_out.push_back(kObjectMarker);
    writeU29((traits.memberCount << 4) | kInlineSealedTraits);
    writeString(traits.className);
    for (uint32_t i = 0; i < traits.memberCount; i++)
        writeString(traits.memberNames[i]);
}

void TelemetryAmf3Writer::writeBool(bool value) {
    m_out.push_back(value ? kTrueMarker : kFalseMarker);
}

void TelemetryAmf3Writer::writeInt(int32_t value) {
    if (value < kSmallestInteger || value > kLargestInteger) {
        writeDouble(value);
        return;
    }
    m_out.push_back(kIntegerMarker);
    writeU29(uint32_t(value));
}

void TelemetryAmf3Writer::writeUint(uint32_t value) {
    writeUint64(value);
}

void TelemetryAmf3Writer::writeUint64(uint64_t value) {
    if (value > uint64_t(kLargestInteger)) {
        writeDouble(double(value));
        return;
    }
    m_out.push_back(kIntegerMarker);
    writeU29(uint32_t(value));
}

void TelemetryAmf3Writer::writeDouble(double value) {
    m_out.push_back(kDoubleMarker);
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int shift = 56; shift >= 0; shift -= 8)
        m_out.push_back(uint8_t(bits >> shift));
}

void TelemetryAmf3Writer::writeBytes(const uint8_t* data, size_t length) {
    m_out.push_back(kByteArrayMarker);
    writeU29(uint32_t(length << 1) | 1);
    if (length > 0)
        m_out.insert(m_out.end(), data, data + length);
}

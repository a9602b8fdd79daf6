// TelemetryValue: a metric value that is a typed object, written into the
// stream as an AMF3 object: a sealed class with its member names (its
// traits), then its member values in order. The objects that report this
// way (the 3D call records) hold plain values only, so the writer covers
// just these kinds: booleans, 32-bit signed and unsigned integers, unsigned
// 64-bit numbers, doubles and byte ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A sealed class as a profiler reads it: its name and its member names in
// order. Records keep one per class for the life of the process.
struct TelemetryRecordTraits {
    const char* className;
    const char* const* memberNames;
    uint32_t memberCount;
};

// The AMF3 writer of a value's members: each call writes one member.
class TelemetryAmf3Writer {
public:
    explicit TelemetryAmf3Writer(std::vector<uint8_t>& out) : m_out(out) {}

    // The object's head: the object marker and its inline sealed traits.
    void writeObjectHead(const TelemetryRecordTraits& traits);
    void writeBool(bool value);
    // The integer marker where the value fits 29 bits signed; else a double.
    void writeInt(int32_t value);
    // The integer marker up to 268435455; else a double.
    void writeUint(uint32_t value);
    void writeUint64(uint64_t value);
    void writeDouble(double value);
    // A ByteArray holding a copy of the range.
    void writeBytes(const uint8_t* data, size_t length);

private:
    std::vector<uint8_t>& m_out;

    void writeU29(uint32_t value);
    void writeString(const char* text);
};

class TelemetryValue {
public:
    virtual ~TelemetryValue() = default;
    virtual const TelemetryRecordTraits& traits() const = 0;
    // The members, in the traits' order.
    virtual void writeMembers(TelemetryAmf3Writer& writer) const = 0;
};

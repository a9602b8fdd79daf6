// Object-valued metrics: the AMF3 bytes a profiler reads for a typed value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "diagnostics/Telemetry.h"
#include "diagnostics/TelemetryValue.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kMembers[] = {"n", "d"};
const TelemetryRecordTraits kPairTraits{"Pair", kMembers, 2};

// A two-member value: an int and a double.
class Pair final : public TelemetryValue {
public:
    Pair(int32_t n, double d) : m_n(n), m_d(d) {}
    const TelemetryRecordTraits& traits() const override { return kPairTraits; }
    void writeMembers(TelemetryAmf3Writer& writer) const override {
        writer.writeInt(m_n);
        writer.writeDouble(m_d);
    }

private:
    int32_t m_n;
    double m_d;
};

template <class Write>
Bytes written(Write&& write) {
    Bytes out;
    TelemetryAmf3Writer writer(out);
    write(writer);
    return out;
}

TEST(TelemetryValueTest, MembersTakeTheirKindsEncodings) {
    struct Case {
        const char* what;
        Bytes bytes;
        Bytes expected;
    };
    const uint8_t range[] = {7, 8, 9};
    const Case cases[] = {
        {"int -1", written([](auto& w) { w.writeInt(-1); }), {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int 0", written([](auto& w) { w.writeInt(0); }), {0x04, 0x00}},
        {"int 200", written([](auto& w) { w.writeInt(200); }), {0x04, 0x81, 0x48}},
        {"int smallest", written([](auto& w) { w.writeInt(-268435456); }), {0x04, 0xC0, 0x80, 0x80, 0x00}},
        {"int too small",
         written([](auto& w) { w.writeInt(-268435457); }),
         {0x05, 0xC1, 0xB0, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"uint largest", written([](auto& w) { w.writeUint(268435455); }), {0x04, 0xBF, 0xFF, 0xFF, 0xFF}},
        {"id 268435456",
         written([](auto& w) { w.writeUint64(268435456); }),
         {0x05, 0x41, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"bools",
         written([](auto& w) {
             w.writeBool(true);
             w.writeBool(false);
         }),
         {0x03, 0x02}},
        {"double 1.5",
         written([](auto& w) { w.writeDouble(1.5); }),
         {0x05, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"bytes", written([&](auto& w) { w.writeBytes(range, 3); }), {0x0C, 0x07, 7, 8, 9}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(TelemetryValueTest, AnObjectMetricCarriesSealedTraitsThenItsMembers) {
    Telemetry telemetry;
    telemetry.sendMetric(".off", Pair(1, 0.5));
    EXPECT_TRUE(telemetry.metrics().empty());
    telemetry.setActive(true);
    EXPECT_FALSE(telemetry.is3DCaptureActive());
    telemetry.set3DCapture(true);
    EXPECT_TRUE(telemetry.is3DCaptureActive());
    telemetry.sendMetric(".pair", Pair(-1, 0.5));
    const auto metrics = telemetry.metrics();
    ASSERT_EQ(metrics.size(), 1u);
    EXPECT_STREQ(metrics[0].name, ".pair");
    EXPECT_EQ(metrics[0].kind, Telemetry::MetricKind::kObject);
    const Bytes expected = {0x0A, 0x23, 0x09, 'P',  'a',  'i',  'r',  0x03, 'n',  0x03, 'd',  0x04, 0xFF,
                            0xFF, 0xFF, 0xFF, 0x05, 0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(metrics[0].object, expected);
}

}  // namespace

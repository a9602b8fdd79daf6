// The 3D call records: sent only while 3D capture is on, written as sealed
// AMF3 objects named after their call, their members in order.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/Telemetry.h"
#include "render/3d/script/Context3DCallRecords.h"

namespace {

using namespace PlayerScript::display3d;
using Bytes = std::vector<uint8_t>;

// The head of a record: object marker, sealed traits, class and member names.
Bytes head(const std::string& className, std::initializer_list<std::string> members) {
    Bytes out = {0x0A, uint8_t((members.size() << 4) | 3)};
    auto string = [&](const std::string& text) {
        out.push_back(uint8_t(text.size() << 1 | 1));
        out.insert(out.end(), text.begin(), text.end());
    };
    string(className);
    for (const std::string& member : members)
        string(member);
    return out;
}

TEST(Context3DCallRecordsTest, NothingIsSentWithoutThreeDCapture) {
    Telemetry telemetry;
    EXPECT_FALSE(callRecordsWanted(nullptr));
    telemetry.set3DCapture(true);
    EXPECT_FALSE(callRecordsWanted(&telemetry));
    sendCallRecord(&telemetry, CallRecord(CallRecordKind::kPresent, {}));
    telemetry.setActive(true);
    telemetry.set3DCapture(false);
    EXPECT_FALSE(callRecordsWanted(&telemetry));
    sendCallRecord(&telemetry, CallRecord(CallRecordKind::kPresent, {}));
    EXPECT_TRUE(telemetry.metrics().empty());
}

TEST(Context3DCallRecordsTest, ARecordNamesItsCallAndWritesItsMembersInOrder) {
    Telemetry telemetry;
    telemetry.setActive(true);
    telemetry.set3DCapture(true);
    ASSERT_TRUE(callRecordsWanted(&telemetry));
    // An id past the integer range is a double; numTriangles -1 stays an
    // integer.
    const void* buffer = reinterpret_cast<const void*>(uintptr_t(268435456));
    sendCallRecord(&telemetry,
                   CallRecord(CallRecordKind::kDrawTriangles,
                              {RecordMember::ofId(buffer), RecordMember::ofInt(3), RecordMember::ofInt(-1)}));
    const float data[] = {1.0f};
    sendCallRecord(&telemetry, CallRecord(CallRecordKind::kSetProgramConstants,
                                          {RecordMember::ofInt(1), RecordMember::ofUint(2),
                                           RecordMember::ofBytes(data, 4), RecordMember::ofUint(1)}));
    sendCallRecord(&telemetry, CallRecord(CallRecordKind::kProgramDispose,
                                          {RecordMember::ofId(nullptr), RecordMember::ofBool(true)}));
    const auto metrics = telemetry.metrics();
    ASSERT_EQ(metrics.size(), 3u);

    EXPECT_STREQ(metrics[0].name, ".3d.as.Context3D.drawTriangles");
    Bytes draw = head("Context3D_drawTriangles", {"indexBufferId", "firstIndex", "numTriangles"});
    draw.insert(draw.end(), {0x05, 0x41, 0xB0, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(metrics[0].object, draw);

    EXPECT_STREQ(metrics[1].name, ".3d.as.Context3D.setProgramConstants");
    Bytes constants =
        head("Context3D_setProgramConstants", {"programType", "firstRegister", "data", "numRegisters"});
    constants.insert(constants.end(),
                     {0x04, 0x01, 0x04, 0x02, 0x0C, 0x09, 0x00, 0x00, 0x80, 0x3F, 0x04, 0x01});
    EXPECT_EQ(metrics[1].object, constants);

    // A program's disposal reports under the vertex buffer's metric name.
    EXPECT_STREQ(metrics[2].name, ".3d.as.VertexBuffer.dispose");
    Bytes disposal = head("Program3D_dispose", {"programId", "disposedByGC"});
    disposal.insert(disposal.end(), {0x04, 0x00, 0x03});
    EXPECT_EQ(metrics[2].object, disposal);
}

}  // namespace

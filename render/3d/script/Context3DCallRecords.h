// The call records of the 3D calls: while a connected profiler has 3D
// capture on, every script call on Context3D, IndexBuffer3D and Program3D
// (and the collector's disposal of a buffer or program) reports one metric
// whose value is a record of the call's arguments after checking and
// clamping. A record lives on the caller's stack for one send, holds plain
// copies (byte members point into the caller's data while the send runs)
// and its class's traits are made once per process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "diagnostics/Telemetry.h"
#include "diagnostics/TelemetryValue.h"

namespace PlayerScript::display3d {

// One kind per record class, each with its metric name.
enum class CallRecordKind : uint8_t {
    kConfigureBackBuffer,
    kClear,
    kDrawTriangles,
    kPresent,
    kSetVertexBufferAt,
    kSetProgram,
    kSetProgramConstantsDouble,
    kSetProgramConstants,
    kCreateIndexBuffer,
    kCreateVertexBuffer,
    kCreateProgram,
    kCreateTexture,
    kCreateCubeTexture,
    kCreateRectangleTexture,
    kSetStencilActions,
    kSetStencilReferenceValue,
    kSetDepthTest,
    kSetScissorRectangle,
    kSetTextureAt,
    kSetSamplerStateAt,
    kSetCulling,
    kSetRenderToTexture,
    kSetBlendFactors,
    kSetColorMask,
    kDrawToBitmapData,
    kIndexBufferUpload32,
    kIndexBufferUpload16,
    kIndexBufferDispose,
    kProgramUpload,
    kProgramDispose,
    kVertexBufferDispose,
};

// One member's value in its kind's encoding.
struct RecordMember {
    enum class Kind : uint8_t { kInt, kUint, kBool, kDouble, kId, kBytes };
    Kind kind;
    union {
        int32_t i;
        uint32_t u;
        bool b;
        double d;
        uint64_t id;
        struct {
            const uint8_t* data;
            size_t length;
        } bytes;
    };

    static RecordMember ofInt(int32_t value) {
        return withKind(Kind::kInt, [&](RecordMember& m) { m.i = value; });
    }
    static RecordMember ofUint(uint32_t value) {
        return withKind(Kind::kUint, [&](RecordMember& m) { m.u = value; });
    }
    static RecordMember ofBool(bool value) {
        return withKind(Kind::kBool, [&](RecordMember& m) { m.b = value; });
    }
    static RecordMember ofDouble(double value) {
        return withKind(Kind::kDouble, [&](RecordMember& m) { m.d = value; });
    }
    // An object's identity: its address while it lives, 0 for none.
    static RecordMember ofId(const void* object) {
        return withKind(Kind::kId,
                        [&](RecordMember& m) { m.id = uint64_t(reinterpret_cast<uintptr_t>(object)); });
    }
    static RecordMember ofBytes(const void* data, size_t length) {
        return withKind(Kind::kBytes, [&](RecordMember& m) {
            m.bytes = {static_cast<const uint8_t*>(data), length};
        });
    }

private:
    template <class Set>
    static RecordMember withKind(Kind kind, Set&& set) {
        RecordMember member{};
        member.kind = kind;
        set(member);
        return member;
    }
};

class CallRecord final : public TelemetryValue {
public:
    // The members in the record class's order; as many as its traits name.
    CallRecord(CallRecordKind kind, std::initializer_list<RecordMember> members);

    const TelemetryRecordTraits& traits() const override;
    void writeMembers(TelemetryAmf3Writer& writer) const override;
    const char* metricName() const;

private:
    static constexpr size_t kMostMembers = 7;
    CallRecordKind m_kind;
    std::array<RecordMember, kMostMembers> m_members{};
};

// The send condition, tested before a record is built: a telemetry stream
// that is connected and has 3D capture on.
inline bool callRecordsWanted(Telemetry* telemetry) {
    return telemetry != nullptr && telemetry->is3DCaptureActive();
}

// Sends the record under its metric name.
void sendCallRecord(Telemetry* telemetry, const CallRecord& record);

}  // namespace PlayerScript::display3d

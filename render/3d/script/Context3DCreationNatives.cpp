// The Context3D calls that make resources: each checks its arguments
// against the fixed limits, reserves the resource in the device's budget,
// makes the script object through its class, has the device make the
// resource for it and reports the new object's id.
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "render/3d/script/Context3DObject.h"
#include "render/3d/script/Display3DCodes.h"
#include "render/3d/script/IndexBuffer3DObject.h"
#include "render/3d/script/Program3DObject.h"
#include "render/3d/script/VertexBuffer3DObject.h"

#include "PlayerLibraryConstants.h"

namespace PlayerScript {

namespace {

using display3d::CallRecord;
using display3d::CallRecordKind;
using M = display3d::RecordMember;

constexpr int32_t kInvalidParameter = 2004;
constexpr int32_t kBufferTooBig = 3670;
constexpr int32_t kBufferZeroSize = 3671;
constexpr int32_t kBufferCreationFailed = 3672;
constexpr int32_t kResourceLimit = 3691;
// 0xF0000 indices and more do not fit an index buffer.
constexpr int32_t kTooManyIndices = 0xF0000;
constexpr int32_t kTooManyVertices = 65536;
constexpr int32_t kTooManyWordsPerVertex = 65;

// Gives a reservation back unless the creation went through: a refused
// usage string must not shrink the budget for good.
struct BudgetReservation {
    Context3DDevice* device;
    int32_t kind;
    uint64_t bytes;
    ~BudgetReservation() {
        if (device != nullptr)
            device->releaseResource(kind, bytes);
    }
};

}  // namespace

Nerith::ScriptInstance* Context3DObject::createIndexBuffer(int32_t numIndices, Nerith::String* bufferUsage) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    if (numIndices < 0)
        toplevel->throwError(kInvalidParameter);
    if (numIndices >= kTooManyIndices)
        toplevel->throwArgumentError(kBufferTooBig);
    if (numIndices == 0)
        toplevel->throwArgumentError(kBufferZeroSize);
    const uint64_t bytes = uint64_t(numIndices) * 2;
    if (!m_device->reserveResource(kContext3DIndexBuffer, bytes))
        toplevel->throwError(kResourceLimit);
    BudgetReservation reservation{m_device.get(), kContext3DIndexBuffer, bytes};
    toplevel->lookupEnumConstant(display3d::kBufferUsages, "bufferUsage", bufferUsage);
    auto* cls =
        static_cast<IndexBuffer3DClass*>(toplevel->playerClass(PlayerLibraryAbc::IndexBuffer3D::kClassId));
    IndexBuffer3DObject* buffer = cls->makeInstance();
    Context3DIndexBuffer* resource = m_device->createIndexBuffer(numIndices, nullptr);
    if (resource == nullptr)
        toplevel->throwArgumentError(kBufferCreationFailed);
    buffer->adopt(resource);
    if (!resource->isValid())
        toplevel->throwArgumentError(kBufferCreationFailed);
    // From here the buffer gives the reservation back when it goes.
    resource->accountedBytes = bytes;
    reservation.device = nullptr;
    resource->notUploaded().resetRanges(uint32_t(numIndices));
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kCreateIndexBuffer, {M::ofInt(numIndices), M::ofId(buffer)}));
    return buffer;
}

Nerith::ScriptInstance* Context3DObject::createVertexBuffer(int32_t numVertices, int32_t data32PerVertex,
                                                            Nerith::String* bufferUsage) {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    if (numVertices < 0 || data32PerVertex < 0)
        toplevel->throwError(kInvalidParameter);
    if (numVertices >= kTooManyVertices || data32PerVertex >= kTooManyWordsPerVertex)
        toplevel->throwArgumentError(kBufferTooBig);
    if (numVertices == 0 || data32PerVertex == 0)
        toplevel->throwArgumentError(kBufferZeroSize);
    const uint64_t bytes = uint64_t(numVertices) * uint64_t(data32PerVertex) * 4;
    if (!m_device->reserveResource(kContext3DVertexBuffer, bytes))
        toplevel->throwError(kResourceLimit);
    BudgetReservation reservation{m_device.get(), kContext3DVertexBuffer, bytes};
    const int32_t usage = toplevel->lookupEnumConstant(display3d::kBufferUsages, "bufferUsage", bufferUsage);
    auto* cls =
        static_cast<VertexBuffer3DClass*>(toplevel->playerClass(PlayerLibraryAbc::VertexBuffer3D::kClassId));
    VertexBuffer3DObject* buffer = cls->makeInstance();
    buffer->init(m_device.get(), numVertices, data32PerVertex, usage);
    // From here the buffer gives the reservation back when it goes.
    buffer->setCountedMemory(bytes);
    reservation.device = nullptr;
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kCreateVertexBuffer,
                              {M::ofInt(numVertices), M::ofInt(data32PerVertex), M::ofId(buffer)}));
    return buffer;
}

Nerith::ScriptInstance* Context3DObject::createProgram() {
    PlayerToplevel* toplevel = playerToplevel();
    checkLive(false);
    if (!m_device->reserveResource(kContext3DProgram, 1))
        toplevel->throwError(kResourceLimit);
    auto* cls = static_cast<Program3DClass*>(toplevel->playerClass(PlayerLibraryAbc::Program3D::kClassId));
    Program3DObject* program = cls->makeInstance();
    Context3DProgram* resource = m_device->createProgram();
    if (resource == nullptr)
        toplevel->throwError(kResourceLimit);
    program->adopt(resource);
    if (recordsWanted())
        sendRecord(CallRecord(CallRecordKind::kCreateProgram, {M::ofId(program)}));
    return program;
}

}  // namespace PlayerScript

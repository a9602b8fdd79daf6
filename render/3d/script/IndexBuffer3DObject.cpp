#include "render/3d/script/IndexBuffer3DObject.h"

#include <vector>

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

constexpr int32_t kIndexBadInputSize = 3669;
constexpr int32_t kIndexBufferDisposed = 3694;

Telemetry* telemetryOf(Nerith::ScriptInstance* object) {
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(object);
    return player != nullptr ? player->telemetry() : nullptr;
}

}  // namespace

Nerith::ClassClosure* IndexBuffer3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<IndexBuffer3DClass>(classTable);
}

void IndexBuffer3DObject::adopt(Context3DIndexBuffer* buffer) {
    m_buffer.reset(buffer);
    buffer->release();
}

void IndexBuffer3DObject::uploadFromVector(Nerith::ScriptInstance* data, int32_t startOffset, int32_t count) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* vector = static_cast<Nerith::UIntVectorObject*>(toplevel->checkNullParameter(data, "data"));
    Context3DIndexBuffer* buffer = m_buffer.get();
    if (buffer == nullptr)
        return;
    if (count < 0 || vector->getLength() < uint32_t(count))
        toplevel->throwRangeError(kIndexBadInputSize);
    if (buffer->owner() == nullptr)
        toplevel->throwError(kIndexBufferDisposed);
    buffer->renewResourceId();
    if (startOffset < 0 || !buffer->notUploaded().removeRange(uint32_t(startOffset), uint32_t(count)))
        toplevel->throwRangeError(kIndexBadInputSize);
    std::vector<uint32_t> indices(static_cast<size_t>(count));
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = vector->elementAt(uint32_t(i));
    std::vector<uint16_t> narrowed(static_cast<size_t>(count));
    buffer->copyIndices(indices.data(), narrowed.data(), uint32_t(count));
    buffer->upload(narrowed.data(), uint32_t(startOffset), uint32_t(count));
    if (Telemetry* stream = telemetryOf(this); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(display3d::CallRecordKind::kIndexBufferUpload32,
                                          {M::ofId(this), M::ofBytes(indices.data(), indices.size() * 4),
                                           M::ofInt(startOffset), M::ofInt(count)}));
    }
}

void IndexBuffer3DObject::uploadFromByteArray(Nerith::ScriptInstance* data, int32_t byteArrayOffset,
                                              int32_t startOffset, int32_t count) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(toplevel->checkNullParameter(data, "data"));
    Context3DIndexBuffer* buffer = m_buffer.get();
    if (buffer == nullptr)
        return;
    if (buffer->owner() == nullptr)
        toplevel->throwError(kIndexBufferDisposed);
    if (startOffset < 0 || byteArrayOffset < 0 || count < 0)
        toplevel->throwRangeError(kIndexBadInputSize);
    // In 64 bits: count × 2 never wraps into a size that fits.
    const int64_t length = bytes->store().length();
    if (length <= byteArrayOffset || length - byteArrayOffset < int64_t(count) * 2)
        toplevel->throwRangeError(kIndexBadInputSize);
    if (!buffer->notUploaded().removeRange(uint32_t(startOffset), uint32_t(count)))
        toplevel->throwRangeError(kIndexBadInputSize);
    buffer->renewResourceId();
    // A private copy of the indices: the array's memory is not aligned for
    // 16-bit reads and may be shared; the device takes them little-endian.
    std::vector<uint16_t> indices(static_cast<size_t>(count));
    const uint8_t* source = bytes->store().bytes() + byteArrayOffset;
    for (size_t i = 0; i < indices.size(); i++)
        indices[i] = uint16_t(source[2 * i] | (source[2 * i + 1] << 8));
    buffer->copyIndices(indices.data(), nullptr, uint32_t(count));
    buffer->upload(indices.data(), uint32_t(startOffset), uint32_t(count));
    if (Telemetry* stream = telemetryOf(this); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(
            stream, display3d::CallRecord(display3d::CallRecordKind::kIndexBufferUpload16,
                                          {M::ofId(this), M::ofBytes(source, size_t(count) * 2),
                                           M::ofUint(uint32_t(startOffset)), M::ofUint(uint32_t(count))}));
    }
}

void IndexBuffer3DObject::dispose() {
    if (!m_buffer)
        return;
    if (Telemetry* stream = telemetryOf(this); display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(stream,
                                  display3d::CallRecord(display3d::CallRecordKind::kIndexBufferDispose,
                                                        {M::ofId(this), M::ofBool(false)}));
    }
    m_buffer.reset(nullptr);
}

}  // namespace PlayerScript

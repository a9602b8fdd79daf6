#include "render/3d/script/VertexBuffer3DObject.h"

#include <cstring>
#include <vector>

#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "render/3d/core/Context3DDevice.h"
#include "render/3d/script/Context3DCallRecords.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArrayClass.h"

namespace PlayerScript {

namespace {

constexpr int32_t kVertexBadInputSize = 3669;
constexpr int32_t kVertexBufferCreationFailed = 3672;
constexpr int32_t kVertexBufferDisposed = 3694;

}  // namespace

Nerith::ClassClosure* VertexBuffer3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<VertexBuffer3DClass>(classTable);
}

void VertexBuffer3DObject::init(Context3DDevice* device, int32_t numVertices, int32_t data32PerVertex,
                                int32_t usage) {
    // Both usages make the same buffer here: the device keeps no hint.
    (void)usage;
    Context3DVertexBuffer* buffer = device->createVertexBuffer(numVertices, data32PerVertex, nullptr);
    if (buffer == nullptr)
        PlayerToplevel::of(this)->throwArgumentError(kVertexBufferCreationFailed);
    m_buffer.reset(buffer);
    buffer->release();
    if (!buffer->isValid())
        PlayerToplevel::of(this)->throwArgumentError(kVertexBufferCreationFailed);
}

bool VertexBuffer3DObject::checkUpload(int32_t startVertex, int32_t numVertices) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Context3DVertexBuffer* buffer = m_buffer.get();
    if (buffer == nullptr)
        return false;
    if (buffer->owner() == nullptr)
        toplevel->throwError(kVertexBufferDisposed);
    if (startVertex < 0 || numVertices < 0 ||
        !buffer->notUploaded().removeRange(uint32_t(startVertex), uint32_t(numVertices)))
        toplevel->throwRangeError(kVertexBadInputSize);
    buffer->renewResourceId();
    return true;
}

void VertexBuffer3DObject::uploadFromVector(Nerith::ScriptInstance* data, int32_t startVertex,
                                            int32_t numVertices) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* vector = static_cast<Nerith::DoubleVectorObject*>(toplevel->checkNullParameter(data, "data"));
    if (!m_buffer)
        return;
    // In 64 bits: vertices × words never wraps into a count that fits.
    const int64_t words = int64_t(numVertices) * m_buffer->wordsPerVertex();
    if (numVertices < 0 || int64_t(vector->getLength()) < words)
        toplevel->throwRangeError(kVertexBadInputSize);
    if (!checkUpload(startVertex, numVertices))
        return;
    std::vector<float> floats(static_cast<size_t>(words));
    for (size_t i = 0; i < floats.size(); i++)
        floats[i] = float(vector->elementAt(uint32_t(i)));
    m_buffer->upload(floats.data(), uint32_t(startVertex), uint32_t(numVertices));
}

void VertexBuffer3DObject::uploadFromByteArray(Nerith::ScriptInstance* data, int32_t byteArrayOffset,
                                               int32_t startVertex, int32_t numVertices) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(toplevel->checkNullParameter(data, "data"));
    if (!m_buffer)
        return;
    const int64_t length = bytes->store().length();
    const int64_t wanted = int64_t(numVertices) * m_buffer->wordsPerVertex() * 4;
    if (byteArrayOffset < 0 || numVertices < 0 || length <= byteArrayOffset ||
        length - byteArrayOffset < wanted)
        toplevel->throwRangeError(kVertexBadInputSize);
    if (!checkUpload(startVertex, numVertices))
        return;
    // The device's floats as they lie (little-endian), whatever the
    // array's endian setting; copied, as the array's memory is not aligned.
    std::vector<float> floats(static_cast<size_t>(wanted / 4));
    if (!floats.empty())
        std::memcpy(floats.data(), bytes->store().bytes() + byteArrayOffset, size_t(wanted));
    m_buffer->upload(floats.data(), uint32_t(startVertex), uint32_t(numVertices));
}

void VertexBuffer3DObject::dispose() {
    if (!m_buffer)
        return;
    CorePlayer* player = PlayerAvmCore::getCorePlayerOfObject(this);
    if (Telemetry* stream = player != nullptr ? player->telemetry() : nullptr;
        display3d::callRecordsWanted(stream)) {
        using M = display3d::RecordMember;
        display3d::sendCallRecord(stream, display3d::CallRecord(display3d::CallRecordKind::kVertexBufferDispose,
                                                                {M::ofId(this), M::ofBool(false)}));
    }
    m_buffer.reset(nullptr);
}

}  // namespace PlayerScript

// VertexBuffer3DClass and VertexBuffer3DObject: the class object of
// zarvo.display3D.VertexBuffer3D and the engine side of one buffer: a
// counted reference on its device buffer, null once disposed. Only its
// context makes one (script's `new` raises ArgumentError 2012); once the
// context is disposed the buffer is orphaned: uploads raise Error 3694 and
// dispose still lets it go.
#pragma once

#include "render/3d/core/Context3DBuffers.h"
#include "render/3d/script/ContextMadeClass.h"

class Context3DDevice;

namespace PlayerScript {

class VertexBuffer3DObject;

class VertexBuffer3DClass final : public ContextMadeClass<VertexBuffer3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class VertexBuffer3DObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // Has the device make the buffer; ArgumentError 3672 when what it made
    // is not valid. The whole buffer starts not uploaded.
    void init(Context3DDevice* device, int32_t numVertices, int32_t data32PerVertex, int32_t usage);
    Context3DVertexBuffer* resource() const { return m_buffer.get(); }
    // The memory the creation reserved, given back when the device buffer
    // goes.
    void setCountedMemory(uint64_t bytes) {
        if (m_buffer)
            m_buffer->accountedBytes = bytes;
    }

    // ---- Natives ----
    // numVertices × words Numbers from the vector's first element to vertex
    // startVertex; RangeError 3669 for a count or range that does not fit.
    void uploadFromVector(Nerith::ScriptInstance* data, int32_t startVertex, int32_t numVertices);
    // The same from byte byteArrayOffset, as little-endian floats whatever
    // the array's endian setting.
    void uploadFromByteArray(Nerith::ScriptInstance* data, int32_t byteArrayOffset, int32_t startVertex,
                             int32_t numVertices);
    // A second dispose does nothing.
    void dispose();

private:
    // The checks both uploads share, in order; false when the buffer was
    // disposed and the upload does nothing.
    bool checkUpload(int32_t startVertex, int32_t numVertices);

    Context3DRef<Context3DVertexBuffer> m_buffer;
};

}  // namespace PlayerScript

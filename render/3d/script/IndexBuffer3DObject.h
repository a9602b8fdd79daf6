// IndexBuffer3DClass and IndexBuffer3DObject: the class object of
// zarvo.display3D.IndexBuffer3D and the engine side of one buffer: a
// counted reference on its device buffer, null once disposed. Only its
// context makes one (script's `new` raises ArgumentError 2012). Once the
// context is disposed the buffer is orphaned: uploads raise Error 3694 and
// dispose still lets it go.
#pragma once

#include "render/3d/core/Context3DBuffers.h"
#include "render/3d/script/ContextMadeClass.h"

namespace PlayerScript {

class IndexBuffer3DObject;

class IndexBuffer3DClass final : public ContextMadeClass<IndexBuffer3DObject> {
public:
    using ContextMadeClass::ContextMadeClass;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class IndexBuffer3DObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // Takes over the creator's reference on the device buffer.
    void adopt(Context3DIndexBuffer* buffer);
    // The device buffer, null after disposal.
    Context3DIndexBuffer* resource() const { return m_buffer.get(); }

    // ---- Natives ----
    // `count` 32-bit indices from the vector's first element to index
    // startOffset; RangeError 3669 for a count or range that does not fit.
    void uploadFromVector(Nerith::ScriptInstance* data, int32_t startOffset, int32_t count);
    // `count` 16-bit little-endian indices from byte byteArrayOffset,
    // whatever the array's endian setting.
    void uploadFromByteArray(Nerith::ScriptInstance* data, int32_t byteArrayOffset, int32_t startOffset,
                             int32_t count);
    // A second dispose does nothing.
    void dispose();

private:
    Context3DRef<Context3DIndexBuffer> m_buffer;
};

}  // namespace PlayerScript

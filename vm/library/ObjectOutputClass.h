// ObjectOutputClass and ObjectOutputObject: the writer of serialized objects.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ObjectOutputClass final : public ClassClosure {
public:
    explicit ObjectOutputClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
};

class ObjectOutputObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    void writeBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length);
    void writeBoolean(bool value);
    void writeByte(int32_t value);
    void writeShort(int32_t value);
    void writeInt(int32_t value);
    void writeUnsignedInt(uint32_t value);
    void writeFloat(double value);
    void writeDouble(double value);
    void writeMultiByte(String* value, String* charSet);
    void writeUTF(String* value);
    void writeUTFBytes(String* value);
    void writeObject(TaggedValue object);
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    String* get_endian();
    void set_endian(String* type);
};

}  // namespace Nerith

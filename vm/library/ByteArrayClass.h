// ByteArrayClass and ByteArrayObject: the class object of ByteArray (with the
// default object encoding) and its byte buffers.
//
// Their natives are later work: each raises Error 1001 naming itself, and
// construction raises it too (see NativeNotImplemented.h).
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class ByteArrayClass final : public ClassClosure {
public:
    explicit ByteArrayClass(DispatchTable* classTable);
    static ClassClosure* createClassClosure(DispatchTable* classTable);
    // Where the script slots of the type begin: right after this structure.
    static const uint32_t kScriptSlotOffset;

    // ---- Natives ----
    uint32_t get_defaultObjectEncoding();
    void set_defaultObjectEncoding(uint32_t version);
};
inline const uint32_t ByteArrayClass::kScriptSlotOffset = sizeof(ByteArrayClass);

class ByteArrayObject final : public ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    // ---- Natives ----
    void readBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length);
    bool readBoolean();
    int32_t readByte();
    uint32_t readUnsignedByte();
    int32_t readShort();
    uint32_t readUnsignedShort();
    int32_t readInt();
    uint32_t readUnsignedInt();
    double readFloat();
    double readDouble();
    String* readMultiByte(uint32_t length, String* charSet);
    String* readUTF();
    String* readUTFBytes(uint32_t length);
    uint32_t get_bytesAvailable();
    TaggedValue readObject();
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    String* get_endian();
    void set_endian(String* type);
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
    uint32_t get_length();
    void set_length(uint32_t value);
    uint32_t get_position();
    void set_position(uint32_t offset);
    void clear();
    int32_t atomicCompareAndSwapIntAt(int32_t byteIndex, int32_t expectedValue, int32_t newValue);
    int32_t atomicCompareAndSwapLength(int32_t expectedLength, int32_t newLength);
    bool get_shareable();
    void set_shareable(bool newValue);
    void _compress(String* algorithm);
    void _uncompress(String* algorithm);
    String* _toString();
};

}  // namespace Nerith

#include "vm/library/data/amf/ObjectOutputClass.h"

#include <bit>

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/library/data/amf/Amf3Writer.h"

namespace Nerith {

ObjectOutputClass::ObjectOutputClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<ObjectOutputObject>) {}

ClassClosure* ObjectOutputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectOutputClass>(classTable);
}

ObjectOutputObject::ObjectOutputObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

Amf3Writer& ObjectOutputObject::attached() {
    if (m_writer == nullptr)
        ScriptInstance::toplevel()->throwIllegalOperationError(kErrorInvalidParameter);
    return *m_writer;
}

void ObjectOutputObject::write(const void* source, uint32_t count) {
    attached().write(source, count);
}

void ObjectOutputObject::writeBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    if (bytes == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("bytes");
    ByteArray& source = static_cast<ByteArrayObject*>(bytes)->store();
    DataOutput::writeBytes(source, offset, length != 0 ? length : source.length() - offset);
}

void ObjectOutputObject::writeBoolean(bool value) {
    DataOutput::writeBoolean(value);
}

void ObjectOutputObject::writeByte(int32_t value) {
    DataOutput::writeByte(uint8_t(value));
}

void ObjectOutputObject::writeShort(int32_t value) {
    DataOutput::writeShort(uint16_t(value));
}

void ObjectOutputObject::writeInt(int32_t value) {
    DataOutput::writeInt(uint32_t(value));
}

void ObjectOutputObject::writeUnsignedInt(uint32_t value) {
    DataOutput::writeInt(value);
}

void ObjectOutputObject::writeFloat(double value) {
    DataOutput::writeFloatBits(std::bit_cast<uint32_t>(float(value)));
}

void ObjectOutputObject::writeDouble(double value) {
    DataOutput::writeDouble(value);
}

void ObjectOutputObject::writeMultiByte(String* value, String* charSet) {
    if (value == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("value");
    if (charSet == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("charSet");
    DataOutput::writeMultiByte(value, charSet);
}

void ObjectOutputObject::writeUTF(String* value) {
    if (value == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("value");
    DataOutput::writeUTF(value);
}

void ObjectOutputObject::writeUTFBytes(String* value) {
    if (value == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("value");
    DataOutput::writeUTFBytes(value);
}

// Through the attached writer, sharing its references.
void ObjectOutputObject::writeObject(TaggedValue object) {
    attached().writeAtom(object);
}

uint32_t ObjectOutputObject::get_objectEncoding() {
    return objectEncoding();
}

void ObjectOutputObject::set_objectEncoding(uint32_t version) {
    setObjectEncodingChecked(ScriptInstance::toplevel(), *this, version);
}

String* ObjectOutputObject::get_endian() {
    return endianName(core(), *this);
}

void ObjectOutputObject::set_endian(String* type) {
    setEndianByName(ScriptInstance::toplevel(), *this, type);
}

}  // namespace Nerith

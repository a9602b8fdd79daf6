#include "vm/library/data/amf/ObjectInputClass.h"

#include <bit>

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DataStreamNatives.h"
#include "vm/library/data/amf/Amf3Reader.h"

namespace Nerith {

ObjectInputClass::ObjectInputClass(DispatchTable* classTable)
    : ClassClosure(classTable, createNativeInstance<ObjectInputObject>) {}

ClassClosure* ObjectInputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectInputClass>(classTable);
}

ObjectInputObject::ObjectInputObject(DispatchTable* vtable, ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

Amf3Reader& ObjectInputObject::attached() {
    if (m_reader == nullptr)
        ScriptInstance::toplevel()->throwEOFError(kErrorEndOfFileEncountered);
    return *m_reader;
}

uint32_t ObjectInputObject::available() {
    return m_reader != nullptr ? m_reader->available() : 0;
}

void ObjectInputObject::read(void* destination, uint32_t count) {
    attached().read(destination, count);
}

void ObjectInputObject::readBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    if (bytes == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("bytes");
    ByteArray& target = static_cast<ByteArrayObject*>(bytes)->store();
    DataInput::readBytes(target, offset, length != 0 ? length : available());
}

bool ObjectInputObject::readBoolean() {
    return DataInput::readBoolean();
}

int32_t ObjectInputObject::readByte() {
    return int8_t(DataInput::readUnsignedByte());
}

uint32_t ObjectInputObject::readUnsignedByte() {
    return DataInput::readUnsignedByte();
}

int32_t ObjectInputObject::readShort() {
    return int16_t(DataInput::readUnsignedShort());
}

uint32_t ObjectInputObject::readUnsignedShort() {
    return DataInput::readUnsignedShort();
}

int32_t ObjectInputObject::readInt() {
    return int32_t(DataInput::readUnsignedInt());
}

uint32_t ObjectInputObject::readUnsignedInt() {
    return DataInput::readUnsignedInt();
}

double ObjectInputObject::readFloat() {
    return double(std::bit_cast<float>(DataInput::readFloatBits()));
}

double ObjectInputObject::readDouble() {
    return DataInput::readDouble();
}

String* ObjectInputObject::readMultiByte(uint32_t length, String* charSet) {
    if (charSet == nullptr)
        ScriptInstance::toplevel()->throwNullParameterError("charSet");
    return DataInput::readMultiByte(length, charSet);
}

String* ObjectInputObject::readUTF() {
    return DataInput::readUTF();
}

String* ObjectInputObject::readUTFBytes(uint32_t length) {
    return DataInput::readUTFBytes(length);
}

uint32_t ObjectInputObject::get_bytesAvailable() {
    return available();
}

// Through the attached reader, sharing its references.
TaggedValue ObjectInputObject::readObject() {
    return attached().readAtom();
}

uint32_t ObjectInputObject::get_objectEncoding() {
    return objectEncoding();
}

void ObjectInputObject::set_objectEncoding(uint32_t version) {
    setObjectEncodingChecked(ScriptInstance::toplevel(), *this, version);
}

String* ObjectInputObject::get_endian() {
    return endianName(core(), *this);
}

void ObjectInputObject::set_endian(String* type) {
    setEndianByName(ScriptInstance::toplevel(), *this, type);
}

}  // namespace Nerith

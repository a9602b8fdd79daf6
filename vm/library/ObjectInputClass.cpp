#include "vm/library/ObjectInputClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ObjectInputClass::ObjectInputClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ObjectInputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectInputClass>(classTable);
}

void ObjectInputObject::readBytes(ScriptInstance*, uint32_t, uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readBytes");
}

bool ObjectInputObject::readBoolean() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readBoolean");
}

int32_t ObjectInputObject::readByte() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readByte");
}

uint32_t ObjectInputObject::readUnsignedByte() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readUnsignedByte");
}

int32_t ObjectInputObject::readShort() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readShort");
}

uint32_t ObjectInputObject::readUnsignedShort() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readUnsignedShort");
}

int32_t ObjectInputObject::readInt() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readInt");
}

uint32_t ObjectInputObject::readUnsignedInt() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readUnsignedInt");
}

double ObjectInputObject::readFloat() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readFloat");
}

double ObjectInputObject::readDouble() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readDouble");
}

String* ObjectInputObject::readMultiByte(uint32_t, String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readMultiByte");
}

String* ObjectInputObject::readUTF() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readUTF");
}

String* ObjectInputObject::readUTFBytes(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readUTFBytes");
}

uint32_t ObjectInputObject::get_bytesAvailable() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/get bytesAvailable");
}

TaggedValue ObjectInputObject::readObject() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/readObject");
}

uint32_t ObjectInputObject::get_objectEncoding() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/get objectEncoding");
}

void ObjectInputObject::set_objectEncoding(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/set objectEncoding");
}

String* ObjectInputObject::get_endian() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/get endian");
}

void ObjectInputObject::set_endian(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectInput/set endian");
}

}  // namespace Nerith

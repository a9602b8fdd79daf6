#include "vm/library/ObjectOutputClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ObjectOutputClass::ObjectOutputClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ObjectOutputClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectOutputClass>(classTable);
}

void ObjectOutputObject::writeBytes(ScriptInstance*, uint32_t, uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeBytes");
}

void ObjectOutputObject::writeBoolean(bool) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeBoolean");
}

void ObjectOutputObject::writeByte(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeByte");
}

void ObjectOutputObject::writeShort(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeShort");
}

void ObjectOutputObject::writeInt(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeInt");
}

void ObjectOutputObject::writeUnsignedInt(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeUnsignedInt");
}

void ObjectOutputObject::writeFloat(double) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeFloat");
}

void ObjectOutputObject::writeDouble(double) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeDouble");
}

void ObjectOutputObject::writeMultiByte(String*, String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeMultiByte");
}

void ObjectOutputObject::writeUTF(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeUTF");
}

void ObjectOutputObject::writeUTFBytes(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeUTFBytes");
}

void ObjectOutputObject::writeObject(TaggedValue) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/writeObject");
}

uint32_t ObjectOutputObject::get_objectEncoding() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/get objectEncoding");
}

void ObjectOutputObject::set_objectEncoding(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/set objectEncoding");
}

String* ObjectOutputObject::get_endian() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/get endian");
}

void ObjectOutputObject::set_endian(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ObjectOutput/set endian");
}

}  // namespace Nerith

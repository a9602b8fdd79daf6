#include "vm/library/ByteArrayClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ByteArrayClass::ByteArrayClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ByteArrayClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ByteArrayClass>(classTable);
}

uint32_t ByteArrayClass::get_defaultObjectEncoding() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray.get_defaultObjectEncoding");
}

void ByteArrayClass::set_defaultObjectEncoding(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray.set_defaultObjectEncoding");
}

void ByteArrayObject::readBytes(ScriptInstance*, uint32_t, uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readBytes");
}

bool ByteArrayObject::readBoolean() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readBoolean");
}

int32_t ByteArrayObject::readByte() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readByte");
}

uint32_t ByteArrayObject::readUnsignedByte() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readUnsignedByte");
}

int32_t ByteArrayObject::readShort() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readShort");
}

uint32_t ByteArrayObject::readUnsignedShort() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readUnsignedShort");
}

int32_t ByteArrayObject::readInt() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readInt");
}

uint32_t ByteArrayObject::readUnsignedInt() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readUnsignedInt");
}

double ByteArrayObject::readFloat() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readFloat");
}

double ByteArrayObject::readDouble() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readDouble");
}

String* ByteArrayObject::readMultiByte(uint32_t, String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readMultiByte");
}

String* ByteArrayObject::readUTF() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readUTF");
}

String* ByteArrayObject::readUTFBytes(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readUTFBytes");
}

uint32_t ByteArrayObject::get_bytesAvailable() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get bytesAvailable");
}

TaggedValue ByteArrayObject::readObject() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/readObject");
}

uint32_t ByteArrayObject::get_objectEncoding() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get objectEncoding");
}

void ByteArrayObject::set_objectEncoding(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/set objectEncoding");
}

String* ByteArrayObject::get_endian() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get endian");
}

void ByteArrayObject::set_endian(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/set endian");
}

void ByteArrayObject::writeBytes(ScriptInstance*, uint32_t, uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeBytes");
}

void ByteArrayObject::writeBoolean(bool) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeBoolean");
}

void ByteArrayObject::writeByte(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeByte");
}

void ByteArrayObject::writeShort(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeShort");
}

void ByteArrayObject::writeInt(int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeInt");
}

void ByteArrayObject::writeUnsignedInt(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeUnsignedInt");
}

void ByteArrayObject::writeFloat(double) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeFloat");
}

void ByteArrayObject::writeDouble(double) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeDouble");
}

void ByteArrayObject::writeMultiByte(String*, String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeMultiByte");
}

void ByteArrayObject::writeUTF(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeUTF");
}

void ByteArrayObject::writeUTFBytes(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeUTFBytes");
}

void ByteArrayObject::writeObject(TaggedValue) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/writeObject");
}

uint32_t ByteArrayObject::get_length() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get length");
}

void ByteArrayObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/set length");
}

uint32_t ByteArrayObject::get_position() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get position");
}

void ByteArrayObject::set_position(uint32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/set position");
}

void ByteArrayObject::clear() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/clear");
}

int32_t ByteArrayObject::atomicCompareAndSwapIntAt(int32_t, int32_t, int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/atomicCompareAndSwapIntAt");
}

int32_t ByteArrayObject::atomicCompareAndSwapLength(int32_t, int32_t) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/atomicCompareAndSwapLength");
}

bool ByteArrayObject::get_shareable() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/get shareable");
}

void ByteArrayObject::set_shareable(bool) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/set shareable");
}

void ByteArrayObject::_compress(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/_compress");
}

void ByteArrayObject::_uncompress(String*) {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/_uncompress");
}

String* ByteArrayObject::_toString() {
    nativeNotImplemented(toplevel(), "zarvo.utils.ByteArray/_toString");
}

}  // namespace Nerith

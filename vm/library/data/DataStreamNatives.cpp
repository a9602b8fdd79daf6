#include "vm/library/data/DataStreamNatives.h"

#include <bit>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/library/data/DataIOBase.h"
#include "vm/library/data/amf/ObjectInputClass.h"
#include "vm/library/data/amf/ObjectOutputClass.h"
#include "vm/strings/VmString.h"

namespace Nerith {

String* endianName(AvmCore* core, uint32_t endian) {
    return core->internCString(endian == DataIOBase::kLittleEndian ? "littleEndian" : "bigEndian");
}

String* endianName(AvmCore* core, const DataIOBase& stream) {
    return endianName(core, stream.endian());
}

uint32_t endianOfName(Toplevel* toplevel, String* type) {
    if (type == nullptr)
        toplevel->throwNullParameterError("endian");
    if (type->equalsLatin1("bigEndian"))
        return DataIOBase::kBigEndian;
    if (!type->equalsLatin1("littleEndian"))
        toplevel->throwArgumentErrorName(kErrorParameterNotAcceptedValue, "type");
    return DataIOBase::kLittleEndian;
}

void setEndianByName(Toplevel* toplevel, DataIOBase& stream, String* type) {
    stream.setEndian(endianOfName(toplevel, type));
}

uint32_t checkedObjectEncoding(Toplevel* toplevel, uint32_t version) {
    if (version != DataIOBase::kEncodingAmf0 && version != DataIOBase::kEncodingAmf3)
        toplevel->throwArgumentErrorName(kErrorParameterNotAcceptedValue, "objectEncoding");
    return version;
}

void setObjectEncodingChecked(Toplevel* toplevel, DataIOBase& stream, uint32_t version) {
    stream.setObjectEncoding(checkedObjectEncoding(toplevel, version));
}

namespace {

// The store of a ByteArray argument; TypeError 2007 naming "bytes" for
// null. The argument was coerced to ByteArray, whose every instance (script
// subclasses included) is a ByteArrayObject.
ByteArray& storeOfArgument(Toplevel* toplevel, ScriptInstance* bytes) {
    if (bytes == nullptr)
        toplevel->throwNullParameterError("bytes");
    return static_cast<ByteArrayObject*>(bytes)->store();
}

void checkNotNull(Toplevel* toplevel, const String* value, const char* parameterName) {
    if (value == nullptr)
        toplevel->throwNullParameterError(parameterName);
}

}  // namespace

// ---- IDataInput ----

template <class Derived, class Base>
void DataInputNatives<Derived, Base>::readBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    Derived& self = static_cast<Derived&>(*this);
    ByteArray& target = storeOfArgument(self.toplevel(), bytes);
    DataInput& input = self.dataInput();
    input.readBytes(target, offset, length != 0 ? length : input.available());
}

template <class Derived, class Base>
bool DataInputNatives<Derived, Base>::readBoolean() {
    return static_cast<Derived&>(*this).dataInput().readBoolean();
}

template <class Derived, class Base>
int32_t DataInputNatives<Derived, Base>::readByte() {
    return int8_t(static_cast<Derived&>(*this).dataInput().readUnsignedByte());
}

template <class Derived, class Base>
uint32_t DataInputNatives<Derived, Base>::readUnsignedByte() {
    return static_cast<Derived&>(*this).dataInput().readUnsignedByte();
}

template <class Derived, class Base>
int32_t DataInputNatives<Derived, Base>::readShort() {
    return int16_t(static_cast<Derived&>(*this).dataInput().readUnsignedShort());
}

template <class Derived, class Base>
uint32_t DataInputNatives<Derived, Base>::readUnsignedShort() {
    return static_cast<Derived&>(*this).dataInput().readUnsignedShort();
}

template <class Derived, class Base>
int32_t DataInputNatives<Derived, Base>::readInt() {
    return int32_t(static_cast<Derived&>(*this).dataInput().readUnsignedInt());
}

template <class Derived, class Base>
uint32_t DataInputNatives<Derived, Base>::readUnsignedInt() {
    return static_cast<Derived&>(*this).dataInput().readUnsignedInt();
}

template <class Derived, class Base>
double DataInputNatives<Derived, Base>::readFloat() {
    return double(std::bit_cast<float>(static_cast<Derived&>(*this).dataInput().readFloatBits()));
}

template <class Derived, class Base>
double DataInputNatives<Derived, Base>::readDouble() {
    return static_cast<Derived&>(*this).dataInput().readDouble();
}

template <class Derived, class Base>
String* DataInputNatives<Derived, Base>::readMultiByte(uint32_t length, String* charSet) {
    Derived& self = static_cast<Derived&>(*this);
    checkNotNull(self.toplevel(), charSet, "charSet");
    return self.dataInput().readMultiByte(length, charSet);
}

template <class Derived, class Base>
String* DataInputNatives<Derived, Base>::readUTF() {
    return static_cast<Derived&>(*this).dataInput().readUTF();
}

template <class Derived, class Base>
String* DataInputNatives<Derived, Base>::readUTFBytes(uint32_t length) {
    return static_cast<Derived&>(*this).dataInput().readUTFBytes(length);
}

template <class Derived, class Base>
uint32_t DataInputNatives<Derived, Base>::get_bytesAvailable() {
    return static_cast<Derived&>(*this).dataInput().available();
}

// ---- IDataOutput ----

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeBytes(ScriptInstance* bytes, uint32_t offset, uint32_t length) {
    Derived& self = static_cast<Derived&>(*this);
    ByteArray& source = storeOfArgument(self.toplevel(), bytes);
    self.dataOutput().writeBytes(source, offset, length != 0 ? length : source.length() - offset);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeBoolean(bool value) {
    static_cast<Derived&>(*this).dataOutput().writeBoolean(value);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeByte(int32_t value) {
    static_cast<Derived&>(*this).dataOutput().writeByte(uint8_t(value));
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeShort(int32_t value) {
    static_cast<Derived&>(*this).dataOutput().writeShort(uint16_t(value));
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeInt(int32_t value) {
    static_cast<Derived&>(*this).dataOutput().writeInt(uint32_t(value));
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeUnsignedInt(uint32_t value) {
    static_cast<Derived&>(*this).dataOutput().writeInt(value);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeFloat(double value) {
    static_cast<Derived&>(*this).dataOutput().writeFloatBits(std::bit_cast<uint32_t>(float(value)));
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeDouble(double value) {
    static_cast<Derived&>(*this).dataOutput().writeDouble(value);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeMultiByte(String* value, String* charSet) {
    Derived& self = static_cast<Derived&>(*this);
    checkNotNull(self.toplevel(), value, "value");
    checkNotNull(self.toplevel(), charSet, "charSet");
    self.dataOutput().writeMultiByte(value, charSet);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeUTF(String* value) {
    Derived& self = static_cast<Derived&>(*this);
    checkNotNull(self.toplevel(), value, "value");
    self.dataOutput().writeUTF(value);
}

template <class Derived, class Base>
void DataOutputNatives<Derived, Base>::writeUTFBytes(String* value) {
    Derived& self = static_cast<Derived&>(*this);
    checkNotNull(self.toplevel(), value, "value");
    self.dataOutput().writeUTFBytes(value);
}

// ---- Byte order and object encoding ----

template <class Derived, class Base>
uint32_t DataStreamSettingNatives<Derived, Base>::get_objectEncoding() {
    return static_cast<Derived&>(*this).dataStream().objectEncoding();
}

template <class Derived, class Base>
void DataStreamSettingNatives<Derived, Base>::set_objectEncoding(uint32_t version) {
    Derived& self = static_cast<Derived&>(*this);
    setObjectEncodingChecked(self.toplevel(), self.dataStream(), version);
}

template <class Derived, class Base>
String* DataStreamSettingNatives<Derived, Base>::get_endian() {
    Derived& self = static_cast<Derived&>(*this);
    return endianName(self.core(), self.dataStream());
}

template <class Derived, class Base>
void DataStreamSettingNatives<Derived, Base>::set_endian(String* type) {
    Derived& self = static_cast<Derived&>(*this);
    setEndianByName(self.toplevel(), self.dataStream(), type);
}

// The objects that offer them, each with its stack of natives.
template class DataInputNatives<ByteArrayObject>;
template class DataOutputNatives<ByteArrayObject, DataInputNatives<ByteArrayObject>>;
template class DataStreamSettingNatives<
    ByteArrayObject, DataOutputNatives<ByteArrayObject, DataInputNatives<ByteArrayObject>>>;
template class DataInputNatives<ObjectInputObject>;
template class DataStreamSettingNatives<ObjectInputObject, DataInputNatives<ObjectInputObject>>;
template class DataOutputNatives<ObjectOutputObject>;
template class DataStreamSettingNatives<ObjectOutputObject, DataOutputNatives<ObjectOutputObject>>;

}  // namespace Nerith

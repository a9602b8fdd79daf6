// What the script natives of the data streams share: the names of the two
// byte orders and the object encodings a script may choose, and the natives
// of the data interfaces themselves, which a byte array offers over its
// store and ObjectInput and ObjectOutput over themselves.
#pragma once

#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class DataIOBase;
class ScriptInstance;
class String;
class Toplevel;

// "littleEndian" or "bigEndian" (DataIOBase's orders: any but
// kLittleEndian reads as big-endian).
String* endianName(AvmCore* core, uint32_t endian);
String* endianName(AvmCore* core, const DataIOBase& stream);
// The order named; TypeError 2007 naming "endian" for null, ArgumentError
// 2008 naming "type" for any other name.
uint32_t endianOfName(Toplevel* toplevel, String* type);
void setEndianByName(Toplevel* toplevel, DataIOBase& stream, String* type);
// The encoding given; ArgumentError 2008 naming "objectEncoding" for any
// but 0 and 3.
uint32_t checkedObjectEncoding(Toplevel* toplevel, uint32_t version);
void setObjectEncodingChecked(Toplevel* toplevel, DataIOBase& stream, uint32_t version);

// The natives of the data interfaces, for a script object `Derived` whose
// `dataInput()`, `dataOutput()` and `dataStream()` give its stream. Each
// derives from `Base`, so an object stacks those it offers. Their errors
// name the script parameter: TypeError 2007 for a null `bytes`, `charSet`
// or `value`.
struct NoDataStreamBase {};

template <class Derived, class Base = NoDataStreamBase>
class DataInputNatives : public Base {
public:
    // A zero length reads every byte available.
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
};

template <class Derived, class Base = NoDataStreamBase>
class DataOutputNatives : public Base {
public:
    // A zero length writes the rest of `bytes`; an offset past its end then
    // counts as too many bytes (RangeError 2006).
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
};

// The byte order and object encoding, which both interfaces declare.
template <class Derived, class Base = NoDataStreamBase>
class DataStreamSettingNatives : public Base {
public:
    uint32_t get_objectEncoding();
    void set_objectEncoding(uint32_t version);
    String* get_endian();
    void set_endian(String* type);
};

}  // namespace Nerith

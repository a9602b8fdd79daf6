// What the script natives of the data streams share: the names of the two
// byte orders and the object encodings a script may choose.
#pragma once

#include <cstdint>

namespace Nerith {

class AvmCore;
class DataIOBase;
class String;
class Toplevel;

// "littleEndian" or "bigEndian".
String* endianName(AvmCore* core, const DataIOBase& stream);
// Sets the order named; TypeError 2007 naming "endian" for null,
// ArgumentError 2008 naming "type" for any other name.
void setEndianByName(Toplevel* toplevel, DataIOBase& stream, String* type);
// Sets the encoding; ArgumentError 2008 naming "objectEncoding" for any
// but 0 and 3.
void setObjectEncodingChecked(Toplevel* toplevel, DataIOBase& stream, uint32_t version);

}  // namespace Nerith

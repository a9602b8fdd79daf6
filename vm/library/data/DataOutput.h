// DataOutput: the typed writes every writable byte stream offers, built on
// the one raw operation a stream supplies.
#pragma once

#include <cstdint>

#include "vm/library/data/DataIOBase.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class ByteArray;
class String;

class DataOutput : public virtual DataIOBase {
public:
    virtual void write(const void* source, uint32_t count) = 0;

    void writeBoolean(bool value);
    void writeByte(uint8_t value);
    void writeShort(uint16_t value);
    void writeInt(uint32_t value);
    void writeFloatBits(uint32_t bits);
    void writeDouble(double value);
    // A 16-bit length (RangeError 2006 above 0xFFFF UTF-8 bytes, nothing
    // written), then the UTF-8 bytes.
    void writeUTF(String* text);
    void writeUTFBytes(String* text);
    void writeMultiByte(String* text, String* charSet);
    // `count` bytes of `source` from `offset` (every byte from there for
    // 0); RangeError 2006 when the source has fewer.
    void writeBytes(ByteArray& source, uint32_t offset, uint32_t count);
    void writeObject(TaggedValue value);
};

}  // namespace Nerith

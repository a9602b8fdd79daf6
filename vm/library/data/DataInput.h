// DataInput: the typed reads every readable byte stream offers, built on
// the two raw operations a stream supplies (how many bytes are left, and an
// exact read that raises EOFError 2030 when they do not suffice).
#pragma once

#include <cstdint>

#include "vm/library/data/DataIOBase.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class ByteArray;
class String;

class DataInput : public virtual DataIOBase {
public:
    virtual uint32_t available() = 0;
    // Exactly `count` bytes into `destination`, or EOFError 2030.
    virtual void read(void* destination, uint32_t count) = 0;

    // EOFError 2030 when fewer than `count` bytes are left.
    void checkAvailable(uint32_t count);

    bool readBoolean();
    uint8_t readUnsignedByte();
    uint16_t readUnsignedShort();
    uint32_t readUnsignedInt();
    uint32_t readFloatBits();
    double readDouble();
    // A 16-bit length in the stream's byte order, then that many bytes of
    // UTF-8.
    String* readUTF();
    // `count` bytes of UTF-8: a leading byte-order mark is skipped and the
    // text ends at the first zero byte; all `count` bytes are consumed.
    String* readUTFBytes(uint32_t count);
    // `count` bytes in the named character set (the toplevel decodes).
    String* readMultiByte(uint32_t count, String* charSet);
    // `count` bytes (every byte left for 0) into `target` at `offset`,
    // growing it as needed.
    void readBytes(ByteArray& target, uint32_t offset, uint32_t count);
    TaggedValue readObject();
};

}  // namespace Nerith

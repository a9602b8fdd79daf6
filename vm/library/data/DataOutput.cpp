#include "vm/library/data/DataOutput.h"

#include <algorithm>
#include <cstring>

#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArray.h"
#include "vm/strings/StringText.h"

namespace Nerith {

namespace {

// `count` bytes of `value` in the stream's byte order.
void disassemble(uint64_t value, uint32_t count, bool littleEndian, uint8_t* bytes) {
    for (uint32_t i = 0; i < count; i++)
        bytes[littleEndian ? i : count - 1 - i] = uint8_t(value >> (8 * i));
}

constexpr uint32_t kMaxUTFLength = 0xFFFF;

}  // namespace

void DataOutput::writeBoolean(bool value) {
    writeByte(value ? 1 : 0);
}

void DataOutput::writeByte(uint8_t value) {
    write(&value, 1);
}

void DataOutput::writeShort(uint16_t value) {
    uint8_t bytes[2];
    disassemble(value, 2, isLittleEndian(), bytes);
    write(bytes, 2);
}

void DataOutput::writeInt(uint32_t value) {
    uint8_t bytes[4];
    disassemble(value, 4, isLittleEndian(), bytes);
    write(bytes, 4);
}

void DataOutput::writeFloatBits(uint32_t bits) {
    writeInt(bits);
}

void DataOutput::writeDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    disassemble(bits, 8, isLittleEndian(), bytes);
    write(bytes, 8);
}

void DataOutput::writeUTF(String* text) {
    UTF8Text utf8(text);
    const uint32_t length = uint32_t(utf8.length());
    if (length > kMaxUTFLength)
        toplevel()->throwRangeError(kErrorIndexOutOfBounds);
    writeShort(uint16_t(length));
    write(utf8.bytes(), length);
}

void DataOutput::writeUTFBytes(String* text) {
    UTF8Text utf8(text);
    write(utf8.bytes(), uint32_t(utf8.length()));
}

void DataOutput::writeMultiByte(String* text, String* charSet) {
    Toplevel* top = toplevel();
    top->encodeString(text, top->charsetId(charSet), this);
}

void DataOutput::writeBytes(ByteArray& source, uint32_t offset, uint32_t count) {
    const uint32_t start = std::min(offset, source.length());
    const uint32_t left = source.length() - start;
    const uint32_t n = count != 0 ? count : left;
    if (count > left)
        toplevel()->throwRangeError(kErrorIndexOutOfBounds);
    // The store keeps its old bytes until they are copied, so a byte array
    // written into itself reads what it held before.
    if (n != 0)
        write(source.bytes() + start, n);
}

void DataOutput::writeObject(TaggedValue value) {
    toplevel()->writeObject(objectEncoding(), this, value);
}

}  // namespace Nerith

#include "vm/library/data/DataInput.h"

#include <cstring>
#include <memory>

#include "memory/SystemMalloc.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/data/ByteArray.h"

namespace Nerith {

namespace {

// A value of `count` bytes in the stream's byte order.
uint64_t assemble(const uint8_t* bytes, uint32_t count, bool littleEndian) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < count; i++)
        value = value << 8 | bytes[littleEndian ? count - 1 - i : i];
    return value;
}

struct SystemFree {
    void operator()(char* block) const { TXgc::systemFree(block); }
};

}  // namespace

void DataInput::checkAvailable(uint32_t count) {
    if (available() < count)
        toplevel()->throwEOFError(kErrorEndOfFileEncountered);
}

bool DataInput::readBoolean() {
    return readUnsignedByte() != 0;
}

uint8_t DataInput::readUnsignedByte() {
    uint8_t byte;
    read(&byte, 1);
    return byte;
}

uint16_t DataInput::readUnsignedShort() {
    uint8_t bytes[2];
    read(bytes, 2);
    return uint16_t(assemble(bytes, 2, isLittleEndian()));
}

uint32_t DataInput::readUnsignedInt() {
    uint8_t bytes[4];
    read(bytes, 4);
    return uint32_t(assemble(bytes, 4, isLittleEndian()));
}

uint32_t DataInput::readFloatBits() {
    return readUnsignedInt();
}

double DataInput::readDouble() {
    uint8_t bytes[8];
    read(bytes, 8);
    const uint64_t bits = assemble(bytes, 8, isLittleEndian());
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

String* DataInput::readUTF() {
    return readUTFBytes(readUnsignedShort());
}

String* DataInput::readUTFBytes(uint32_t count) {
    checkAvailable(count);
    std::unique_ptr<char, SystemFree> text(
        static_cast<char*>(TXgc::systemMalloc(size_t(count) + 1, TXgc::kSystemMallocCanFail)));
    if (text == nullptr)
        toplevel()->throwMemoryError(kErrorOutOfMemory);
    read(text.get(), count);
    text.get()[count] = 0;
    const char* start = text.get();
    if (count > 2 && std::memcmp(start, "\xEF\xBB\xBF", 3) == 0)
        start += 3;
    // The text ends at the first zero byte; the rest was consumed all the
    // same.
    return toplevel()->core()->newStringUTF8(start, int32_t(std::strlen(start)));
}

String* DataInput::readMultiByte(uint32_t count, String* charSet) {
    checkAvailable(count);
    Toplevel* top = toplevel();
    return top->decodeBytes(this, count, top->charsetId(charSet));
}

void DataInput::readBytes(ByteArray& target, uint32_t offset, uint32_t count) {
    const uint32_t n = count != 0 ? count : available();
    if (available() < n)
        toplevel()->throwEOFError(kErrorEndOfFileEncountered);
    const uint64_t end = uint64_t(offset) + n;
    if (end > UINT32_MAX)
        toplevel()->throwRangeError(kErrorIndexOutOfBounds);
    if (end >= target.length())
        target.setLength(uint32_t(end));
    if (n != 0)
        read(target.writableBytes() + offset, n);
}

TaggedValue DataInput::readObject() {
    return toplevel()->readObject(objectEncoding(), this);
}

}  // namespace Nerith

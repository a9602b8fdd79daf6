#include "net/p2p/support/Vlu.h"

#include <cstring>

#include "net/p2p/support/P2PBuffer.h"

int vluWrite(uint64_t value, uint8_t* out) {
    uint8_t scratch[10];
    int position = 9;
    int count = 1;
    for (;;) {
        scratch[position] = uint8_t((value & 0x7F) | (count > 1 ? 0x80 : 0));
        value >>= 7;
        if (value == 0 || count == 10)
            break;
        position--;
        count++;
    }
    if (out != nullptr)
        std::memcpy(out, scratch + position, size_t(count));
    return count;
}

int vluRead(const uint8_t* source, uint64_t* out, const uint8_t* limit) {
    if (source == nullptr || (limit != nullptr && source >= limit))
        return 0;
    uint64_t value = 0;
    bool overflow = false;
    int position = 0;
    for (;;) {
        const uint8_t byte = source[position];
        if (value >= (uint64_t(1) << 57))
            overflow = true;
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            break;
        if (limit != nullptr && limit - source <= position + 1)
            return 0;
        position++;
    }
    if (out != nullptr)
        *out = overflow ? UINT64_MAX : value;
    return position + 1;
}

int vluRead32(const uint8_t* source, uint32_t* out, const uint8_t* limit) {
    uint64_t value;
    const int count = vluRead(source, &value, limit);
    if (count != 0 && out != nullptr)
        *out = value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
    return count;
}

int vluReadLength(const uint8_t* source, uint32_t* length, const uint8_t* limit) {
    if (limit == nullptr || limit < source)
        return 0;
    uint32_t announced;
    const int count = vluRead32(source, &announced, limit);
    if (count == 0 || announced > uint64_t(limit - (source + count)))
        return 0;
    if (length != nullptr)
        *length = announced;
    return count;
}

int vluAppend(uint64_t value, P2PBuffer* buffer) {
    if (buffer == nullptr)
        return 0;
    uint8_t scratch[10];
    return buffer->append(scratch, uint32_t(vluWrite(value, scratch)));
}

int vluAppendOption(uint64_t type, const void* value, uint32_t valueLength, P2PBuffer* buffer) {
    if (buffer == nullptr)
        return 0;
    const uint32_t old = buffer->length();
    uint8_t typeBytes[10];
    const int typeLength = vluWrite(type, typeBytes);
    if (vluAppend(uint32_t(typeLength) + valueLength, buffer) &&
        buffer->append(typeBytes, uint32_t(typeLength)) && buffer->append(value, valueLength))
        return 1;
    buffer->setLength(old);
    return 0;
}

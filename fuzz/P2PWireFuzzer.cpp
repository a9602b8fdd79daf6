// The peer-to-peer engine's wire primitives over outside bytes: VLU
// readers, a walk over a run of options, the address field and hexadecimal
// text. Every reader gets the real end of the bytes; what it reads must
// survive being written again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzHeap.h"
#include "memory/FixedAllocHeap.h"
#include "net/p2p/support/P2PAddress.h"
#include "net/p2p/support/P2PBuffer.h"
#include "net/p2p/support/Vlu.h"

namespace {

constexpr uint32_t kP2PWireHeapPages = 16384;  // 64 MiB

void checkVlu(const uint8_t* data, const uint8_t* end) {
    uint64_t value = 0;
    const int count = vluRead(data, &value, end);
    if (count < 0 || count > end - data)
        std::abort();
    if (count == 0)
        return;
    uint32_t narrow = 0;
    if (vluRead32(data, &narrow, end) != count || narrow != (value > UINT32_MAX ? UINT32_MAX : value))
        std::abort();
    // A value that did not saturate comes back from its minimal form.
    uint8_t encoded[10];
    const int written = vluWrite(value, encoded);
    uint64_t again = 0;
    if (value != UINT64_MAX && (vluRead(encoded, &again, encoded + written) != written || again != value))
        std::abort();
}

// Options as they follow a chunk: length VLU, then type VLU and value inside
// the length; a zero length ends the run.
void walkOptions(const uint8_t* data, const uint8_t* end) {
    P2PBuffer rebuilt;
    for (const uint8_t* at = data; at < end;) {
        uint32_t length = 0;
        const int lengthBytes = vluReadLength(at, &length, end);
        if (lengthBytes == 0)
            return;
        const uint8_t* body = at + lengthBytes;
        if (length > uint64_t(end - body))
            std::abort();
        if (length == 0)
            return;
        uint64_t type = 0;
        const int typeBytes = vluRead(body, &type, body + length);
        if (typeBytes == 0)
            return;
        if (type != UINT64_MAX &&
            !vluAppendOption(type, body + typeBytes, length - uint32_t(typeBytes), &rebuilt))
            std::abort();
        at = body + length;
    }
}

void checkAddress(const uint8_t* data, const uint8_t* end) {
    auto* address = new P2PAddress;
    const int count = address->fromWire(data, end);
    if (count != 0) {
        if (count > end - data)
            std::abort();
        uint8_t wire[19];
        if (address->toWire(wire) != count || std::memcmp(wire + 1, data + 1, size_t(count) - 1) != 0)
            std::abort();
        char text[P2PAddress::kTextSize];
        const int length = address->toText(text, false);
        if (length <= 0 || size_t(length) >= sizeof text || std::strlen(text) != size_t(length))
            std::abort();
        auto* copy = new P2PAddress;
        if (!copy->fromWire(wire, wire + count) || !copy->equal(address) || copy->hash() != address->hash())
            std::abort();
        release(copy);
    }
    release(address);
}

void checkHexText(const uint8_t* data, size_t size) {
    char* text = static_cast<char*>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = 0;
    auto* buffer = new P2PBuffer("x", 1, 0);
    const int result = buffer->appendHexText(text);
    const size_t characters = std::strlen(text);
    if (result == 1) {
        if (buffer->length() != 1 + characters / 2)
            std::abort();
        auto* hex = new P2PBuffer;
        if (!hex->appendHex(buffer->data() + 1, buffer->length() - 1) || hex->length() != characters)
            std::abort();
        for (size_t i = 0; i < characters; i++) {
            if (hex->data()[i] != uint8_t(text[i] >= 'A' && text[i] <= 'F' ? text[i] + 32 : text[i]))
                std::abort();
        }
        release(hex);
    } else if (buffer->length() != 1) {
        std::abort();
    }
    release(buffer);
    std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Nerith::fuzzing::initFuzzHeap(kP2PWireHeapPages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The library's memory is the collector's, which the leak checker does
    // not see: every input must give back what it took.
    const size_t inUse = TXgc::FixedAllocHeap::instance()->bytesInUse();
    // Each reader gets a copy of exactly the input, so a read past the end
    // meets the sanitizer.
    auto* copy = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    std::memcpy(copy, data, size);
    const uint8_t* end = copy + size;
    for (const uint8_t* at = copy; at < end && at < copy + 64; at++)
        checkVlu(at, end);
    walkOptions(copy, end);
    checkAddress(copy, end);
    checkHexText(copy, size);
    std::free(copy);
    if (TXgc::FixedAllocHeap::instance()->bytesInUse() != inUse)
        std::abort();
    return 0;
}

// libFuzzer target for the ring in which a process's output waits: the
// input is a program of operations (take a span and fill part of it,
// append, read, reset, a read of more than is buffered) run against the
// ring and against a plain double-ended queue of the same bytes. Anything
// that crashes or trips a sanitizer is a finding, as is a count, a span or
// a byte read that the queue does not agree with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/ios/system/PipeBuffer.h"

namespace {

void require(bool condition) {
    if (!condition)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // A small ring wraps often.
    PipeBuffer ring(1 + data[0] % 64);
    std::deque<uint8_t> model;
    size_t at = 1;
    uint8_t fill = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    while (at < size) {
        const uint8_t op = next();
        const uint32_t n = next();
        switch (op % 5) {
        case 0: {  // fill part of the writable span
            const uint32_t capacity = ring.capacity();
            const PipeBuffer::Span span = ring.writableSpan();
            require(span.length <= capacity - uint32_t(model.size()));
            require(model.size() == capacity || span.length > 0);
            const uint32_t used = span.length == 0 ? 0 : n % (span.length + 1);
            for (uint32_t i = 0; i < used; i++) {
                span.start[i] = fill;
                model.push_back(fill++);
            }
            ring.commitWrite(used);
            break;
        }
        case 1: {  // append
            std::vector<uint8_t> bytes(n % 40);
            for (uint8_t& byte : bytes) {
                byte = fill;
                model.push_back(fill++);
            }
            require(ring.append(bytes.data(), bytes.size()));
            if (!bytes.empty())
                require(ring.capacity() == model.size());
            break;
        }
        case 2: {  // read what is there
            const uint32_t wanted = model.empty() ? 0 : n % (model.size() + 1);
            std::vector<uint8_t> bytes(wanted);
            require(ring.take(bytes.data(), wanted));
            for (uint8_t byte : bytes) {
                require(byte == model.front());
                model.pop_front();
            }
            break;
        }
        case 3: {  // read more than is there: refused, nothing consumed
            std::vector<uint8_t> bytes(model.size() + 1 + n % 4);
            require(!ring.take(bytes.data(), uint32_t(bytes.size())));
            break;
        }
        default:
            if (n % 8 == 0) {
                ring.reset();
                model.clear();
            }
            break;
        }
        require(ring.count() == model.size());
    }
    return 0;
}

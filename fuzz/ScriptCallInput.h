// What the fuzz targets that drive script classes through their public
// methods share: the input read a byte at a time, and a class constructed
// or an object's method called with a handful of arguments. Each target
// brings its own values, its own operations and its own checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/ClassClosure.h"

namespace scriptfuzz {

// The input, a byte at a time (0 once it runs out).
struct InputBytes {
    InputBytes(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    // Four bytes, big-endian.
    uint32_t word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; i++)
            value = value << 8 | next();
        return value;
    }
};

// The arguments go in an array on the stack, where the collector sees them
// while the call runs.
constexpr size_t kMostCallArguments = 9;

template <class Invoke>
Nerith::TaggedValue withArguments(Nerith::TaggedValue receiver,
                                  std::initializer_list<Nerith::TaggedValue> args, Invoke&& invoke) {
    // More would be a fault of the target, not of the code under test.
    if (args.size() > kMostCallArguments)
        std::abort();
    Nerith::TaggedValue argv[kMostCallArguments + 1] = {receiver};
    uint32_t count = 0;
    for (Nerith::TaggedValue arg : args)
        argv[++count] = arg;
    return invoke(count, argv);
}

inline Nerith::TaggedValue construct(Nerith::ClassClosure* cls,
                                     std::initializer_list<Nerith::TaggedValue> args) {
    return withArguments(cls->toValue(), args, [&](uint32_t count, Nerith::TaggedValue* argv) {
        return cls->construct(count, argv);
    });
}

// The target's public property `name`, called on it; a value that is not
// a function raises the script's TypeError.
inline Nerith::TaggedValue callMethod(Nerith::Toplevel* toplevel, Nerith::TaggedValue target,
                                      const char* name, std::initializer_list<Nerith::TaggedValue> args) {
    const Nerith::TaggedValue method =
        toplevel->getPublicProperty(target, toplevel->core()->internCString(name));
    return withArguments(target, args, [&](uint32_t count, Nerith::TaggedValue* argv) {
        return toplevel->callValue(method, count, argv);
    });
}

}  // namespace scriptfuzz

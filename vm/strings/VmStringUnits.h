// Helpers shared by the string's source files for code that works on units of
// either width: copies that widen or narrow, dispatch on the storage width,
// and the length checks every creator makes. Not part of the string's
// interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vm/strings/VmString.h"

namespace Nerith::units {

// Copies `count` units from `source` (of sourceWidth) to `target` (of
// targetWidth). Narrowing keeps the low byte; callers narrow only text that
// they know fits.
inline void copy(void* target, String::Width targetWidth, const void* source, String::Width sourceWidth,
                 size_t count) {
    if (count == 0)
        return;
    if (targetWidth == sourceWidth) {
        std::memcpy(target, source, count << targetWidth);
    } else if (targetWidth == String::kWidth16) {
        const uint8_t* from = static_cast<const uint8_t*>(source);
        char16_t* to = static_cast<char16_t*>(target);
        for (size_t i = 0; i < count; i++)
            to[i] = from[i];
    } else {
        const char16_t* from = static_cast<const char16_t*>(source);
        uint8_t* to = static_cast<uint8_t*>(target);
        for (size_t i = 0; i < count; i++)
            to[i] = uint8_t(from[i]);
    }
}

// Calls body(units) with the string's units typed by their width.
template <class Body>
decltype(auto) visit(const String* string, Body&& body) {
    if (string->is8Bit())
        return body(string->latin1Units());
    return body(string->utf16Units());
}

// Calls body(units) with caller units typed by `width`.
template <class Body>
decltype(auto) visit(const void* raw, String::Width width, Body&& body) {
    if (width == String::kWidth8)
        return body(static_cast<const uint8_t*>(raw));
    return body(static_cast<const char16_t*>(raw));
}

// The heap's implementation-limit abort: a length or size does not fit a
// positive 32-bit integer.
[[noreturn]] void abortTooLarge();

// Length of a NUL-terminated text; the too-large abort beyond 2^31 - 1.
int32_t checkedStrlen(const char* text);
// Length of a text of units ended by a 0 unit; the same limit.
int32_t checkedLength(const char16_t* units);

// Keeps a collected object visible to the conservative stack scan up to this
// point, so that it survives allocations made before its last real use.
inline void keepAlive(const void* object) {
    asm volatile("" : : "g"(object) : "memory");
}

}  // namespace Nerith::units

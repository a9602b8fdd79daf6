// The tagged word: the representation of a script value on this host. The low
// three bits give the kind, the rest is the payload (a pointer, an integer or
// a small constant). The VM builds its TaggedValue on these definitions; the
// collector and its containers only need to know which kinds refer to
// collected objects and which of those are reference counted.
#pragma once

#include <cstdint>

namespace TXgc {

enum TaggedKind : uintptr_t {
    kTagObject = 1,     // counted collected object (its tag alone: the null object)
    kTagString = 2,     // counted collected object
    kTagNamespace = 3,  // counted collected object
    kTagUndefined = 4,
    kTagBoolean = 5,
    kTagInteger = 6,
    kTagDouble = 7,  // collected 8-byte box, not counted
};

constexpr uintptr_t kTagMask = 7;
// Slots that hold no value yet show the null object.
constexpr uintptr_t kNullObjectWord = kTagObject;

constexpr uintptr_t taggedKind(uintptr_t word) {
    return word & kTagMask;
}
constexpr uintptr_t taggedPayload(uintptr_t word) {
    return word & ~kTagMask;
}

// Object, string and namespace words point at reference-counted objects.
constexpr bool isCountedKind(uintptr_t kind) {
    return kind >= kTagObject && kind <= kTagNamespace;
}

// The counted object a word refers to, or 0 (a null of a counted kind, or a
// kind that is not counted).
constexpr uintptr_t countedReferent(uintptr_t word) {
    return isCountedKind(taggedKind(word)) ? taggedPayload(word) : 0;
}

// The collected object a word refers to (counted kinds and the double box),
// or 0.
constexpr uintptr_t collectedReferent(uintptr_t word) {
    const uintptr_t kind = taggedKind(word);
    return isCountedKind(kind) || kind == kTagDouble ? taggedPayload(word) : 0;
}

}  // namespace TXgc

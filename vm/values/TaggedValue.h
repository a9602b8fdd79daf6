// TaggedValue: every script value the VM passes, stores or returns is one
// machine word. The low three bits give the kind (memory/TaggedWord.h, which
// the collector shares), the rest is the payload:
//
//   kind  payload                                   null form
//   1     address of a script object                1
//   2     address of a Nerith::String               2
//   3     address of a namespace                    3
//   4     always 0: undefined is the word 4         -
//   5     0 false, 1 true: the words 5 and 13       -
//   6     a signed 29-bit integer (word >> 3)       -
//   7     address of a collected 8-byte double box  -
//
// Any word below 4 is null (the word 0 too) and any word below 5 is null or
// undefined, so both tests are one unsigned comparison.
//
// Integers keep the 29-bit range of the 32-bit design on this 64-bit host:
// that range decides where numbers are boxed, which property names become
// integer keys and which strings cache an index, and all of that must stay
// where scripts can observe it. An integral number inside the range exists
// only as the integer kind, except negative zero, which is always a box.
//
// Only the encoding lives here; conversions that allocate (boxing, strings)
// are members of AvmCore.
#pragma once

#include <cstdint>

#include "memory/TaggedWord.h"

namespace Nerith {

class String;

using TaggedValue = uintptr_t;

// ---- Kinds ----
using TXgc::kTagBoolean;
using TXgc::kTagDouble;
using TXgc::kTagInteger;
using TXgc::kTagMask;
using TXgc::kTagNamespace;
using TXgc::kTagObject;
using TXgc::kTagString;
using TXgc::kTagUndefined;

// ---- Fixed words ----
constexpr TaggedValue kNullObjectValue = kTagObject;
constexpr TaggedValue kNullStringValue = kTagString;
constexpr TaggedValue kNullNamespaceValue = kTagNamespace;
constexpr TaggedValue kUndefinedValue = kTagUndefined;
constexpr TaggedValue kFalseValue = kTagBoolean;
constexpr TaggedValue kTrueValue = (uintptr_t(1) << 3) | kTagBoolean;
constexpr TaggedValue kZeroValue = kTagInteger;

// ---- The integer range ----
constexpr int32_t kIntegerValueMin = -(1 << 28);
constexpr int32_t kIntegerValueMax = (1 << 28) - 1;

constexpr bool fitsIntegerValue(int64_t value) {
    return value >= kIntegerValueMin && value <= kIntegerValueMax;
}

// ---- Tests ----
constexpr uintptr_t kindOf(TaggedValue value) {
    return value & kTagMask;
}
constexpr bool isNull(TaggedValue value) {
    return value < kTagUndefined;
}
constexpr bool isNullOrUndefined(TaggedValue value) {
    return value <= kTagUndefined;
}
// A non-null value of the pointer kinds.
constexpr bool isObjectValue(TaggedValue value) {
    return kindOf(value) == kTagObject && !isNull(value);
}
constexpr bool isStringValue(TaggedValue value) {
    return kindOf(value) == kTagString && !isNull(value);
}
constexpr bool isNamespaceValue(TaggedValue value) {
    return kindOf(value) == kTagNamespace && !isNull(value);
}
constexpr bool isIntegerValue(TaggedValue value) {
    return kindOf(value) == kTagInteger;
}
constexpr bool isDoubleValue(TaggedValue value) {
    return kindOf(value) == kTagDouble;
}
constexpr bool isBooleanValue(TaggedValue value) {
    return kindOf(value) == kTagBoolean;
}
// The two number kinds.
constexpr bool isNumberValue(TaggedValue value) {
    return kindOf(value) >= kTagInteger;
}

// ---- Encoding ----
// The caller guarantees fitsIntegerValue(value).
constexpr TaggedValue integerValue(int32_t value) {
    return (uintptr_t(intptr_t(value)) << 3) | kTagInteger;
}
constexpr TaggedValue booleanValue(bool value) {
    return value ? kTrueValue : kFalseValue;
}
// A null pointer gives the kind's null.
inline TaggedValue stringValue(const String* string) {
    return reinterpret_cast<uintptr_t>(string) | kTagString;
}

// ---- Decoding ----
// The payload of an integer word; of a boolean word it is 0 or 1, which the
// int conversions take as they are.
constexpr int32_t integerOf(TaggedValue value) {
    return int32_t(intptr_t(value) >> 3);
}
constexpr bool booleanOf(TaggedValue value) {
    return (value >> 3) != 0;
}
// The address of a pointer kind (null for a null word).
inline void* pointerOf(TaggedValue value) {
    return reinterpret_cast<void*>(value & ~kTagMask);
}
inline String* stringOf(TaggedValue value) {
    return static_cast<String*>(pointerOf(value));
}
inline double doubleOf(TaggedValue value) {
    return *static_cast<const double*>(pointerOf(value));
}

}  // namespace Nerith

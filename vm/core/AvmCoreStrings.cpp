// The small string makers that the rest of the VM uses: each makes a new
// string of the core's collector, sharing the core's one-unit and empty
// strings, and interns nothing.
#include <cstring>
#include <string>

#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Swapped units up to this size are made on the machine stack; longer text
// uses the collector's stack memory.
constexpr size_t kStackTextBytes = 4000;

void swapBytes(const char16_t* units, int32_t length, char16_t* out) {
    for (int32_t i = 0; i < length; i++)
        out[i] = char16_t((units[i] >> 8) | (units[i] << 8));
}

}  // namespace

String* AvmCore::newStringFromCString(const char* latin1) {
    return String::createLatin1(m_gc, &m_shared, latin1);
}

String* AvmCore::makeStringLatin1(const char* text, int32_t length) {
    return String::createLatin1(m_gc, &m_shared, text, length);
}

String* AvmCore::newStringUTF8(const char* text, int32_t length, bool strict) {
    return String::createUTF8(m_gc, &m_shared, text, length, String::kWidthAuto, false, strict);
}

String* AvmCore::newStringUTF16(const char16_t* units, int32_t length, bool strict) {
    return String::createUTF16(m_gc, &m_shared, units, length, String::kWidthAuto, false, strict);
}

String* AvmCore::makeStringUTF16Ordered(int32_t byteOrder, const char16_t* units, int32_t length) {
    if (units == nullptr || length == 0)
        return emptyString();
    if (length < 0)
        length = int32_t(std::char_traits<char16_t>::length(units));
    if (byteOrder == kNativeByteOrder)
        return newStringUTF16(units, length);
    const size_t size = size_t(length) * sizeof(char16_t);
    if (size <= kStackTextBytes) {
        char16_t swapped[kStackTextBytes / sizeof(char16_t)];
        swapBytes(units, length, swapped);
        return newStringUTF16(swapped, length);
    }
    TXgc::GCAllocaScope scope(m_gc, size);
    char16_t* swapped = scope.as<char16_t>();
    swapBytes(units, length, swapped);
    return newStringUTF16(swapped, length);
}

String* AvmCore::concatStrings(String* a, String* b) {
    return String::concatStrings(&m_shared, a != nullptr ? a : constant(kStrNull),
                                 b != nullptr ? b : constant(kStrNull));
}

String* AvmCore::intToString(int32_t value) {
    return intToDecimalString(this, value, false);
}

String* AvmCore::unsignedToText(uint32_t value) {
    return intToDecimalString(this, int32_t(value), true);
}

String* AvmCore::numberToText(double value) {
    return convertDoubleToString(this, value, kNumberFormatNormal, 15);
}

}  // namespace Nerith

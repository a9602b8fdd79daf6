// Every way a string reaches the intern table. Text is looked up first and a
// string is made only when the text is new, so interning known names costs a
// hash and a comparison. Making a string allocates, and an allocation may
// collect, which drops dead entries from the table: a slot found before it
// is found again when the table changed meanwhile.
#include <cstring>
#include <string>

#include "memory/GCBase.h"
#include "memory/GCStackMemory.h"
#include "vm/core/AvmCore.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// Temporary UTF-16 text up to this size lives on the machine stack; longer
// text goes to the collector's stack memory.
constexpr size_t kInternStackTextBytes = 4000;

}  // namespace

String* AvmCore::addInterned(String* string, uint32_t slot, uint32_t changes) {
    // A short slice must not keep a long master alive for as long as its
    // name is in use.
    string->pruneDependent();
    if (m_interned.changeCount() != changes) {
        slot = m_interned.probe(string);
        if (String* found = m_interned.at(slot))
            return found;
    }
    m_interned.insert(slot, string);
    return string;
}

String* AvmCore::internString(String* string) {
    if (string->isInterned())
        return string;
    const uint32_t slot = m_interned.probe(string);
    if (String* found = m_interned.at(slot))
        return found;
    return addInterned(string, slot, m_interned.changeCount());
}

String* AvmCore::internCString(const char* text, int32_t length) {
    if (length < 0)
        length = int32_t(std::strlen(text));
    const uint32_t slot = m_interned.probeLatin1(text, length);
    if (String* found = m_interned.at(slot))
        return found;
    const uint32_t changes = m_interned.changeCount();
    return addInterned(String::createLatin1(m_gc, &m_shared, text, length), slot, changes);
}

String* AvmCore::internCStringConstant(const char* text) {
    return internString(String::createLatin1(m_gc, &m_shared, text, -1, String::kWidthAuto, true));
}

String* AvmCore::internStringUTF8(const char* text, int32_t length, bool strict) {
    String* string = String::createUTF8(m_gc, &m_shared, text, length, String::kWidthAuto, false, strict);
    return string != nullptr ? internString(string) : nullptr;
}

String* AvmCore::internStringUTF16(const char16_t* units, int32_t length) {
    if (length < 0)
        length = int32_t(std::char_traits<char16_t>::length(units));
    const uint32_t slot = m_interned.probeUTF16(units, length);
    if (String* found = m_interned.at(slot))
        return found;
    const uint32_t changes = m_interned.changeCount();
    return addInterned(String::createUTF16(m_gc, &m_shared, units, length), slot, changes);
}

String* AvmCore::internSlice(String* string, int32_t start, int32_t end) {
    const int32_t length = string->length();
    start = start < 0 ? 0 : (start > length ? length : start);
    end = end < start ? start : (end > length ? length : end);
    if (start == 0 && end == length)
        return internString(string);
    const int32_t count = end - start;
    const uint32_t slot =
        string->is8Bit()
            ? m_interned.probeLatin1(reinterpret_cast<const char*>(string->latin1Units() + start), count)
            : m_interned.probeUTF16(string->utf16Units() + start, count);
    if (String* found = m_interned.at(slot))
        return found;
    const uint32_t changes = m_interned.changeCount();
    return addInterned(string->substring(&m_shared, start, end), slot, changes);
}

String* AvmCore::internInt(int32_t value) {
    char buffer[kDecimalIntegerTextCapacity];
    int32_t length = kDecimalIntegerTextCapacity;
    const char* text = convertIntegerToText(value, buffer, length, 10, false);
    return internCString(text, length);
}

String* AvmCore::internUnsignedText(uint32_t value) {
    if (value >= 0x80000000u)
        return internNumberText(double(value));
    char buffer[kDecimalIntegerTextCapacity];
    int32_t length = kDecimalIntegerTextCapacity;
    const char* text = convertIntegerToText(int32_t(value), buffer, length, 10, true);
    return internCString(text, length);
}

String* AvmCore::internNumberText(double value) {
    char text[kDoubleTextCapacity];
    const uint32_t length = formatDouble(value, kNumberFormatNormal, 15, currentCompatibilityFlags(), text);
    return internCString(text, int32_t(length));
}

String* AvmCore::internValueString(TaggedValue value) {
    if (isNull(value))
        return constant(kStrNull);
    switch (kindOf(value)) {
        case kTagString:
            return internString(stringOf(value));
        case kTagInteger:
            return internInt(integerOf(value));
        case kTagDouble:
            return internNumberText(doubleOf(value));
        default:
            // The constants for undefined and the booleans are interned
            // already; the other kinds make a new string.
            return internString(valueToString(value));
    }
}

String* AvmCore::lookupInternedUTF8(const char* text, int32_t length) {
    if (length < 0)
        length = int32_t(std::strlen(text));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    const int64_t count = utf8ToUtf16(bytes, size_t(length), nullptr, 0, false);
    const size_t size = size_t(count) * sizeof(char16_t);
    if (size <= kInternStackTextBytes) {
        char16_t units[kInternStackTextBytes / sizeof(char16_t)];
        utf8ToUtf16(bytes, size_t(length), units, size_t(count), false);
        return m_interned.at(m_interned.probeUTF16(units, int32_t(count)));
    }
    TXgc::GCAllocaScope scope(m_gc, size);
    char16_t* units = scope.as<char16_t>();
    utf8ToUtf16(bytes, size_t(length), units, size_t(count), false);
    return m_interned.at(m_interned.probeUTF16(units, int32_t(count)));
}

bool AvmCore::lookupInternedUnsignedText(uint32_t value, String*& interned) {
    uint32_t slot;
    if (value < 0x80000000u) {
        slot = m_interned.probeUnsigned(value);
    } else {
        char text[kDoubleTextCapacity];
        const uint32_t length =
            formatDouble(double(value), kNumberFormatNormal, 15, currentCompatibilityFlags(), text);
        slot = m_interned.probeLatin1(text, int32_t(length));
    }
    interned = m_interned.at(slot);
    return interned != nullptr;
}

}  // namespace Nerith

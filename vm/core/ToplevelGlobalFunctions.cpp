// The package functions of the core library that are natives of the
// toplevel: URI coding, escape and unescape, the number functions, the
// compatibility query, the shared-memory primitives, the class-alias entry
// points and the reflection names.
//
// The coders build their output as plain code units (no collected pointers)
// and make one string at the end. An output can be six times its input, so
// its size is checked in 64 bits against what a string holds as it grows.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/numbers/StringNumberConversion.h"
#include "vm/core/Toplevel.h"
#include "vm/strings/XMLName.h"
#include "vm/core/TypeDescriptionBuilder.h"
#include "vm/types/Traits.h"
#include "vm/strings/Utf8.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// ---- Character sets of the coders (units below 128) ----

bool isAsciiAlphanumeric(char16_t unit) {
    return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9');
}

bool isOneOf(char16_t unit, const char* set) {
    for (; *set != '\0'; ++set) {
        if (unit == char16_t(*set))
            return true;
    }
    return false;
}

bool isUriUnescaped(char16_t unit) {
    return isAsciiAlphanumeric(unit) || isOneOf(unit, "-_.!~*'()");
}

bool isUriReserved(char16_t unit) {
    return isOneOf(unit, "#$&+,/:;=?@");
}

bool isLeftByEscape(char16_t unit) {
    return isAsciiAlphanumeric(unit) || isOneOf(unit, "@*_+-./");
}

int32_t hexDigitValue(char16_t unit) {
    if (unit >= '0' && unit <= '9')
        return unit - '0';
    if (unit >= 'A' && unit <= 'F')
        return unit - 'A' + 10;
    if (unit >= 'a' && unit <= 'f')
        return unit - 'a' + 10;
    return -1;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, uint32_t byte) {
    out += '%';
    out += kHexDigits[(byte >> 4) & 0xF];
    out += kHexDigits[byte & 0xF];
}

// Four-byte UTF-8 sequences (characters beyond U+FFFF) decode only for
// code that has this fix.
constexpr uint32_t kCompatDecodeFourByteUtf8 = 0x8000;

// The numbered fixes bugzilla reports, and their bits in the running code's
// flags.
struct NumberedFix {
    int32_t number;
    uint32_t bit;
};
constexpr NumberedFix kNumberedFixes[] = {
    {504525, 1u << 3},
    {574600, 1u << 12},
    {661330, 1u << (16 + 1)},
};

// The escaped byte at `k` ("%" and two hexadecimal digits), or -1.
int32_t escapedByteAt(const String* s, int32_t k) {
    if (k + 2 >= s->length() || s->charAt(k) != '%')
        return -1;
    const int32_t high = hexDigitValue(s->charAt(k + 1));
    const int32_t low = hexDigitValue(s->charAt(k + 2));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The number of leading one bits of a byte.
int32_t leadingOnes(uint32_t byte) {
    int32_t n = 0;
    while (n < 8 && (byte & (0x80u >> n)) != 0)
        n++;
    return n;
}

}  // namespace

// ---- URI coding ----

namespace {

// False when the text is malformed. `keepReserved` is decodeURI's rule.
bool decodeUriInto(AvmCore* core, const String* s, bool keepReserved, std::u16string& out) {
    const int32_t length = s->length();
    for (int32_t k = 0; k < length; ++k) {
        const char16_t unit = s->charAt(k);
        if (unit != '%') {
            out += unit;
            continue;
        }
        const int32_t first = escapedByteAt(s, k);
        if (first < 0)
            return false;
        if (first < 0x80) {
            if (keepReserved && isUriReserved(char16_t(first)))
                out.append({unit, s->charAt(k + 1), s->charAt(k + 2)});
            else
                out += char16_t(first);
            k += 2;
            continue;
        }
        const int32_t n = leadingOnes(uint32_t(first));
        if (n == 1 || n > 4 || int64_t(k) + 3 * n > length)
            return false;
        uint8_t bytes[4] = {uint8_t(first)};
        for (int32_t j = 1; j < n; ++j) {
            const int32_t next = escapedByteAt(s, k + 3 * j);
            if (next < 0 || (next & 0xC0) != 0x80)
                return false;
            bytes[j] = uint8_t(next);
        }
        const bool allowFourBytes = (core->currentCompatibilityFlags() & kCompatDecodeFourByteUtf8) != 0;
        if (n == 4 && !allowFourBytes)
            return false;
        uint32_t codePoint = 0;
        if (utf8DecodeOne(bytes, size_t(n), codePoint, allowFourBytes) != n || codePoint > 0x10FFFF)
            return false;
        if (codePoint > 0xFFFF) {
            out += char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
            out += char16_t(codePoint);
        }
        k += 3 * n - 1;
    }
    return true;
}

// False for an unpaired surrogate.
bool encodeUriInto(const String* s, bool keepReserved, std::string& out) {
    const int32_t length = s->length();
    for (int32_t k = 0; k < length; ++k) {
        const char16_t unit = s->charAt(k);
        if (unit < 128 && (isUriUnescaped(unit) || (keepReserved && isUriReserved(unit)))) {
            out += char(unit);
            continue;
        }
        uint32_t codePoint = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const char16_t low = k + 1 < length ? s->charAt(k + 1) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            codePoint = 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(low) - 0xDC00);
            ++k;
        }
        uint8_t bytes[kUtf8MaxSequenceLength];
        const int count = utf8EncodeOne(codePoint, bytes);
        String::checkedLength(int64_t(out.size()) + 3 * count);
        for (int i = 0; i < count; ++i)
            appendHexByte(out, bytes[i]);
    }
    return true;
}

}  // namespace

String* Toplevel::decodeURI(String* uri) {
    std::u16string out;
    if (uri == nullptr)
        uri = m_core->constant(kStrNull);
    if (!decodeUriInto(m_core, uri, true, out))
        throwErrorOfClass(kBuiltinClassURIError, kErrorInvalidUri, m_core->newStringFromCString("decodeURI"));
    return m_core->newStringUTF16(out.data(), String::checkedLength(int64_t(out.size())));
}

String* Toplevel::decodeURIComponent(String* uri) {
    std::u16string out;
    if (uri == nullptr)
        uri = m_core->constant(kStrNull);
    if (!decodeUriInto(m_core, uri, false, out))
        throwErrorOfClass(kBuiltinClassURIError, kErrorInvalidUri,
                          m_core->newStringFromCString("decodeURIComponent"));
    return m_core->newStringUTF16(out.data(), String::checkedLength(int64_t(out.size())));
}

String* Toplevel::encodeURI(String* uri) {
    std::string out;
    if (uri == nullptr)
        uri = m_core->constant(kStrNull);
    if (!encodeUriInto(uri, true, out))
        throwErrorOfClass(kBuiltinClassURIError, kErrorInvalidUri, m_core->newStringFromCString("encodeURI"));
    return m_core->makeStringLatin1(out.data(), String::checkedLength(int64_t(out.size())));
}

String* Toplevel::encodeURIComponent(String* uri) {
    std::string out;
    if (uri == nullptr)
        uri = m_core->constant(kStrNull);
    if (!encodeUriInto(uri, false, out))
        throwErrorOfClass(kBuiltinClassURIError, kErrorInvalidUri,
                          m_core->newStringFromCString("encodeURIComponent"));
    return m_core->makeStringLatin1(out.data(), String::checkedLength(int64_t(out.size())));
}

// ---- escape and unescape ----

String* Toplevel::escape(String* s) {
    if (s == nullptr)
        s = m_core->constant(kStrNull);
    std::string out;
    const int32_t length = s->length();
    for (int32_t k = 0; k < length; ++k) {
        const char16_t unit = s->charAt(k);
        // Up to six units for one: the sum may pass what a string holds.
        String::checkedLength(int64_t(out.size()) + 6);
        if (unit < 128 && isLeftByEscape(unit)) {
            out += char(unit);
        } else if (unit >= 256) {
            out += "%u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(unit >> shift) & 0xF];
        } else {
            appendHexByte(out, unit);
        }
    }
    return m_core->makeStringLatin1(out.data(), String::checkedLength(int64_t(out.size())));
}

String* Toplevel::unescape(String* s) {
    if (s == nullptr)
        s = m_core->constant(kStrNull);
    std::u16string out;
    const int32_t length = s->length();
    for (int32_t k = 0; k < length;) {
        const char16_t unit = s->charAt(k);
        if (unit != '%') {
            out += unit;
            ++k;
            continue;
        }
        // "%uXXXX" needs five units after the percent sign, "%XX" two.
        const bool wide = length - k - 1 >= 5 && s->charAt(k + 1) == 'u';
        const int32_t first = wide ? k + 2 : k + 1;
        const int32_t digits = wide ? 4 : 2;
        if (first + digits > length) {
            out += unit;
            ++k;
            continue;
        }
        int32_t value = 0;
        for (int32_t i = 0; i < digits && value >= 0; ++i) {
            const int32_t digit = hexDigitValue(s->charAt(first + i));
            value = digit < 0 ? -1 : value * 16 + digit;
        }
        if (value < 0) {
            out += unit;
            ++k;
            continue;
        }
        out += char16_t(value);
        k = first + digits;
    }
    return m_core->newStringUTF16(out.data(), String::checkedLength(int64_t(out.size())));
}

// ---- Numbers ----

bool Toplevel::isNaN(double n) {
    return std::isnan(n);
}

bool Toplevel::isFinite(double n) {
    return std::isfinite(n);
}

double Toplevel::parseInt(String* s, int32_t radix) {
    if (s == nullptr)
        s = m_core->constant(kStrNull);
    return parseIntDigits(textViewOf(s), radix, false);
}

double Toplevel::parseFloat(String* s) {
    if (s == nullptr)
        s = m_core->constant(kStrNull);
    double value;
    if (!convertStringToDouble(textViewOf(s), value, false, m_core->currentCompatibilityFlags()))
        return std::nan("");
    return value;
}

// ---- Names and compatibility ----

bool Toplevel::isXMLName(TaggedValue value) {
    if (isNullOrUndefined(value))
        return false;
    return isValidXmlName(m_core->valueToString(value));
}

bool Toplevel::bugzilla(int32_t n) {
    const uint32_t flags = m_core->currentCompatibilityFlags();
    for (const NumberedFix& fix : kNumberedFixes) {
        if (fix.number == n)
            return (flags & fix.bit) != 0;
    }
    return false;
}

// ---- Shared memory ----

void Toplevel::mfence() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

int32_t Toplevel::casi32(int32_t addr, int32_t expectedVal, int32_t newVal) {
    DomainEnv* env = runningDomainEnv();
    const uint32_t size = env != nullptr ? env->memorySize() : 0;
    const uint32_t address = uint32_t(addr);
    if ((address & 3) != 0 || uint64_t(address) + 4 > size)
        throwRangeError(kErrorInvalidRange);
    std::atomic_ref<int32_t> word(*reinterpret_cast<int32_t*>(env->memoryBase() + address));
    // On failure `found` receives the word that was read.
    int32_t found = expectedVal;
    word.compare_exchange_strong(found, newVal, std::memory_order_seq_cst);
    return found;
}

// ---- Class aliases ----

void Toplevel::scriptRegisterClassAlias(String* aliasName, ScriptInstance* classObject) {
    ClassClosure* cls = classObject != nullptr ? classObject->asClassClosure() : nullptr;
    if (classObject != nullptr && cls == nullptr)
        throwCoercionError(classObject->toValue(), m_core->builtinTraits().classType);
    registerClassAlias(aliasName, cls);
}

ScriptInstance* Toplevel::scriptGetClassByAlias(String* aliasName) {
    return getClassByAlias(aliasName);
}

// ---- Reflection ----

// Each makes a describer for the one call.
TaggedValue Toplevel::describeTypeJSON(TaggedValue o, uint32_t flags) {
    TypeDescriptionBuilder describer(this);
    return describer.describeType(o, flags);
}

String* Toplevel::getQualifiedClassName(TaggedValue value) {
    TypeDescriptionBuilder describer(this);
    return describer.getQualifiedClassName(value);
}

String* Toplevel::getQualifiedSuperclassName(TaggedValue value) {
    TypeDescriptionBuilder describer(this);
    return describer.getQualifiedSuperclassName(value);
}

}  // namespace Nerith

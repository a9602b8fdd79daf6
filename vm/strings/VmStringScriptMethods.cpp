// The natives of the script class String, on the string itself. The script
// side converts the receiver and the arguments; what is left here are the
// ECMAScript position rules over the operations of VmStringDerive.cpp and
// VmStringSearch.cpp. Every range result shares this string's buffer.
#include <cmath>
#include <cstdint>

#include "vm/core/AvmCore.h"
#include "vm/numbers/MathUtils.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

// String natives take no core argument: they run on the calling thread's.
AvmCore* runningCore() {
    return AvmCore::currentCoreOfThread();
}

// -1 or less gives -1, the length or more the length, NaN 0, others are
// truncated toward zero.
int32_t clampPosition(double position, int32_t length) {
    if (std::isnan(position))
        return 0;
    if (position <= -1)
        return -1;
    if (position >= length)
        return length;
    return int32_t(position);
}

// A position from the end when negative (at least 0), at most the length;
// `position` is an integer or an infinity.
int32_t fromEitherEnd(double position, int32_t length) {
    if (position < 0)
        position += length;
    if (position < 0)
        return 0;
    if (position > length)
        return length;
    return int32_t(position);
}

// Clamped into [0, length] (NaN 0).
int32_t intoRange(double position, int32_t length) {
    if (std::isnan(position) || position <= 0)
        return 0;
    if (position >= length)
        return length;
    return int32_t(position);
}

// The result of comparing `s` with `other`: negative when s orders first.
int32_t compareByUnits(const String* s, const String* other) {
    return other->compare(s);
}

// Bit 13 of the running code's flags: null and undefined compare as their
// text ("null", "undefined") rather than by emptiness.
constexpr uint32_t kCompatLocaleCompareNullAsText = 1u << 13;

}  // namespace

int32_t String::get_length() {
    return m_length;
}

int32_t String::AS3_indexOf(String* s, double i) {
    const int32_t start = clampPosition(i, m_length);
    return indexOf(s, start < 0 ? 0 : start);
}

int32_t String::AS3_lastIndexOf(String* s, double i) {
    const int32_t start = clampPosition(i, m_length);
    if (start < 0)
        return -1;
    // NaN searches from the end.
    return lastIndexOf(s, std::isnan(i) ? m_length : start);
}

String* String::AS3_charAt(double i) {
    AvmCore* core = runningCore();
    const int32_t position = clampPosition(i, m_length);
    if (position < 0 || position >= m_length)
        return core->emptyString();
    const char16_t unit = charAt(position);
    if (unit < 128)
        return core->sharedStrings()->ascii(unit);
    return core->newStringUTF16(&unit, 1);
}

double String::AS3_charCodeAt(double i) {
    const int32_t position = clampPosition(i, m_length);
    if (position < 0 || position >= m_length)
        return std::nan("");
    return charAt(position);
}

int32_t String::AS3_localeCompare(TaggedValue other) {
    AvmCore* core = runningCore();
    if (isStringValue(other))
        return compareByUnits(this, stringOf(other));
    if (isNullOrUndefined(other) && (core->currentCompatibilityFlags() & kCompatLocaleCompareNullAsText) == 0)
        return m_length == 0 ? 1 : 0;
    return compareByUnits(this, core->valueToString(other));
}

String* String::AS3_slice(double start, double end) {
    const int32_t from = fromEitherEnd(doubleToInteger(start), m_length);
    const int32_t to = fromEitherEnd(doubleToInteger(end), m_length);
    return substring(runningCore()->sharedStrings(), from, to > from ? to : from);
}

String* String::AS3_substring(double start, double end) {
    const int32_t a = intoRange(doubleToInteger(start), m_length);
    const int32_t b = intoRange(doubleToInteger(end), m_length);
    return substring(runningCore()->sharedStrings(), a < b ? a : b, a < b ? b : a);
}

String* String::AS3_substr(double start, double len) {
    const double first = fromEitherEnd(doubleToInteger(start), m_length);
    const int32_t end = fromEitherEnd(doubleToInteger(len) + first, m_length);
    const int32_t from = int32_t(first);
    return substr(runningCore()->sharedStrings(), from, end > from ? end - from : 0);
}

String* String::AS3_toLowerCase() {
    return toLowerCase();
}

String* String::AS3_toUpperCase() {
    return toUpperCase();
}

int32_t String::_indexOf(String* s, int32_t i) {
    return indexOf(s, i);
}

int32_t String::_lastIndexOf(String* s, int32_t i) {
    return lastIndexOf(s, i);
}

String* String::_slice(int32_t start, int32_t end) {
    return slice(runningCore()->sharedStrings(), start, end);
}

String* String::_substring(int32_t start, int32_t end) {
    const int32_t a = intoRange(start, m_length);
    const int32_t b = intoRange(end, m_length);
    return substring(runningCore()->sharedStrings(), a < b ? a : b, a < b ? b : a);
}

String* String::_substr(int32_t start, int32_t len) {
    // Sums in 64 bits: the script side passes any int.
    const int32_t from = fromEitherEnd(start, m_length);
    const int32_t end = len == INT32_MAX ? m_length : fromEitherEnd(double(int64_t(from) + len), m_length);
    return substr(runningCore()->sharedStrings(), from, end > from ? end - from : 0);
}

}  // namespace Nerith

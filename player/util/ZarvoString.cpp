#include "player/util/ZarvoString.h"

#include <cstring>

#include "player/util/NumberText.h"
#include "memory/SystemMalloc.h"
#include "player/util/AsciiCase.h"
#include "player/util/DecimalPrefix.h"
#include "player/util/FloatHelpers.h"
#include "player/util/HexDigits.h"
#include "player/util/ImplementationLimit.h"
#include "player/util/PlayerCString.h"
#include "vm/strings/StringText.h"

using TXgc::systemFree;
using TXgc::systemMalloc;

namespace {

// The shared empty text: never written (its capacity of 1 leaves no room)
// and never freed.
char g_sharedEmpty[1] = {0};

constexpr int32_t kSmallCapacity = 1024;
constexpr int32_t kSmallGrowth = 257;

}  // namespace

ZarvoString::ZarvoString(const char* text) {
    assignBytes(text, -1);
}

ZarvoString::ZarvoString(int32_t capacity) {
    if (capacity > 0) {
        m_buffer = static_cast<char*>(systemMalloc(size_t(capacity)));
        m_buffer[0] = 0;
        m_capacity = capacity;
    }
}

ZarvoString::ZarvoString(const ZarvoString& other) {
    assignString(other);
}

ZarvoString::ZarvoString(Nerith::String* string) {
    assignVmString(string);
}

ZarvoString::~ZarvoString() {
    clear();
}

ZarvoString& ZarvoString::operator=(const ZarvoString& other) {
    assignString(other);
    return *this;
}

char* ZarvoString::assignBytes(const char* text, int32_t count) {
    size_t bytes = 0;
    if (text != nullptr && count != 0)
        bytes = count < 0 ? strlen(text) : strnlen(text, size_t(count));
    if (bytes == 0) {
        clear();
        m_buffer = g_sharedEmpty;
        m_capacity = 1;
        return m_buffer;
    }
    if (bytes >= size_t(INT32_MAX))
        abortImplementationLimit();
    if (int64_t(bytes) + 1 > m_capacity) {
        // The text may lie in the old buffer: copied before it is freed.
        char* buffer = static_cast<char*>(systemMalloc(bytes + 1));
        memcpy(buffer, text, bytes);
        clear();
        m_buffer = buffer;
        m_capacity = int32_t(bytes + 1);
    } else {
        memmove(m_buffer, text, bytes);
    }
    m_length = int32_t(bytes);
    m_buffer[bytes] = 0;
    return m_buffer;
}

char* ZarvoString::assign(const char* text) {
    return assignBytes(text, -1);
}

void ZarvoString::assignString(const ZarvoString& other) {
    if (&other == this)
        return;
    if (other.m_buffer == nullptr) {
        clear();
        return;
    }
    assignBytes(other.m_buffer, other.m_length);
}

void ZarvoString::assignVmString(Nerith::String* string) {
    const Nerith::UTF8Text text(string);
    assignBytes(text.c_str(), text.length());
}

void ZarvoString::clear() {
    if (m_buffer != g_sharedEmpty)
        systemFree(m_buffer);
    m_buffer = nullptr;
    m_length = 0;
    m_capacity = 0;
}

void ZarvoString::assignHex(const uint8_t* bytes, int32_t count) {
    clear();
    for (int32_t i = 0; i < count; i++) {
        appendChar("0123456789abcdef"[bytes[i] >> 4]);
        appendChar("0123456789abcdef"[bytes[i] & 0xF]);
    }
}

int ZarvoString::assignRegexEscaped(const char* bytes, int32_t count) {
    if (count == 0) {
        clear();
        return 1;
    }
    if (bytes == nullptr)
        return -1;
    clear();
    for (int32_t i = 0; i < count; i++) {
        const uint8_t byte = uint8_t(bytes[i]);
        if (byte < 32 || byte >= 127) {
            append("\\x");
            appendHexByte(byte);
            continue;
        }
        const bool plain = (byte >= '0' && byte <= '9') ||
                           (asciiToLower(byte) >= 'a' && asciiToLower(byte) <= 'z') || byte == '_';
        if (!plain)
            appendChar('\\');
        appendChar(char(byte));
    }
    return 1;
}

void ZarvoString::growTo(int64_t capacity) {
    if (capacity > INT32_MAX)
        abortImplementationLimit();
    char* buffer = static_cast<char*>(systemMalloc(size_t(capacity)));
    if (m_buffer != nullptr)
        memcpy(buffer, m_buffer, size_t(m_length) + 1);
    if (m_buffer != g_sharedEmpty)
        systemFree(m_buffer);
    m_buffer = buffer;
    m_capacity = int32_t(capacity);
}

char* ZarvoString::appendChar(char byte) {
    if (int64_t(m_length) + 1 >= m_capacity)
        growTo(m_capacity < kSmallCapacity ? int64_t(m_length) + kSmallGrowth
                                           : int64_t(m_length) + 1 + m_capacity / 2);
    m_buffer[m_length++] = byte;
    m_buffer[m_length] = 0;
    return m_buffer;
}

void ZarvoString::append(const char* text) {
    if (text != nullptr)
        appendBytes(text, INT32_MAX);
}

int32_t ZarvoString::appendBytes(const char* text, int32_t count) {
    if (text == nullptr || count <= 0)
        return m_length;
    return appendKnownBytes(text, int32_t(strnlen(text, size_t(count))));
}

int32_t ZarvoString::appendKnownBytes(const char* bytes, int32_t count) {
    if (count <= 0)
        return m_length;
    if (m_length + int64_t(count) + 1 >= m_capacity) {
        // The bytes may lie in the old buffer: their offset survives the move.
        const bool inside = m_buffer != nullptr && bytes >= m_buffer && bytes < m_buffer + m_length;
        const ptrdiff_t offset = inside ? bytes - m_buffer : 0;
        growTo(m_capacity < kSmallCapacity ? m_length + int64_t(count) + kSmallGrowth
                                           : m_length + int64_t(count) + m_capacity / 2 + 1);
        if (inside)
            bytes = m_buffer + offset;
    }
    memmove(m_buffer + m_length, bytes, size_t(count));
    m_length += count;
    m_buffer[m_length] = 0;
    return m_length;
}

void ZarvoString::growForAppend(int32_t count) {
    growTo(m_capacity < kSmallCapacity ? int64_t(m_length) + count + kSmallGrowth
                                       : int64_t(m_length) + count + m_capacity / 2 + 1);
}

void ZarvoString::appendInt(int32_t value, int radix) {
    if (radix < 2 || radix > 36)
        return;
    uint32_t magnitude = uint32_t(value);
    if (value < 0 && radix == 10) {
        appendChar('-');
        magnitude = 0u - magnitude;
    }
    char digits[132];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % uint32_t(radix)];
        magnitude /= uint32_t(radix);
    } while (magnitude != 0);
    while (count > 0)
        appendChar(digits[--count]);
}

void ZarvoString::appendIntPadded(int32_t value, int width) {
    ZarvoString digits;
    digits.appendInt(value, 10);
    for (int32_t i = digits.length(); i < width; i++)
        appendChar('0');
    appendBytes(digits.c_str(), digits.length());
}

void ZarvoString::appendCode3(const char* code) {
    appendBytes(code, 3);
}

void ZarvoString::appendHexByte(uint8_t byte) {
    appendChar(hexDigitUpper(byte >> 4));
    appendChar(hexDigitUpper(byte));
}

void ZarvoString::appendNumber(double value) {
    char* text = numberToCString(value);
    append(text);
    systemFree(text);
}

void ZarvoString::truncate(int32_t position) {
    if (uint32_t(position) < uint32_t(m_length)) {
        m_buffer[position] = 0;
        m_length = position;
    }
}

bool ZarvoString::equals(const ZarvoString& other) const {
    if (&other == this)
        return true;
    if (m_buffer != nullptr && other.m_buffer != nullptr)
        return strcmp(m_buffer, other.m_buffer) == 0;
    return m_buffer == nullptr && other.m_buffer == nullptr;
}

bool ZarvoString::equalsCString(const char* text) const {
    if (m_buffer == text)
        return true;
    return m_buffer != nullptr && text != nullptr && strcmp(m_buffer, text) == 0;
}

bool ZarvoString::lessThan(const ZarvoString& other) const {
    if (&other == this || other.m_buffer == nullptr)
        return false;
    if (m_buffer == nullptr)
        return true;
    return strcmp(m_buffer, other.m_buffer) < 0;
}

void ZarvoString::toLowerCase() {
    for (int32_t i = 0; i < m_length; i++)
        m_buffer[i] = char(asciiToLower(uint8_t(m_buffer[i])));
}

void ZarvoString::toUpperCase() {
    for (int32_t i = 0; i < m_length; i++)
        m_buffer[i] = char(asciiToUpper(uint8_t(m_buffer[i])));
}

ZarvoString ZarvoString::substring(int32_t first, int32_t last) const {
    ZarvoString result;
    if (last == -1)
        last = m_length - 1;
    if (first < 0 || first >= m_length || last >= m_length || last < first)
        return result;
    result.assignBytes(m_buffer + first, last - first + 1);
    return result;
}

double ZarvoString::charCodeAt(int32_t index) const {
    if (index < 0 || index >= m_length)
        return playerNaN();
    return double(int8_t(m_buffer[index]));
}

int32_t ZarvoString::toInt() const {
    return leadingDecimalValue(m_buffer);
}

#include "vm/strings/StringText.h"

#include <algorithm>
#include <cstring>

#include "memory/GCBase.h"
#include "vm/strings/Utf8.h"
#include "vm/strings/VmStringUnits.h"

namespace Nerith {

using TXgc::GCBase;

namespace {

// Shared by every empty copy; never written, never freed.
constexpr char kEmptyUtf8[1] = {0};
constexpr char16_t kEmptyUtf16[1] = {0};

// Length of the UTF-8 sequence that a lead byte starts.
int32_t sequenceLength(uint8_t lead) {
    if (lead < 0x80)
        return 1;
    const uint32_t low = lead & 0x3Fu;
    if (low < 32)
        return 2;
    if (low < 48)
        return 3;
    if (low < 56)
        return 4;
    return low < 60 ? 5 : 6;
}

// UTF-16 units of the character a sequence encodes: four bytes and more are
// a supplementary character, which UTF-16 writes as a pair.
int32_t unitsOfSequence(int32_t length) {
    return length >= 4 ? 2 : 1;
}

}  // namespace

bool UTF8Text::equals(String* string, const char* expected) {
    return std::strcmp(UTF8Text(string).c_str(), expected) == 0;
}

UTF8Text::UTF8Text(String* string) : m_text(kEmptyUtf8), m_length(0) {
    if (string == nullptr || string->length() == 0)
        return;
    GCBase* gc = GCBase::of(string);
    const int32_t length = string->length();
    if (!string->is8Bit()) {
        const int64_t needed = utf16ToUtf8(string->utf16Units(), size_t(length), nullptr, 0);
        if (needed < 0)
            return;
        if (needed >= INT32_MAX)
            units::abortTooLarge();
        char* text = static_cast<char*>(gc->alloc(size_t(needed) + 1, 0));
        const int64_t written = utf16ToUtf8(string->utf16Units(), size_t(length),
                                            reinterpret_cast<uint8_t*>(text), size_t(needed));
        text[std::max<int64_t>(written, 0)] = 0;
        m_text = text;
        m_length = int32_t(std::max<int64_t>(written, 0));
        return;
    }
    int64_t needed = length;
    if (!string->isSevenBit()) {
        const uint8_t* from = string->latin1Units();
        for (int32_t i = 0; i < length; i++)
            needed += from[i] >> 7;
        if (needed == length)
            string->noteSevenBit();
    }
    if (needed >= INT32_MAX)
        units::abortTooLarge();
    uint8_t* text = static_cast<uint8_t*>(gc->alloc(size_t(needed) + 1, 0));
    const uint8_t* from = string->latin1Units();
    size_t k = 0;
    for (int32_t i = 0; i < length; i++) {
        const uint8_t unit = from[i];
        if (unit < 0x80) {
            text[k++] = unit;
        } else {
            text[k++] = uint8_t(0xC0 | unit >> 6);
            text[k++] = uint8_t(0x80 | (unit & 0x3F));
        }
    }
    text[k] = 0;
    m_text = reinterpret_cast<const char*>(text);
    m_length = int32_t(needed);
}

UTF8Text::~UTF8Text() {
    if (m_text != kEmptyUtf8)
        GCBase::freeObject(const_cast<char*>(m_text));
}

UTF16Text::UTF16Text(const String* string) : m_units(kEmptyUtf16), m_length(0) {
    if (string == nullptr || string->length() == 0)
        return;
    const int32_t length = string->length();
    char16_t* units = static_cast<char16_t*>(GCBase::of(string)->alloc((size_t(length) + 1) * 2, 0));
    units::copy(units, String::kWidth16, string->rawUnits(), string->width(), size_t(length));
    units[length] = 0;
    m_units = units;
    m_length = length;
}

UTF16Text::~UTF16Text() {
    if (m_units != kEmptyUtf16)
        GCBase::freeObject(const_cast<char16_t*>(m_units));
}

UTF8IndexedText::UTF8IndexedText(String* string)
    : UTF8Text(string), m_singleBytes(string == nullptr || length() == string->length()) {}

int32_t UTF8IndexedText::toByteOffset(int32_t index) {
    if (index <= 0 || index >= length() || m_singleBytes)
        return index;
    int32_t current = 0;
    int32_t offset = 0;
    if (index >= m_lastIndex) {
        current = m_lastIndex;
        offset = m_lastOffset;
    }
    while (current < index && offset < length()) {
        const int32_t step = sequenceLength(bytes()[offset]);
        if (current + unitsOfSequence(step) > index)
            break;
        current += unitsOfSequence(step);
        offset = std::min(offset + step, length());
    }
    m_lastIndex = current;
    m_lastOffset = offset;
    return offset;
}

int32_t UTF8IndexedText::toUtf16Index(int32_t offset) {
    if (offset <= 0 || m_singleBytes)
        return offset;
    offset = std::min(offset, length());
    int32_t current = 0;
    int32_t position = 0;
    if (offset >= m_lastOffset) {
        current = m_lastIndex;
        position = m_lastOffset;
    }
    while (position < offset) {
        const int32_t step = sequenceLength(bytes()[position]);
        if (position + step > offset)
            break;
        current += unitsOfSequence(step);
        position += step;
    }
    m_lastIndex = current;
    m_lastOffset = position;
    return current;
}

}  // namespace Nerith

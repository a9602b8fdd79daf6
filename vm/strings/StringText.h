// Temporary copies of a string's text for native code that needs plain
// UTF-8 or UTF-16: NUL-terminated, in collected blocks that the copy object
// frees when it goes out of scope. They are stack objects only: the
// conservative stack scan is what keeps their blocks alive.
#pragma once

#include <cstdint>

namespace Nerith {

class String;

// UTF-8 of a string (lone surrogates as U+FFFD). An absent or empty string
// gives a shared empty text.
class UTF8Text {
public:
    explicit UTF8Text(String* string);
    ~UTF8Text();
    UTF8Text(const UTF8Text&) = delete;
    UTF8Text& operator=(const UTF8Text&) = delete;

    const char* c_str() const { return m_text; }
    // Whether the UTF-8 of `string` is `expected` (an absent string reads as "").
    static bool equals(String* string, const char* expected);
    const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_text); }
    // In bytes, without the terminating NUL.
    int32_t length() const { return m_length; }

private:
    const char* m_text;
    int32_t m_length;
};

// The string's units widened to 16 bits, with a terminating 0 unit.
class UTF16Text {
public:
    explicit UTF16Text(const String* string);
    ~UTF16Text();
    UTF16Text(const UTF16Text&) = delete;
    UTF16Text& operator=(const UTF16Text&) = delete;

    const char16_t* units() const { return m_units; }
    int32_t length() const { return m_length; }

private:
    const char16_t* m_units;
    int32_t m_length;
};

// A UTF8Text that also maps positions between the string's UTF-16 indexes
// and the copy's byte offsets (regular expressions match on the UTF-8). The
// last position mapped is remembered, so a left-to-right sequence of lookups
// walks the text once. A character of four bytes counts as two UTF-16 units
// (a surrogate pair); a position inside one maps to the character's start.
class UTF8IndexedText : public UTF8Text {
public:
    explicit UTF8IndexedText(String* string);

    // The byte offset of UTF-16 index i; i itself when i <= 0 or i >= length().
    int32_t toByteOffset(int32_t index);
    // The UTF-16 index of a byte offset; offsets beyond the text count as its end.
    int32_t toUtf16Index(int32_t offset);

private:
    int32_t m_lastIndex = 0;
    int32_t m_lastOffset = 0;
    // Every character is one byte: indexes and offsets coincide.
    bool m_singleBytes;
};

}  // namespace Nerith

// ZarvoString: the player's own growable, NUL-terminated 8-bit string. Its
// bytes are UTF-8 by convention (the system code page where legacy content
// asks for it); URLs, paths, header lines, configuration values and messages
// live in it. A value type: copying copies the bytes. Not thread-aware: a
// string belongs to whoever holds it.
//
// Three states: cleared (no buffer; c_str() is null), the shared empty text
// (after assigning ""; capacity 1, so the next write allocates), and text in
// a buffer of its own from systemMalloc.
#pragma once

#include <cstdarg>
#include <cstdint>

namespace Nerith {
class String;
}

class ZarvoString {
public:
    ZarvoString() = default;
    // Empty, then assignBytes of the whole text.
    explicit ZarvoString(const char* text);
    // Reserves `capacity` bytes (a NUL in the first) when it is not 0.
    explicit ZarvoString(int32_t capacity);
    ZarvoString(const ZarvoString& other);
    explicit ZarvoString(Nerith::String* string);
    ~ZarvoString();
    ZarvoString& operator=(const ZarvoString& other);

    // ---- Reading ----
    // The text, or null for a cleared string.
    const char* c_str() const { return m_buffer; }
    // The text, "" for a cleared string.
    const char* text() const { return m_buffer != nullptr ? m_buffer : ""; }
    char* buffer() { return m_buffer; }
    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }

    // ---- Assigning and clearing ----
    // The bytes before the first NUL, at most `count` of them (a negative
    // count means the whole text). No bytes gives the shared empty text. The
    // buffer is reused when large enough; it never shrinks. Returns it.
    char* assignBytes(const char* text, int32_t count);
    char* assign(const char* text);
    // Nothing for this string itself; a cleared source clears.
    void assignString(const ZarvoString& other);
    // The UTF-8 text of a VM string; null or empty gives "".
    void assignVmString(Nerith::String* string);
    // Frees the buffer (never the shared empty text); null, 0, 0.
    void clear();
    // Each byte as two lower-case hexadecimal digits.
    void assignHex(const uint8_t* bytes, int32_t count);
    // The bytes with everything a regular expression would read as syntax
    // escaped: controls and bytes of 127 and above as "\xHH", letters, digits
    // and "_" as they are, everything else after a backslash. A count of 0
    // clears and succeeds (1); a null text gives -1.
    int assignRegexEscaped(const char* bytes, int32_t count);

    // ---- Appending ----
    // Growth below a capacity of 1024 adds 257 bytes, above it half the
    // capacity. Each returns the buffer or the new length.
    char* appendChar(char byte);
    void append(const char* text);
    // The bytes before the first NUL, at most count; null appends nothing.
    int32_t appendBytes(const char* text, int32_t count);
    // Exactly `count` bytes, which the caller knows hold no NUL.
    int32_t appendKnownBytes(const char* bytes, int32_t count);
    // Room for `count` (at least 1) more bytes after the text, where the
    // caller writes bytes that hold no NUL; the length is unchanged until
    // commitAppend tells how many were written.
    // (Inline: decoders call them for every few bytes they write.)
    char* reserveAppend(int32_t count) {
        if (int64_t(m_length) + count + 1 > m_capacity)
            growForAppend(count);
        return m_buffer + m_length;
    }
    void commitAppend(int32_t count) {
        m_length += count;
        m_buffer[m_length] = 0;
    }
    // Radix 2..36 (others append nothing), lower-case digits. A negative
    // value has a "-" in radix 10 and is read as unsigned in every other.
    void appendInt(int32_t value, int radix);
    // Decimal, after as many "0" as the text falls short of `width` (a minus
    // sign counts).
    void appendIntPadded(int32_t value, int width);
    // The three bytes of a three-letter code record.
    void appendCode3(const char* code);
    // Two upper-case hexadecimal digits.
    void appendHexByte(uint8_t byte);
    // The legacy text of a number (15 significant digits).
    void appendNumber(double value);
    // Percent-encodes the text for URLs and variables: letters and digits
    // stay, a space may become "+", every other byte "%HH". For SWF version
    // 6 and later with `systemCodePage` set, the UTF-8 text is first
    // converted to the system code page.
    void appendURLEncoded(const char* text, int swfVersion, bool spaceAsPlus, bool systemCodePage);

    // The player's own formatter: %% %d %x %p %c %b %s %f %2 %3, no widths or
    // flags; any other conversion appends nothing and takes no argument.
    // format clears the string first.
    void format(const char* format, ...);
    void appendFormat(const char* format, ...);
    void appendFormatV(const char* format, va_list arguments);

    // ---- Queries and edits ----
    // Cuts at `position` when it is below the length (negative never cuts).
    void truncate(int32_t position);
    // Byte equality; two cleared strings are equal, a cleared one equals no
    // text.
    bool equals(const ZarvoString& other) const;
    bool equalsCString(const char* text) const;
    // The key order of maps keyed by ZarvoString (strcmp order). A cleared
    // string sorts before every text.
    bool lessThan(const ZarvoString& other) const;
    // In place; only ASCII letters change.
    void toLowerCase();
    void toUpperCase();
    // The bytes from first to last inclusive (last -1: the final byte); a
    // cleared string for a range outside the text.
    ZarvoString substring(int32_t first, int32_t last) const;
    // The byte as a signed char (bytes 128..255 give -128..-1); NaN outside
    // the text.
    double charCodeAt(int32_t index) const;
    // An optional "-" and the leading decimal digits; no digits gives 0.
    int32_t toInt() const;
    // A new percent-encoded C string of the whole text (from systemMalloc):
    // every byte of a multi-byte UTF-8 sequence is encoded; single bytes stay
    // unless `strict`, which keeps only "-", ".", digits and letters. Null
    // for an empty string.
    char* urlEncodeCopy(bool strict) const;

private:
    // Moves the text (and its NUL) into a new buffer of `capacity` bytes.
    void growTo(int64_t capacity);
    // growTo for reserveAppend's `count` more bytes, by the growth rule.
    void growForAppend(int32_t count);

    char* m_buffer = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
};

// TextWriter: the VM's formatted text output. Error messages, verbose and
// debugging traces and the printed forms of values go through one, in fixed
// textual forms, to whatever output it is bound to.
//
// A writer forwards to one of two outputs: its sink when it has one (the
// core's console binds the player's trace output this way), else its
// fallback (a buffer that the writer's owner collects text in), else
// nowhere. Text is 8-bit; characters above 127 leave as UTF-8.
//
// Not here yet: the printed forms of script objects, method descriptions,
// types and the other printable VM structures. They arrive with those
// types; writeValue fails loudly for an object value until then.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace Nerith {

class Multiname;
class Namespace;
class NamespaceSet;
class String;

// Where a writer's text goes. Implementations must accept any bytes,
// including bytes above 127 and empty texts.
class TextOutput {
public:
    virtual ~TextOutput() = default;
    // A NUL-terminated text.
    virtual void writeCString(const char* text) = 0;
    virtual void writeBytes(const char* bytes, size_t length) = 0;
};

class TextWriter {
public:
    // Writes nowhere until a sink is set.
    TextWriter() = default;
    explicit TextWriter(TextOutput* fallback) : m_fallback(fallback) {}

    // Binds the sink and forgets the fallback. A writer inside a collected
    // object may be bound to a collected sink: the store then takes the
    // collector's write barrier, so an incremental mark does not miss it.
    void setSink(TextOutput* sink);
    // For the tracer of a collected owner whose sink is collected.
    TextOutput* sink() const { return m_sink; }

    // ---- Raw text ----
    void writeCString(const char* text);
    void writeBytes(const char* bytes, size_t length);
    // Nothing for 0, one byte below 128, else its UTF-8 bytes.
    void writeCodePoint(uint32_t codePoint);
    // One 8-bit character as it is; nothing for 0.
    void writeChar(char c);
    // Each unit as a code point: a surrogate pair becomes two three-byte
    // sequences.
    void writeUTF16(const char16_t* units, size_t count);

    // ---- Numbers ----
    void writeInt(int32_t value);
    void writeUint(uint32_t value);
    void writeInt64(int64_t value);
    void writeUint64(uint64_t value);
    // ECMAScript ToString with at most 15 significant digits for numbers of
    // 10^21 and above.
    void writeDouble(double value);
    // Lower-case, without leading zeros.
    void writeHex(uint64_t value);
    // Upper-case, fixed width: 8 digits, the low 16 bits as 4 digits, the
    // low 8 bits as 2 digits, and one digit for 0..15.
    void writeHexWord(uint32_t value);
    void writeHexHalfword(uint32_t value);
    void writeHexByte(uint32_t value);
    void writeHexDigit(uint32_t value);

    // ---- VM values ----
    // Its text, or "(null)" for none.
    void writeString(const String* string);
    // The debugging form of a tagged value: null, "text" in double quotes,
    // a namespace's URI, undefined, true or false, or the number.
    void writeValue(TaggedValue value);
    // The printed forms of names (Namespace.h, NamespaceSet.h, Multiname.h),
    // each "null" for none.
    void writeNamespace(const Namespace* ns);
    void writeNamespaceSet(const NamespaceSet* set);
    // The full form.
    void writeMultiname(const Multiname* name);
    // Copies the template, replacing %1, %2 and %3 by the strings given (an
    // absent one by nothing); a '%' before any other character is dropped
    // with that character.
    void writeFormatted(const char* format, const String* first = nullptr, const String* second = nullptr,
                        const String* third = nullptr);

private:
    void writeDecimal(int32_t value, bool unsignedMode);

    TextOutput* m_sink = nullptr;
    TextOutput* m_fallback = nullptr;
};

}  // namespace Nerith

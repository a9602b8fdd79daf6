// JSONParser: JSON.parse's reading step. One parser reads one text and
// builds the script values it describes as it goes (plain Objects, Arrays,
// strings, Numbers, booleans and null), with one unit of lookahead and no
// intermediate tree. Every departure from the grammar raises SyntaxError
// 1132; nesting deep enough to exhaust the native stack raises the VM's
// stack-overflow error.
//
// The parser reads the string's own units (8 or 16 bits wide) rather than a
// UTF-8 copy: string values without escapes are substrings sharing the
// argument's storage, whatever characters they hold (a short one that
// recurs is one string for all its places), and unpaired surrogates, inside
// strings and in \u escapes alike, stay as they are.
#pragma once

#include <cstdint>

#include "vm/strings/TextView.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class ScriptInstance;
class String;
class Toplevel;

class JSONParser {
public:
    JSONParser(Toplevel* toplevel, String* text);
    JSONParser(const JSONParser&) = delete;
    JSONParser& operator=(const JSONParser&) = delete;

    // The value of the whole text.
    TaggedValue parse();

private:
    // The scanning is compiled once for each width of the text's units, so
    // that every unit is read straight from its array.
    template <class Unit>
    TaggedValue parseUnits();
    template <class Unit>
    const Unit* units() const;
    // Tokens: 0 the end, '"' a string, '0' a number, 'f' 'n' 't' the three
    // keywords, or one of { } [ ] , :
    template <class Unit>
    void nextToken();
    // `isKey`: the string names a member, and is interned.
    template <class Unit>
    void scanString(bool isKey);
    template <class Unit>
    void scanNumber();
    // One value starting at the current token; the token after it is read.
    template <class Unit>
    TaggedValue parseValue();
    template <class Unit>
    TaggedValue parseArray();
    template <class Unit>
    TaggedValue parseObject();
    // Skips the keyword's remaining letters, or fails.
    template <class Unit>
    void expectKeyword(const char* rest);
    // Skips the colon after a member's name (and the white space around
    // it) without the general token step, or fails.
    template <class Unit>
    void skipColon();
    template <class Unit>
    void scanDigits();
    template <class Unit>
    TaggedValue numberValue();
    // Stores one member of an object.
    void storeMember(ScriptInstance* object, String* key, TaggedValue value);
    // The interned name of 8-bit text: the names met so far are kept by a
    // hash of their bytes, since the records of a document repeat their
    // names, and a name met again costs one comparison instead of a probe
    // of the intern table. The parser lives on the machine stack, where
    // the collector sees the names it keeps.
    String* internName(const uint8_t* bytes, int32_t length);
    // The string value of a short run of 8-bit text without escapes: the
    // values a document repeats (tags, kinds, states) are kept the same
    // way, so that one string serves every place the text recurs.
    String* shortValue(uint32_t start, uint32_t end);
    [[noreturn]] void fail();
    void checkStack();

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    String* const m_text;
    const TextView m_units;
    const uint32_t m_end;
    uint32_t m_pos = 0;
    char m_token = 0;
    // The string token's value; the number token's place in the text.
    String* m_tokenString = nullptr;
    uint32_t m_numberStart = 0;
    uint32_t m_numberEnd = 0;
    // The next token read is a member's name.
    bool m_keyNext = false;
    // A kept string with a copy of its first units, so that a short text
    // is compared without reading the string. (A pointer to the units would
    // be one more word for the collector to place on every stack scan.)
    struct KeptText {
        static constexpr int32_t kCopied = 16;
        String* string = nullptr;
        int32_t length = 0;
        uint8_t copy[kCopied] = {};
        bool holds(const uint8_t* bytes, int32_t count) const;
        void keep(String* kept, const uint8_t* bytes, int32_t count);
    };
    static constexpr uint32_t kNameCacheSize = 64;
    KeptText m_names[kNameCacheSize];
    // Values up to this length are kept.
    static constexpr uint32_t kShortValueLength = 16;
    static constexpr uint32_t kValueCacheSize = 64;
    KeptText m_values[kValueCacheSize];
};

}  // namespace Nerith

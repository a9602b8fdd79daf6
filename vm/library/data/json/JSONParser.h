// JSONParser: JSON.parse's reading step. One parser reads one text and
// builds the script values it describes as it goes (plain Objects, Arrays,
// strings, Numbers, booleans and null), with one unit of lookahead and no
// intermediate tree. Every departure from the grammar raises SyntaxError
// 1132; nesting deep enough to exhaust the native stack raises the VM's
// stack-overflow error.
//
// The parser reads the string's own units (8 or 16 bits wide) rather than a
// UTF-8 copy: string values without escapes are substrings sharing the
// argument's storage, whatever characters they hold, and unpaired
// surrogates, inside strings and in \u escapes alike, stay as they are.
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
    // Tokens: 0 the end, '"' a string, '0' a number, 'f' 'n' 't' the three
    // keywords, or one of { } [ ] , :
    void nextToken();
    // `isKey`: the string names a member, and is interned.
    void scanString(bool isKey);
    void scanNumber();
    // One value starting at the current token; the token after it is read.
    TaggedValue parseValue();
    TaggedValue parseArray();
    TaggedValue parseObject();
    // Stores one member of an object.
    void storeMember(ScriptInstance* object, String* key, TaggedValue value);
    // The interned name of 8-bit text: the names met so far are kept by a
    // hash of their bytes, since the records of a document repeat their
    // names, and a name met again costs one comparison instead of a probe
    // of the intern table. The parser lives on the machine stack, where
    // the collector sees the names it keeps.
    String* internName(const char* bytes, int32_t length);
    TaggedValue numberValue();
    // Skips the keyword's remaining letters, or fails.
    void expectKeyword(const char* rest);
    uint32_t scanDigits();
    [[noreturn]] void fail();
    void checkStack();

    Toplevel* const m_toplevel;
    AvmCore* const m_core;
    String* const m_text;
    const TextView m_units;
    uint32_t m_pos = 0;
    char m_token = 0;
    // The string token's value; the number token's place in the text.
    String* m_tokenString = nullptr;
    uint32_t m_numberStart = 0;
    uint32_t m_numberEnd = 0;
    // The next token read is a member's name.
    bool m_keyNext = false;
    static constexpr uint32_t kNameCacheSize = 64;
    String* m_names[kNameCacheSize] = {};
};

}  // namespace Nerith

// The scanning that the player's lenient tokenizers share, over
// 8-bit text (XMLTokenizer) or UTF-16 text (XMLTokenizer16): the grammar,
// the version rules and the status codes are one. A tokenizer derives from
// Scanner<Char, itself> and says only what a token keeps of what was read:
//
//   int readText(Token&)                     the text at the cursor
//   int takeToken(Token&, TokenKinds::Kind, begin, end, next)
//                                            a declaration or CDATA section
//   int startElement(Token&, name, end)      an element tag's name
//   int addAttribute(Token&, name, nameEnd, value, valueEnd)
//                                            one attribute, the cursor past it
//
// each answering a Status. "Blank" always means exactly tab, line feed,
// carriage return and space.
#pragma once

#include <cstdint>
#include <cstring>

#include "legacy/NumberParsing.h"
#include "player/util/PlayerCString.h"

namespace xmlscan {

// The statuses of both tokenizers (a tokenizer's `kNoError` and the rest
// come from here).
struct Statuses {
    enum Status : int {
        kNoError = 0,
        kEndOfDocument = -1,
        kUnterminatedCdata = -2,
        kUnterminatedXmlDeclaration = -3,
        kUnterminatedDoctypeDeclaration = -4,
        kUnterminatedComment = -5,
        kMalformedElement = -6,
        kOutOfMemory = -7,
        kUnterminatedAttributeValue = -8,
    };
};

// The kinds of both token classes.
struct TokenKinds {
    enum Kind : int32_t {
        kNone = 0,
        kElement = 1,  // a start or end tag; an end tag's name begins with "/"
        kText = 3,
        kXmlDeclaration = 4,
        kDoctype = 5,
        kCdata = 6,
    };
};

template <class Char>
bool isBlank(Char c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

template <class Char>
const Char* skipBlanks(const Char* p) {
    while (isBlank(*p))
        p++;
    return p;
}

inline const char* skipPrefix(const char* p, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return std::strncmp(p, prefix, length) == 0 ? p + length : nullptr;
}
inline const char16_t* skipPrefix(const char16_t* p, const char* prefix) {
    return playerSkipPrefix16(p, prefix);
}
inline const char* skipPrefixNoCase(const char* p, const char* prefix) {
    return playerSkipPrefixNoCase(p, prefix);
}
inline const char16_t* skipPrefixNoCase(const char16_t* p, const char* prefix) {
    return playerSkipPrefixNoCase16(p, prefix);
}

// The first occurrence of the ASCII `pattern` at or after p, or null at the
// end of the text.
template <class Char>
const Char* findText(const Char* p, const char* pattern) {
    const Char first = Char(uint8_t(pattern[0]));
    for (; *p != 0; p++) {
        if (*p == first && skipPrefix(p, pattern) != nullptr)
            return p;
    }
    return nullptr;
}

inline bool parseRadix(const char* text, int32_t* value, int radix) {
    return parseIntRadix(text, value, radix, false) != 0;
}
inline bool parseRadix(const char16_t* text, int32_t* value, int radix) {
    return parseIntRadixUtf16(text, value, radix, false) != 0;
}

// The value of a character reference whose name (after "&") runs to
// `semicolon`: decimal after "#", else hexadecimal after a lower-case "#x".
// The lenient readers stop at the ";" or any other non-digit.
template <class Char>
bool readReference(const Char* name, const Char* semicolon, int32_t* value) {
    if (name[0] != '#')
        return false;
    if (parseRadix(name + 1, value, 10))
        return true;
    return semicolon - name >= 3 && name[1] == 'x' && parseRadix(name + 2, value, 16);
}

// The bytes a reference's value stands for in a code page: one byte, or the
// high byte then the low one; a zero low byte ends the sequence. Returns
// the count; bytes[count] is 0.
inline int referenceBytes(int32_t value, char bytes[3]) {
    int count = 0;
    if (value >= 256)
        bytes[count++] = char(value >> 8);
    if ((value & 0xFF) != 0)
        bytes[count++] = char(value);
    bytes[count] = 0;
    return count;
}

// Decodes the entities of [text, end) in place and returns the new end:
// `lookup(name, length, &unit)` knows the named ones, `encode(value, out)`
// writes a character reference's units (never more than the reference's
// own text holds) and returns their count. Anything else stays as written.
template <class Char, class Lookup, class Encode>
Char* decodeEntities(Char* text, const Char* end, Lookup lookup, Encode encode) {
    Char* out = text;
    const Char* in = text;
    while (in != end) {
        const Char* semicolon = nullptr;
        if (*in == '&') {
            for (const Char* p = in + 1; p != end; p++) {
                if (*p == ';') {
                    semicolon = p;
                    break;
                }
            }
        }
        if (semicolon == nullptr) {
            *out++ = *in++;
            continue;
        }
        const Char* name = in + 1;
        Char unit;
        int32_t value;
        if (lookup(name, int32_t(semicolon - name), &unit)) {
            *out++ = unit;
        } else if (readReference(name, semicolon, &value)) {
            Char units[8];
            const int count = encode(value, units);
            std::memcpy(out, units, size_t(count) * sizeof(Char));
            out += count;
        } else {
            // Not an entity: the "&" stays and reading goes on after it.
            *out++ = *in++;
            continue;
        }
        in = semicolon + 1;
    }
    return out;
}

template <class Char, class Tokenizer>
class Scanner : public Statuses {
protected:
    // Starts reading `text`; the code page flag is kept for version 6 and
    // later only.
    void startInput(const Char* text, int version, bool useCodepage, bool ignoreWhite) {
        m_cursor = text;
        m_version = version;
        m_ignoreWhite = ignoreWhite;
        if (version >= 6)
            m_useCodepage = useCodepage;
    }

    // Reads the next token into the cleared `token` (a Status); comments
    // are skipped.
    template <class Token>
    int scanToken(Token& token) {
        for (;;) {
            if (m_cursor == nullptr || *m_cursor == 0)
                return kEndOfDocument;
            if (m_ignoreWhite) {
                // Blanks before a tag or the end are dropped; blanks before
                // other characters belong to their text.
                const Char* run = skipBlanks(m_cursor);
                if (*run == 0 || *run == '<')
                    m_cursor = run;
                // Older content reads a blank run at the very end as one
                // empty text.
                if (m_version >= 6 && *m_cursor == 0)
                    return kEndOfDocument;
            }
            if (*m_cursor != '<')
                return self().readText(token);
            // Declarations, sections and comments all begin "<?" or "<!".
            if (m_cursor[1] != '?' && m_cursor[1] != '!')
                return readElement(token);
            if (skipPrefixNoCase(m_cursor, "<?xml"))
                return readXmlDeclaration(token);
            if (skipPrefixNoCase(m_cursor, "<!DOCTYPE"))
                return readDoctype(token);
            if (skipPrefixNoCase(m_cursor, "<![CDATA["))
                return readCdata(token);
            if (!skipPrefix(m_cursor, "<!--"))
                return readElement(token);
            if (const int status = skipComment(); status != kNoError)
                return status;
        }
    }

    const Char* m_cursor = nullptr;
    int m_version = 0;
    bool m_ignoreWhite = false;
    bool m_useCodepage = false;

private:
    Tokenizer& self() { return static_cast<Tokenizer&>(*this); }

    template <class Token>
    int readXmlDeclaration(Token& token) {
        const Char* p = m_cursor + 5;
        while (!(p[0] == '?' && p[1] == '>')) {
            if (*p == 0)
                return kUnterminatedXmlDeclaration;
            const Char* after = m_version >= 6 ? skipPrefixNoCase(p, "encoding=") : nullptr;
            if (after == nullptr) {
                p++;
                continue;
            }
            // The name of the encoding is passed over with its opening quote;
            // it changes nothing in how the text is read.
            p = *after != 0 ? after + 1 : after;
            if (const Char* name = skipPrefixNoCase(p, "ISO-8859-1"))
                p = name;
            else if (const Char* name = skipPrefixNoCase(p, "Shift-JIS"))
                p = name;
        }
        return self().takeToken(token, TokenKinds::kXmlDeclaration, m_cursor, p + 2, p + 2);
    }

    template <class Token>
    int readDoctype(Token& token) {
        const Char* p = m_cursor + 9;
        // Bracketed declarations of an internal subset nest inside it.
        for (int64_t depth = 0;; p++) {
            if (*p == 0)
                return kUnterminatedDoctypeDeclaration;
            if (*p == '<') {
                depth++;
            } else if (*p == '>') {
                if (depth == 0)
                    break;
                depth--;
            }
        }
        return self().takeToken(token, TokenKinds::kDoctype, m_cursor, p + 1, p + 1);
    }

    template <class Token>
    int readCdata(Token& token) {
        const Char* content = m_cursor + 9;
        const Char* end = findText(content, "]]>");
        if (end == nullptr)
            return kUnterminatedCdata;
        return self().takeToken(token, TokenKinds::kCdata, content, end, end + 3);
    }

    int skipComment() {
        const Char* end = findText(m_cursor + 4, "-->");
        if (end == nullptr)
            return kUnterminatedComment;
        m_cursor = end + 3;
        return kNoError;
    }

    template <class Token>
    int readElement(Token& token) {
        // The name of an end tag keeps its "/"; other punctuation after "<"
        // simply becomes part of a name.
        const Char* name = m_cursor + 1;
        const Char* p = name;
        for (; !isBlank(*p) && *p != '>' && !(p[0] == '/' && p[1] == '>'); p++) {
            if (*p == 0)
                return kMalformedElement;
        }
        if (p == name)
            return kMalformedElement;
        if (const int status = self().startElement(token, name, p); status != kNoError)
            return status;
        m_cursor = p;
        for (;;) {
            m_cursor = skipBlanks(m_cursor);
            if (*m_cursor == 0)
                return kMalformedElement;
            if (*m_cursor == '>') {
                m_cursor++;
                return kNoError;
            }
            if (m_cursor[0] == '/' && m_cursor[1] == '>') {
                token.m_empty = 1;
                m_cursor += 2;
                return kNoError;
            }
            if (const int status = readAttribute(token); status != kNoError)
                return status;
        }
    }

    template <class Token>
    int readAttribute(Token& token) {
        const Char* name = m_cursor;
        const Char* p = name;
        while (*p != 0 && !isBlank(*p) && *p != '=' && *p != '>')
            p++;
        if (*p == 0 || p == name)
            return kMalformedElement;
        const Char* nameEnd = p;
        // Only blanks may stand between the name and "=": an attribute
        // without a quoted value is malformed.
        p = skipBlanks(p);
        if (*p != '=')
            return kMalformedElement;
        p = skipBlanks(p + 1);
        const Char quote = *p;
        if (quote != '"' && quote != '\'')
            return kMalformedElement;
        const Char* value = ++p;
        for (; *p != quote; p++) {
            if (*p == 0 || *p == '<' || (m_version < 7 && (*p == 10 || *p == 13)))
                return kUnterminatedAttributeValue;
        }
        m_cursor = p + 1;
        return self().addAttribute(token, name, nameEnd, value, p);
    }
};

}  // namespace xmlscan

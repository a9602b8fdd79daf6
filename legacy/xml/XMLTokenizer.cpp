#include "legacy/xml/XMLTokenizer.h"

#include <cstring>

#include "legacy/NumberParsing.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"

const char XMLTokenizer::kPlayerEntities[] = "&amp\0\"quot\0'apos\0<lt\0>gt\0\xA0nbsp\0";

namespace {

bool isBlank(char c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

const char* skipBlanks(const char* p) {
    while (isBlank(*p))
        p++;
    return p;
}

// A NUL-terminated copy of [begin, end), null when memory runs out.
char* copyRange(const char* begin, const char* end) {
    const size_t length = size_t(end - begin);
    char* copy = static_cast<char*>(TXgc::systemMalloc(length + 1, TXgc::kSystemMallocCanFail));
    if (copy != nullptr) {
        std::memcpy(copy, begin, length);
        copy[length] = 0;
    }
    return copy;
}

// Every blank run becomes one space, in place.
void condenseBlanks(char* text) {
    char* out = text;
    for (const char* in = text; *in != 0;) {
        if (isBlank(*in)) {
            *out++ = ' ';
            in = skipBlanks(in);
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

// The character byte of the table entry named by `length` bytes of `name`
// (ASCII case ignored).
bool lookupEntity(const char* entities, const char* name, size_t length, char* byte) {
    for (const char* entry = entities; *entry != 0;) {
        const char* entryName = entry + 1;
        const size_t entryLength = std::strlen(entryName);
        if (entryLength == length && playerStrNCmpNoCase(entryName, name, int32_t(length)) == 0) {
            *byte = entry[0];
            return true;
        }
        entry = entryName + entryLength + 1;
    }
    return false;
}

// The value of a character reference whose name (after "&") runs to
// `semicolon`: decimal after "#", else hexadecimal after a lower-case
// "#x". The lenient readers stop at the ";" or any other non-digit.
bool readReference(const char* name, const char* semicolon, int32_t* value) {
    if (name[0] != '#')
        return false;
    if (parseIntRadix(name + 1, value, 10, false))
        return true;
    return semicolon - name >= 3 && name[1] == 'x' && parseIntRadix(name + 2, value, 16, false);
}

}  // namespace

XMLTokenizer::~XMLTokenizer() {
    TXgc::systemFree(m_text);
}

void XMLTokenizer::setInput(char* text, int version, bool useCodepage, bool copy, bool ignoreWhite) {
    TXgc::systemFree(m_text);
    m_text = copy ? playerStrDup(text) : text;
    m_cursor = m_text;
    m_version = version;
    m_ignoreWhite = ignoreWhite;
    if (version >= 6)
        m_useCodepage = useCodepage;
}

int XMLTokenizer::nextToken(XMLToken& token, const char* entities) {
    token.clear();
    for (;;) {
        if (m_cursor == nullptr || *m_cursor == 0)
            return kEndOfDocument;
        if (m_ignoreWhite) {
            // Blanks before a tag or the end are dropped; blanks before other
            // characters belong to their text.
            const char* run = skipBlanks(m_cursor);
            if (*run == 0 || *run == '<')
                m_cursor = run;
            // Older content reads a blank run at the very end as one empty
            // text.
            if (m_version >= 6 && *m_cursor == 0)
                return kEndOfDocument;
        }
        if (*m_cursor != '<')
            return readText(token, entities);
        if (playerSkipPrefixNoCase(m_cursor, "<?xml"))
            return readXmlDeclaration(token);
        if (playerSkipPrefixNoCase(m_cursor, "<!DOCTYPE"))
            return readDoctype(token);
        if (playerSkipPrefixNoCase(m_cursor, "<![CDATA["))
            return readCdata(token);
        if (std::strncmp(m_cursor, "<!--", 4) != 0)
            return readElement(token, entities);
        if (const int status = skipComment(); status != kNoError)
            return status;
    }
}

int XMLTokenizer::readText(XMLToken& token, const char* entities) {
    const char* end = std::strchr(m_cursor, '<');
    if (end == nullptr)
        end = m_cursor + std::strlen(m_cursor);
    if (!token.setText(m_cursor, end))
        return kOutOfMemory;
    if (m_condenseWhite)
        condenseBlanks(token.textBuffer());
    decodeEntities(token.textBuffer(), entities);
    token.m_kind = XMLToken::kText;
    m_cursor = end;
    return kNoError;
}

int XMLTokenizer::readXmlDeclaration(XMLToken& token) {
    const char* p = m_cursor + 5;
    while (!(p[0] == '?' && p[1] == '>')) {
        if (*p == 0)
            return kUnterminatedXmlDeclaration;
        const char* after = m_version >= 6 ? playerSkipPrefixNoCase(p, "encoding=") : nullptr;
        if (after == nullptr) {
            p++;
            continue;
        }
        // The name of the encoding is passed over with its opening quote; it
        // changes nothing in how the text is read.
        p = *after != 0 ? after + 1 : after;
        if (const char* name = playerSkipPrefixNoCase(p, "ISO-8859-1"))
            p = name;
        else if (const char* name = playerSkipPrefixNoCase(p, "Shift-JIS"))
            p = name;
    }
    return takeToken(token, XMLToken::kXmlDeclaration, m_cursor, p + 2, p + 2);
}

int XMLTokenizer::readDoctype(XMLToken& token) {
    const char* p = m_cursor + 9;
    // Bracketed declarations of an internal subset nest inside it.
    for (int depth = 0;; p++) {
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
    return takeToken(token, XMLToken::kDoctype, m_cursor, p + 1, p + 1);
}

int XMLTokenizer::readCdata(XMLToken& token) {
    const char* content = m_cursor + 9;
    const char* end = std::strstr(content, "]]>");
    if (end == nullptr)
        return kUnterminatedCdata;
    return takeToken(token, XMLToken::kCdata, content, end, end + 3);
}

int XMLTokenizer::takeToken(XMLToken& token, XMLToken::Kind kind, const char* begin, const char* end,
                            const char* next) {
    if (!token.setText(begin, end))
        return kOutOfMemory;
    token.m_kind = kind;
    m_cursor = next;
    return kNoError;
}

int XMLTokenizer::skipComment() {
    const char* end = std::strstr(m_cursor + 4, "-->");
    if (end == nullptr)
        return kUnterminatedComment;
    m_cursor = end + 3;
    return kNoError;
}

int XMLTokenizer::readElement(XMLToken& token, const char* entities) {
    // The name of an end tag keeps its "/"; other punctuation after "<"
    // simply becomes part of a name.
    const char* name = m_cursor + 1;
    const char* p = name;
    for (; !isBlank(*p) && *p != '>' && !(p[0] == '/' && p[1] == '>'); p++) {
        if (*p == 0)
            return kMalformedElement;
    }
    if (p == name)
        return kMalformedElement;
    if (!token.setText(name, p))
        return kOutOfMemory;
    decodeEntities(token.textBuffer(), entities);
    token.m_kind = XMLToken::kElement;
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
        if (const int status = readAttribute(token, entities); status != kNoError)
            return status;
    }
}

int XMLTokenizer::readAttribute(XMLToken& token, const char* entities) {
    const char* name = m_cursor;
    const char* p = name;
    while (*p != 0 && !isBlank(*p) && *p != '=' && *p != '>')
        p++;
    if (*p == 0 || p == name)
        return kMalformedElement;
    const char* nameEnd = p;
    // Only blanks may stand between the name and "=": an attribute without
    // a quoted value is malformed.
    p = skipBlanks(p);
    if (*p != '=')
        return kMalformedElement;
    p = skipBlanks(p + 1);
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return kMalformedElement;
    const char* value = ++p;
    for (; *p != quote; p++) {
        if (*p == 0 || *p == '<' || (m_version < 7 && (*p == 10 || *p == 13)))
            return kUnterminatedAttributeValue;
    }
    char* nameCopy = copyRange(name, nameEnd);
    if (nameCopy == nullptr)
        return kOutOfMemory;
    char* valueCopy = copyRange(value, p);
    auto* attribute = static_cast<XMLTokenAttribute*>(
        TXgc::systemMalloc(sizeof(XMLTokenAttribute), TXgc::kSystemMallocCanFail));
    if (valueCopy == nullptr || attribute == nullptr) {
        // An attribute whose value cannot be kept is dropped; reading goes on.
        TXgc::systemFree(nameCopy);
        TXgc::systemFree(valueCopy);
        TXgc::systemFree(attribute);
    } else {
        decodeEntities(nameCopy, entities);
        decodeEntities(valueCopy, entities);
        *attribute = {token.m_attributes, nameCopy, valueCopy};
        token.m_attributes = attribute;
    }
    m_cursor = p + 1;
    return kNoError;
}

void XMLTokenizer::decodeEntities(char* text, const char* entities) const {
    char* out = text;
    const char* in = text;
    while (*in != 0) {
        const char* semicolon = *in == '&' ? std::strchr(in + 1, ';') : nullptr;
        if (semicolon == nullptr) {
            *out++ = *in++;
            continue;
        }
        const char* name = in + 1;
        char byte;
        int32_t value;
        if (lookupEntity(entities, name, size_t(semicolon - name), &byte)) {
            *out++ = byte;
        } else if (readReference(name, semicolon, &value)) {
            // A reference never writes more bytes than its own text holds.
            char bytes[8];
            const int count = encodeReference(value, bytes);
            std::memcpy(out, bytes, size_t(count));
            out += count;
        } else {
            // Not an entity: the "&" stays and reading goes on after it.
            *out++ = *in++;
            continue;
        }
        in = semicolon + 1;
    }
    *out = 0;
}

int XMLTokenizer::encodeReference(int32_t value, char out[8]) const {
    if (m_version >= 6 && !m_useCodepage) {
        const uint32_t unit = uint32_t(value) & 0xFFFF;
        if (unit == 0)
            return 0;
        uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
        return encodeCodePointUTF8(unit, 0, bytes, bytes + 3);
    }
    // One byte, or the high byte then the low one; a zero low byte ends
    // the sequence.
    char bytes[3] = {};
    int count = 0;
    if (value >= 256)
        bytes[count++] = char(value >> 8);
    if ((value & 0xFF) != 0)
        bytes[count++] = char(value);
    bytes[count] = 0;
    if (m_version < 6) {
        std::memcpy(out, bytes, size_t(count));
        return count;
    }
    char* converted = convertStringEncoding(bytes, kEncodingSystemCodePage, false);
    const size_t length = std::strlen(converted);
    std::memcpy(out, converted, length);
    TXgc::systemFree(converted);
    return int(length);
}

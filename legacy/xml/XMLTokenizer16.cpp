#include "legacy/xml/XMLTokenizer16.h"

#include <cstring>

#include "legacy/NumberParsing.h"
#include "memory/SystemMalloc.h"
#include "player/util/PlayerCString.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"

namespace {

bool isBlank16(char16_t c) {
    return c == 9 || c == 10 || c == 13 || c == ' ';
}

const char16_t* skipBlanks16(const char16_t* p) {
    while (isBlank16(*p))
        p++;
    return p;
}

// The first occurrence of the ASCII `pattern` at or after p, or null at the
// end of the text.
const char16_t* findText16(const char16_t* p, const char* pattern) {
    const char16_t first = char16_t(uint8_t(pattern[0]));
    for (; *p != 0; p++) {
        if (*p == first && playerSkipPrefix16(p, pattern) != nullptr)
            return p;
    }
    return nullptr;
}

bool holdsAmpersand(const char16_t* begin, const char16_t* end) {
    for (; begin != end; begin++) {
        if (*begin == '&')
            return true;
    }
    return false;
}

// The built-in names, compared case-sensitively.
bool lookupEntity16(const char16_t* name, int32_t length, char16_t* unit) {
    static const struct {
        const char* name;
        char16_t unit;
    } kEntities[] = {
        {"amp", u'&'}, {"apos", u'\''}, {"gt", u'>'}, {"lt", u'<'}, {"nbsp", u'\u00A0'}, {"quot", u'"'},
    };
    for (const auto& entity : kEntities) {
        if (int32_t(std::strlen(entity.name)) != length)
            continue;
        int32_t i = 0;
        while (i < length && name[i] == char16_t(uint8_t(entity.name[i])))
            i++;
        if (i == length) {
            *unit = entity.unit;
            return true;
        }
    }
    return false;
}

// The value of a character reference whose name (after "&") has `length`
// units before its ";": decimal after "#", else hexadecimal after a
// lower-case "#x". The lenient readers stop at the ";".
bool readReference16(const char16_t* name, int32_t length, int32_t* value) {
    if (name[0] != '#')
        return false;
    if (parseIntRadixUtf16(name + 1, value, 10, false))
        return true;
    return length >= 3 && name[1] == 'x' && parseIntRadixUtf16(name + 2, value, 16, false);
}

}  // namespace

void freeXMLTokenAttributes(XMLTokenAttribute16* list) {
    while (list != nullptr) {
        XMLTokenAttribute16* next = list->next;
        TXgc::systemFree(list);
        list = next;
    }
}

void XMLToken16::clear() {
    freeXMLTokenAttributes(m_attributes);
    m_attributes = nullptr;
    m_kind = kNone;
    m_empty = 0;
    m_hasEntities = 0;
    m_isEndTag = 0;
    m_hasAttributes = 0;
    m_offset = 0;
    m_length = 0;
}

void XMLTokenizer16::setInput(const char16_t* text, int version, bool useCodepage, bool ignoreWhite) {
    m_text = text;
    m_cursor = text;
    m_version = version;
    m_ignoreWhite = ignoreWhite;
    if (version >= 6)
        m_useCodepage = useCodepage;
}

int XMLTokenizer16::nextToken(XMLToken16& token) {
    token.clear();
    for (;;) {
        if (m_cursor == nullptr || *m_cursor == 0)
            return kEndOfDocument;
        if (m_ignoreWhite) {
            // Blanks before a tag or the end are dropped; blanks before other
            // characters belong to their text.
            const char16_t* run = skipBlanks16(m_cursor);
            if (*run == 0 || *run == '<')
                m_cursor = run;
            // Older content reads a blank run at the very end as one empty
            // text.
            if (m_version >= 6 && *m_cursor == 0)
                return kEndOfDocument;
        }
        if (*m_cursor != '<')
            return readText(token);
        // Declarations, sections and comments all begin "<?" or "<!".
        if (m_cursor[1] != '?' && m_cursor[1] != '!')
            return readElement(token);
        if (playerSkipPrefixNoCase16(m_cursor, "<?xml"))
            return readXmlDeclaration(token);
        if (playerSkipPrefixNoCase16(m_cursor, "<!DOCTYPE"))
            return readDoctype(token);
        if (playerSkipPrefixNoCase16(m_cursor, "<![CDATA["))
            return readCdata(token);
        if (!playerSkipPrefix16(m_cursor, "<!--"))
            return readElement(token);
        if (const int status = skipComment(); status != kNoError)
            return status;
    }
}

int XMLTokenizer16::takeSpan(XMLToken16& token, XMLToken16::Kind kind, const char16_t* begin,
                             const char16_t* end, const char16_t* next) {
    token.m_kind = kind;
    token.m_offset = int32_t(begin - m_text);
    token.m_length = int32_t(end - begin);
    m_cursor = next;
    return kNoError;
}

int XMLTokenizer16::readText(XMLToken16& token) {
    const char16_t* end = m_cursor;
    bool ampersand = false;
    for (; *end != 0 && *end != '<'; end++)
        ampersand |= *end == '&';
    token.m_hasEntities = ampersand ? 1 : 0;
    return takeSpan(token, XMLToken16::kText, m_cursor, end, end);
}

int XMLTokenizer16::readXmlDeclaration(XMLToken16& token) {
    const char16_t* p = m_cursor + 5;
    while (!(p[0] == '?' && p[1] == '>')) {
        if (*p == 0)
            return kUnterminatedXmlDeclaration;
        const char16_t* after = m_version >= 6 ? playerSkipPrefixNoCase16(p, "encoding=") : nullptr;
        if (after == nullptr) {
            p++;
            continue;
        }
        // The name of the encoding is passed over with its opening quote; it
        // changes nothing in how the text is read.
        p = *after != 0 ? after + 1 : after;
        if (const char16_t* name = playerSkipPrefixNoCase16(p, "ISO-8859-1"))
            p = name;
        else if (const char16_t* name = playerSkipPrefixNoCase16(p, "Shift-JIS"))
            p = name;
    }
    return takeSpan(token, XMLToken16::kXmlDeclaration, m_cursor, p + 2, p + 2);
}

int XMLTokenizer16::readDoctype(XMLToken16& token) {
    const char16_t* p = m_cursor + 9;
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
    return takeSpan(token, XMLToken16::kDoctype, m_cursor, p + 1, p + 1);
}

int XMLTokenizer16::readCdata(XMLToken16& token) {
    const char16_t* content = m_cursor + 9;
    const char16_t* end = findText16(content, "]]>");
    if (end == nullptr)
        return kUnterminatedCdata;
    return takeSpan(token, XMLToken16::kCdata, content, end, end + 3);
}

int XMLTokenizer16::skipComment() {
    const char16_t* end = findText16(m_cursor + 4, "-->");
    if (end == nullptr)
        return kUnterminatedComment;
    m_cursor = end + 3;
    return kNoError;
}

int XMLTokenizer16::readElement(XMLToken16& token) {
    // The name of an end tag keeps its "/"; other punctuation after "<"
    // simply becomes part of a name.
    const char16_t* name = m_cursor + 1;
    const char16_t* p = name;
    for (; !isBlank16(*p) && *p != '>' && !(p[0] == '/' && p[1] == '>'); p++) {
        if (*p == 0)
            return kMalformedElement;
    }
    if (p == name)
        return kMalformedElement;
    token.m_isEndTag = *name == '/' ? 1 : 0;
    takeSpan(token, XMLToken16::kElement, name, p, p);
    m_checkedNames.clear();
    for (;;) {
        m_cursor = skipBlanks16(m_cursor);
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

int XMLTokenizer16::readAttribute(XMLToken16& token) {
    const char16_t* name = m_cursor;
    const char16_t* p = name;
    while (*p != 0 && !isBlank16(*p) && *p != '=' && *p != '>')
        p++;
    if (*p == 0 || p == name)
        return kMalformedElement;
    const char16_t* nameEnd = p;
    // Only blanks may stand between the name and "=": an attribute without
    // a quoted value is malformed.
    p = skipBlanks16(p);
    if (*p != '=')
        return kMalformedElement;
    p = skipBlanks16(p + 1);
    const char16_t quote = *p;
    if (quote != '"' && quote != '\'')
        return kMalformedElement;
    const char16_t* value = ++p;
    for (; *p != quote; p++) {
        if (*p == 0 || *p == '<' || (m_version < 7 && (*p == 10 || *p == 13)))
            return kUnterminatedAttributeValue;
    }
    token.m_hasAttributes = 1;
    m_cursor = p + 1;
    if (m_attributeMode == AttributeMode::kCheck) {
        m_checkedNames.push_back(
            {int32_t(name - m_text), int32_t(nameEnd - name), holdsAmpersand(name, nameEnd)});
        return kNoError;
    }
    // The record and its two copies are one allocation.
    const size_t nameLength = size_t(nameEnd - name);
    const size_t valueLength = size_t(p - value);
    auto* attribute = static_cast<XMLTokenAttribute16*>(TXgc::systemMalloc(
        sizeof(XMLTokenAttribute16) + (nameLength + valueLength + 2) * sizeof(char16_t),
        TXgc::kSystemMallocCanFail));
    if (attribute == nullptr)
        return kOutOfMemory;
    char16_t* nameCopy = reinterpret_cast<char16_t*>(attribute + 1);
    char16_t* valueCopy = nameCopy + nameLength + 1;
    std::memcpy(nameCopy, name, nameLength * sizeof(char16_t));
    nameCopy[nameLength] = 0;
    std::memcpy(valueCopy, value, valueLength * sizeof(char16_t));
    valueCopy[valueLength] = 0;
    if (holdsAmpersand(name, nameEnd))
        decodeEntities(nameCopy);
    if (holdsAmpersand(value, p))
        decodeEntities(valueCopy);
    *attribute = {token.m_attributes, nameCopy, valueCopy};
    token.m_attributes = attribute;
    return kNoError;
}

void XMLTokenizer16::decodeEntities(char16_t* text) const {
    int32_t length = 0;
    while (text[length] != 0)
        length++;
    text[decodeEntities(text, length)] = 0;
}

int32_t XMLTokenizer16::decodeEntities(char16_t* text, int32_t length) const {
    char16_t* out = text;
    const char16_t* in = text;
    const char16_t* end = text + length;
    while (in != end) {
        const char16_t* semicolon = nullptr;
        if (*in == '&') {
            for (const char16_t* p = in + 1; p != end; p++) {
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
        const char16_t* name = in + 1;
        const int32_t nameLength = int32_t(semicolon - name);
        char16_t unit;
        int32_t value;
        if (lookupEntity16(name, nameLength, &unit)) {
            *out++ = unit;
        } else if (nameLength > 0 && readReference16(name, nameLength, &value)) {
            // A reference ("&#" at least one digit ";", four units or more)
            // writes at most four units, so the text never grows.
            char16_t units[4];
            const int count = encodeReference(value, units);
            std::memcpy(out, units, size_t(count) * sizeof(char16_t));
            out += count;
        } else {
            // Not an entity: the "&" stays and reading goes on after it.
            *out++ = *in++;
            continue;
        }
        in = semicolon + 1;
    }
    return int32_t(out - text);
}

int XMLTokenizer16::encodeReference(int32_t value, char16_t out[4]) const {
    if (m_version < 6 || !m_useCodepage) {
        const char16_t unit = char16_t(uint32_t(value) & 0xFFFF);
        // A zero unit would end the text early: it writes nothing, as the
        // 8-bit form writes no zero byte.
        if (unit == 0)
            return 0;
        out[0] = unit;
        return 1;
    }
    // One byte, or the high byte then the low one, from the system code
    // page; a zero low byte ends the sequence.
    char bytes[3] = {};
    int count = 0;
    if (value >= 256)
        bytes[count++] = char(value >> 8);
    if ((value & 0xFF) != 0)
        bytes[count++] = char(value);
    bytes[count] = 0;
    char* converted = convertStringEncoding(bytes, kEncodingSystemCodePage, false);
    if (converted == nullptr)
        return 0;
    char16_t units[8];
    const int32_t written = utf8ToUtf16Buffer(reinterpret_cast<const uint8_t*>(converted),
                                              int32_t(std::strlen(converted)), units, 8);
    TXgc::systemFree(converted);
    const int total = written < 4 ? int(written) : 4;
    std::memcpy(out, units, size_t(total) * sizeof(char16_t));
    return total;
}

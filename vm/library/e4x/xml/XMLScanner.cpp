#include "vm/library/e4x/xml/XMLScanner.h"

#include <string>

#include "vm/core/AvmCore.h"
#include "vm/library/e4x/xml/XMLCompatibilityFlags.h"

namespace Nerith {

namespace {

char16_t asciiLower(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
}

// The six named entities; nothing else is expanded.
struct NamedEntity {
    const char* name;
    char16_t unit;
};
constexpr NamedEntity kNamedEntities[] = {
    {"amp", u'&'}, {"quot", u'"'}, {"apos", u'\''}, {"lt", u'<'}, {"gt", u'>'}, {"nbsp", 0xA0},
};

int32_t digitValue(char16_t unit, int32_t base) {
    int32_t value = -1;
    if (unit >= u'0' && unit <= u'9')
        value = unit - u'0';
    else if (base == 16 && unit >= u'a' && unit <= u'f')
        value = unit - u'a' + 10;
    else if (base == 16 && unit >= u'A' && unit <= u'F')
        value = unit - u'A' + 10;
    return value;
}

}  // namespace

void XMLScanToken::clear() {
    text = nullptr;
    kind = kXMLTokenNone;
    empty = false;
    attributes.clear();
}

bool XMLScanToken::nextAttribute(uint32_t& cursor, String*& name, String*& value) const {
    if (cursor + 1 >= attributes.length())
        return false;
    name = attributes.get(cursor);
    value = attributes.get(cursor + 1);
    cursor += 2;
    return true;
}

XMLScanner::XMLScanner(AvmCore* core, String* source) : m_core(core), m_source(source) {
    if ((core->currentCompatibilityFlags() & kCompatXmlKeepNulCharacters) == 0) {
        const int32_t nul = source->indexOfCharCode(0, 0, source->length());
        if (nul >= 0)
            m_source = source->substring(core->sharedStrings(), 0, nul);
    }
    m_length = m_source->length();
}

void XMLScanner::reset(bool ignoreWhitespace) {
    m_position = 0;
    m_ignoreWhitespace = ignoreWhitespace;
}

bool XMLScanner::startsWith(const char* text, bool ignoreCase) const {
    int32_t i = 0;
    for (; text[i] != 0; i++) {
        if (m_position + i >= m_length)
            return false;
        const char16_t unit = this->unit(m_position + i);
        const char16_t wanted = char16_t(static_cast<unsigned char>(text[i]));
        if (ignoreCase ? asciiLower(unit) != asciiLower(wanted) : unit != wanted)
            return false;
    }
    return true;
}

int32_t XMLScanner::find(const char* text, int32_t from) const {
    const int32_t length = int32_t(std::char_traits<char>::length(text));
    if (from > m_length)
        return -1;
    return m_source->indexOfLatin1(text, length, from, m_length);
}

bool XMLScanner::skipWhitespace() {
    while (m_position < m_length && isXmlWhitespace(unit(m_position)))
        m_position++;
    return m_position < m_length;
}

String* trimXmlWhitespace(AvmCore* core, String* text) {
    int32_t start = 0;
    int32_t end = text->length();
    while (start < end && isXmlWhitespace(text->charAt(start)))
        start++;
    while (end > start && isXmlWhitespace(text->charAt(end - 1)))
        end--;
    if (start == 0 && end == text->length())
        return text;
    return text->substring(core->sharedStrings(), start, end);
}

int32_t XMLScanner::next(XMLScanToken& token) {
    token.clear();
    if (m_position >= m_length)
        return kXMLScanEnd;
    if (m_ignoreWhitespace && !skipWhitespace())
        return kXMLScanEnd;

    if (unit(m_position) != u'<') {
        int32_t end = m_source->indexOfCharCode(u'<', m_position + 1, m_length);
        if (end < 0)
            end = m_length;
        token.text = decodeText(m_position, end, false);
        m_position = end;
        token.kind = kXMLTokenText;
        return kXMLScanToken;
    }

    if (startsWith("<?xml ", true))
        return scanDelimited(token, "?>", 6, 2, kXMLTokenDeclaration, kXMLScanUnterminatedDeclaration);
    if (startsWith("<!DOCTYPE", true)) {
        // An internal subset may hold its own "<" ... ">" pairs.
        int32_t depth = 0;
        for (int32_t i = m_position + 1; i < m_length; i++) {
            const char16_t c = unit(i);
            if (c == u'<') {
                depth++;
            } else if (c == u'>') {
                if (depth == 0) {
                    token.text = m_source->substring(m_core->sharedStrings(), m_position, i + 1);
                    token.kind = kXMLTokenDocType;
                    m_position = i + 1;
                    return kXMLScanToken;
                }
                depth--;
            }
        }
        return kXMLScanUnterminatedDocType;
    }
    if (startsWith("<![CDATA[", true))
        return scanDelimited(token, "]]>", 9, 9, kXMLTokenCData, kXMLScanUnterminatedCData);
    if (startsWith("<?", false))
        return scanDelimited(token, "?>", 2, 2, kXMLTokenProcessingInstruction,
                             kXMLScanUnterminatedProcessingInstruction);
    m_position++;
    if (startsWith("!--", false))
        return scanDelimited(token, "-->", 3, 3, kXMLTokenComment, kXMLScanUnterminatedComment);
    return scanTag(token);
}

int32_t XMLScanner::scanDelimited(XMLScanToken& token, const char* close, int32_t searchFrom,
                                  int32_t textFrom, int32_t kind, int32_t unterminated) {
    const int32_t end = find(close, m_position + searchFrom);
    if (end < 0)
        return unterminated;
    token.text = m_source->substring(m_core->sharedStrings(), m_position + textFrom, end);
    token.kind = kind;
    m_position = end + int32_t(std::char_traits<char>::length(close));
    return kXMLScanToken;
}

int32_t XMLScanner::scanTag(XMLScanToken& token) {
    const int32_t nameStart = m_position;
    while (m_position < m_length) {
        const char16_t c = unit(m_position);
        if (c == u'>' || isXmlWhitespace(c))
            break;
        if (c == u'/' && m_position + 1 < m_length && unit(m_position + 1) == u'>')
            break;
        m_position++;
    }
    if (m_position >= m_length || m_position == nameStart)
        return kXMLScanMalformedTag;
    // Names are taken as written: a reference is no name character, and
    // decoding one would make a name that prints as something else.
    token.text = m_core->internSlice(m_source, nameStart, m_position);
    token.kind = kXMLTokenTag;
    if (!skipWhitespace())
        return kXMLScanMalformedTag;

    for (;;) {
        const char16_t c = unit(m_position);
        if (c == u'>') {
            m_position++;
            return kXMLScanToken;
        }
        if (c == u'/' && m_position + 1 < m_length && unit(m_position + 1) == u'>') {
            token.empty = true;
            m_position += 2;
            return kXMLScanToken;
        }
        if (c == u'=')
            return kXMLScanMalformedTag;
        const int32_t attributeStart = m_position;
        while (m_position < m_length) {
            const char16_t n = unit(m_position);
            if (isXmlWhitespace(n) || n == u'=' || n == u'>')
                break;
            m_position++;
        }
        if (m_position >= m_length)
            return kXMLScanMalformedTag;
        String* name = m_core->internSlice(m_source, attributeStart, m_position);
        if (!skipWhitespace() || unit(m_position) != u'=')
            return kXMLScanMalformedTag;
        m_position++;
        if (!skipWhitespace())
            return kXMLScanMalformedTag;
        const char16_t quote = unit(m_position);
        if (quote != u'"' && quote != u'\'')
            return kXMLScanMalformedTag;
        const int32_t valueStart = ++m_position;
        while (m_position < m_length && unit(m_position) != quote) {
            if (unit(m_position) == u'<')
                return kXMLScanUnterminatedAttribute;
            m_position++;
        }
        if (m_position >= m_length)
            return kXMLScanUnterminatedAttribute;
        String* value = decodeText(valueStart, m_position, false);
        m_position++;
        token.attributes.add(name);
        token.attributes.add(value);
        if (!skipWhitespace())
            return kXMLScanMalformedTag;
    }
}

String* XMLScanner::decodeText(int32_t start, int32_t end, bool intern) {
    if (start >= end)
        return m_core->emptyString();
    const int32_t ampersand = m_source->indexOfCharCode(u'&', start, end);
    if (ampersand < 0) {
        return intern ? m_core->internSlice(m_source, start, end)
                      : m_source->substring(m_core->sharedStrings(), start, end);
    }
    std::u16string out;
    out.reserve(size_t(end - start));
    auto copy = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < to; i++)
            out.push_back(unit(i));
    };
    copy(start, ampersand);
    int32_t i = ampersand;
    while (i < end) {
        const char16_t c = unit(i);
        if (c != u'&') {
            out.push_back(c);
            i++;
            continue;
        }
        const int32_t semicolon = m_source->indexOfCharCode(u';', i + 1, end);
        if (semicolon < 0) {
            copy(i, end);
            break;
        }
        const int32_t bodyStart = i + 1;
        const int32_t bodyLength = semicolon - bodyStart;
        int32_t decoded = -1;
        if (bodyLength >= 2 && unit(bodyStart) == u'#') {
            int32_t digits = bodyStart + 1;
            int32_t base = 10;
            if (bodyLength >= 3 && unit(bodyStart + 1) == u'x') {
                base = 16;
                digits++;
            }
            int32_t value = 0;
            bool valid = digits < semicolon;
            for (int32_t d = digits; d < semicolon && valid; d++) {
                const int32_t digit = digitValue(unit(d), base);
                valid = digit >= 0;
                value = value * base + digit;
                valid = valid && value < 65536;
            }
            if (valid)
                decoded = value;
        } else if (bodyLength >= 2 && bodyLength <= 4) {
            for (const NamedEntity& entity : kNamedEntities) {
                if (std::char_traits<char>::length(entity.name) == size_t(bodyLength) &&
                    m_source->matchesLatin1(entity.name, bodyLength, bodyStart)) {
                    decoded = entity.unit;
                    break;
                }
            }
        }
        if (decoded >= 0)
            out.push_back(char16_t(decoded));
        else
            copy(i, semicolon + 1);
        i = semicolon + 1;
    }
    const int32_t length = int32_t(out.size());
    return intern ? m_core->internStringUTF16(out.data(), length) : m_core->newStringUTF16(out.data(), length);
}

}  // namespace Nerith

#include "platform/ioskit/StringsFile.h"

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/TextPosition.h"
#include "platform/ioskit/Utf8.h"

namespace ioskit {

namespace {

bool isBareWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class StringsTableParser {
public:
    explicit StringsTableParser(std::string_view text) : m_text(text) {}

    bool parse(PropertyListValue& table);
    std::string errorMessage() const;

private:
    bool fail(const char* message) {
        m_error = message;
        return false;
    }
    bool atEnd() const { return m_at >= m_text.size(); }
    // Skips blanks and comments; false on an unterminated comment.
    bool skipSpace();
    bool readString(std::string& text);
    bool readQuoted(std::string& text);
    // One \Uxxxx escape (the backslash and "U" read), joined with a second
    // one when the first is a high surrogate.
    bool readUnicodeEscape(std::string& text);
    bool readHexUnit(uint32_t& unit);

    std::string_view m_text;
    size_t m_at = 0;
    const char* m_error = nullptr;
};

bool StringsTableParser::skipSpace() {
    while (!atEnd()) {
        const char c = m_text[m_at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            m_at++;
        } else if (m_text.substr(m_at, 2) == "//") {
            const size_t newline = m_text.find('\n', m_at);
            m_at = newline == std::string_view::npos ? m_text.size() : newline + 1;
        } else if (m_text.substr(m_at, 2) == "/*") {
            const size_t close = m_text.find("*/", m_at + 2);
            if (close == std::string_view::npos)
                return fail("unterminated comment");
            m_at = close + 2;
        } else {
            return true;
        }
    }
    return true;
}

bool StringsTableParser::readHexUnit(uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; i++) {
        const int digit = atEnd() ? -1 : hexDigit(m_text[m_at]);
        if (digit < 0)
            return fail("malformed \\U escape");
        unit = unit << 4 | uint32_t(digit);
        m_at++;
    }
    return true;
}

bool StringsTableParser::readUnicodeEscape(std::string& text) {
    uint32_t unit;
    if (!readHexUnit(unit))
        return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return fail("unpaired surrogate in a \\U escape");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        uint32_t low;
        if (m_text.substr(m_at, 2) != "\\U" && m_text.substr(m_at, 2) != "\\u")
            return fail("unpaired surrogate in a \\U escape");
        m_at += 2;
        if (!readHexUnit(low))
            return false;
        if (low < 0xDC00 || low > 0xDFFF)
            return fail("unpaired surrogate in a \\U escape");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    if (unit == 0)
        return fail("NUL in a string");
    appendUtf8(text, unit);
    return true;
}

bool StringsTableParser::readQuoted(std::string& text) {
    m_at++;  // the opening quote
    while (!atEnd()) {
        const char c = m_text[m_at++];
        if (c == '"')
            return true;
        if (c != '\\') {
            text += c;
            continue;
        }
        if (atEnd())
            break;
        const char escaped = m_text[m_at++];
        switch (escaped) {
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'a':
                text += '\a';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'v':
                text += '\v';
                break;
            case 'U':
            case 'u':
                if (!readUnicodeEscape(text))
                    return false;
                break;
            default:
                if (escaped >= '0' && escaped <= '7') {
                    // Up to three octal digits: a Latin-1 character.
                    uint32_t code = uint32_t(escaped - '0');
                    for (int i = 0; i < 2 && !atEnd() && m_text[m_at] >= '0' && m_text[m_at] <= '7'; i++)
                        code = code * 8 + uint32_t(m_text[m_at++] - '0');
                    if (code == 0)
                        return fail("NUL in a string");
                    appendUtf8(text, code);
                } else {
                    // \" \\ \' and any other character stand for themselves.
                    text += escaped;
                }
        }
    }
    return fail("unterminated string");
}

bool StringsTableParser::readString(std::string& text) {
    if (atEnd())
        return fail("expected a string");
    if (m_text[m_at] == '"')
        return readQuoted(text);
    const size_t start = m_at;
    while (!atEnd() && isBareWordChar(m_text[m_at]))
        m_at++;
    if (m_at == start)
        return fail("expected a string");
    text.assign(m_text.substr(start, m_at - start));
    return true;
}

bool StringsTableParser::parse(PropertyListValue& table) {
    PropertyListValue::Entries entries;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            break;
        PropertyListEntry entry;
        if (!readString(entry.key) || !skipSpace())
            return false;
        std::string value;
        if (!atEnd() && m_text[m_at] == '=') {
            m_at++;
            if (!skipSpace() || !readString(value) || !skipSpace())
                return false;
        } else {
            value = entry.key;
        }
        if (atEnd() || m_text[m_at] != ';')
            return fail("expected \";\"");
        m_at++;
        entry.value = PropertyListValue::string(std::move(value));
        entries.push_back(std::move(entry));
    }
    table = PropertyListValue::dictionaryFrom(std::move(entries));
    return true;
}

std::string StringsTableParser::errorMessage() const {
    return messageAtLine(m_text, m_at, m_error);
}

}  // namespace

bool utf16BytesToUtf8(std::string_view bytes, std::string& text) {
    if (bytes.size() % 2 != 0)
        return false;
    bool bigEndian = true;
    size_t at = 0;
    if (bytes.size() >= 2) {
        const uint8_t first = uint8_t(bytes[0]), second = uint8_t(bytes[1]);
        if ((first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE)) {
            bigEndian = first == 0xFE;
            at = 2;
        }
    }
    auto unitAt = [&](size_t i) {
        const uint32_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        return bigEndian ? a << 8 | b : b << 8 | a;
    };
    std::string result;
    result.reserve(bytes.size() / 2);
    while (at < bytes.size()) {
        uint32_t unit = unitAt(at);
        at += 2;
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at == bytes.size())
                return false;
            const uint32_t low = unitAt(at);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            at += 2;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(result, unit);
    }
    text = std::move(result);
    return true;
}

bool readStringsTable(std::string_view text, PropertyListValue& table, std::string& error) {
    StringsTableParser parser(text);
    PropertyListValue result;
    if (!parser.parse(result)) {
        error = parser.errorMessage();
        return false;
    }
    table = std::move(result);
    return true;
}

}  // namespace ioskit

#include "platform/ioskit/PropertyListReader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "platform/ioskit/PropertyList.h"
#include "platform/ioskit/TextPosition.h"
#include "platform/ioskit/Utf8.h"

namespace ioskit {

namespace {

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '.' || c == '-';
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool parseInteger(std::string_view text, int64_t& value) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Digits only: from_chars would also take a second sign.
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    uint64_t magnitude = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (status != std::errc() || end != text.data() + text.size())
        return false;
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return false;
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

// The decimal exponent of the leading digit of a number in text (digits,
// an optional point and fraction, an optional exponent): positive for
// numbers of 10 or more.
int64_t leadingDigitExponent(std::string_view text) {
    const size_t exponentAt = text.find_first_of("eE");
    int64_t exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = text.substr(exponentAt + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min<int64_t>(exponent * 10 + (c - '0'), int64_t(1) << 40);
        if (negative)
            exponent = -exponent;
    }
    const std::string_view mantissa = text.substr(0, exponentAt);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return exponent;
    return exponent + (first < point ? int64_t(point - first) - 1 : -int64_t(first - point));
}

bool parseReal(std::string_view text, double& value) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return false;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return false;
    // Out of range is no error: the number rounds to infinity or to zero
    // (from_chars leaves the value alone then).
    if (status == std::errc::result_out_of_range)
        value = leadingDigitExponent(text) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (status != std::errc())
        return false;
    if (negative)
        value = -value;
    return true;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool readDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// "YYYY-MM-DDTHH:MM:SSZ", the one form the format writes, as seconds since
// 2001-01-01 00:00:00 UTC.
bool parseDate(std::string_view text, double& seconds) {
    text = trimmed(text);
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z')
        return false;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
        !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) ||
        !readDigits(text, 17, 2, second))
        return false;
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 60)
        return false;
    const int64_t days = daysFromCivil(year, month, day) - daysFromCivil(2001, 1, 1);
    seconds = double(days * 86400 + hour * 3600 + minute * 60 + second);
    return true;
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Base64 with blanks anywhere and optional "=" padding at the end.
bool decodeBase64(std::string_view text, std::string& bytes) {
    uint32_t bits = 0;
    int pending = 0;  // sextets in `bits`
    bool padding = false;
    for (char c : text) {
        if (isXmlBlank(c))
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int digit = base64Digit(c);
        if (digit < 0 || padding)
            return false;
        bits = bits << 6 | uint32_t(digit);
        if (++pending == 4) {
            bytes += char(bits >> 16);
            bytes += char(bits >> 8);
            bytes += char(bits);
            bits = 0;
            pending = 0;
        }
    }
    if (pending == 1)
        return false;
    if (pending == 2) {
        bytes += char(bits >> 4);
    } else if (pending == 3) {
        bytes += char(bits >> 10);
        bytes += char(bits >> 2);
    }
    return true;
}

struct StartTag {
    std::string_view name;
    bool empty = false;  // closed by "/>"
};

class XmlPropertyListParser {
public:
    explicit XmlPropertyListParser(std::string_view document)
        : m_begin(document.data()), m_at(document.data()), m_end(document.data() + document.size()) {}

    bool parseDocument(PropertyListValue& value);
    std::string errorMessage() const;

private:
    bool fail(std::string message) {
        if (m_error.empty()) {
            m_error = std::move(message);
            m_errorAt = m_at;
        }
        return false;
    }
    bool startsWith(std::string_view text) const {
        return size_t(m_end - m_at) >= text.size() && std::memcmp(m_at, text.data(), text.size()) == 0;
    }
    void skipBlanks() {
        while (m_at < m_end && isXmlBlank(*m_at))
            m_at++;
    }
    // Moves past the next `terminator`; false when there is none.
    bool skipPast(std::string_view terminator);
    bool skipDeclaration();
    bool skipDocumentType();
    // Skips blanks, comments, processing instructions and (in the prolog)
    // the document type.
    bool skipMisc(bool prolog);
    bool readStartTag(StartTag& tag);
    bool readEndTag(std::string_view name);
    // The character data of an element up to its end tag, references and
    // CDATA sections decoded.
    bool readText(const StartTag& tag, std::string& text);
    bool readReference(std::string& text);
    bool readValue(const StartTag& tag, PropertyListValue& value, int depth);
    bool readDictionary(PropertyListValue& value, int depth);
    bool readArray(PropertyListValue& value, int depth);
    // Reads the next child's start tag, or the container's end tag (then
    // `closed` is set); false on an error.
    bool nextChild(std::string_view container, StartTag& tag, bool& closed);

    const char* const m_begin;
    const char* m_at;
    const char* const m_end;
    std::string m_error;
    const char* m_errorAt = nullptr;
};

bool XmlPropertyListParser::skipPast(std::string_view terminator) {
    const std::string_view rest(m_at, size_t(m_end - m_at));
    const size_t found = rest.find(terminator);
    if (found == std::string_view::npos)
        return false;
    m_at += found + terminator.size();
    return true;
}

bool XmlPropertyListParser::skipDeclaration() {
    const char* start = m_at;
    if (!skipPast("?>"))
        return fail("unterminated XML declaration");
    const std::string_view declaration(start, size_t(m_at - start));
    const size_t encoding = declaration.find("encoding");
    if (encoding == std::string_view::npos)
        return true;
    const size_t quote = declaration.find_first_of("\"'", encoding);
    if (quote == std::string_view::npos)
        return fail("malformed XML declaration");
    const size_t close = declaration.find(declaration[quote], quote + 1);
    if (close == std::string_view::npos)
        return fail("malformed XML declaration");
    const std::string_view name = declaration.substr(quote + 1, close - quote - 1);
    if (!equalsIgnoringAsciiCase(name, "UTF-8") && !equalsIgnoringAsciiCase(name, "UTF8"))
        return fail("encoding \"" + std::string(name) + "\" is not read: property lists are read as UTF-8");
    return true;
}

bool XmlPropertyListParser::skipDocumentType() {
    // "<!DOCTYPE ... [internal subset] >": brackets and quotes may hold ">".
    int brackets = 0;
    char quote = 0;
    for (m_at += 9; m_at < m_end; m_at++) {
        const char c = *m_at;
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            brackets++;
        } else if (c == ']') {
            brackets--;
        } else if (c == '>' && brackets <= 0) {
            m_at++;
            return true;
        }
    }
    return fail("unterminated document type declaration");
}

bool XmlPropertyListParser::skipMisc(bool prolog) {
    for (;;) {
        skipBlanks();
        if (startsWith("<!--")) {
            if (!skipPast("-->"))
                return fail("unterminated comment");
        } else if (startsWith("<?xml") && prolog && m_at - m_begin <= 3) {
            if (!skipDeclaration())
                return false;
        } else if (startsWith("<?")) {
            if (!skipPast("?>"))
                return fail("unterminated processing instruction");
        } else if (startsWith("<!DOCTYPE") && prolog) {
            if (!skipDocumentType())
                return false;
        } else {
            return true;
        }
    }
}

bool XmlPropertyListParser::readStartTag(StartTag& tag) {
    if (m_at == m_end)
        return fail("unexpected end of the property list");
    if (*m_at != '<' || startsWith("</") || startsWith("<!"))
        return fail("expected an element");
    const char* name = ++m_at;
    while (m_at < m_end && isNameChar(*m_at))
        m_at++;
    tag.name = std::string_view(name, size_t(m_at - name));
    tag.empty = false;
    if (tag.name.empty())
        return fail("malformed start tag");
    for (;;) {
        const char* beforeBlanks = m_at;
        skipBlanks();
        if (m_at == m_end)
            return fail("unterminated start tag <" + std::string(tag.name) + ">");
        if (startsWith("/>")) {
            m_at += 2;
            tag.empty = true;
            return true;
        }
        if (*m_at == '>') {
            m_at++;
            return true;
        }
        // An attribute, read over: the format gives none of them a meaning.
        if (m_at == beforeBlanks || !isNameChar(*m_at))
            return fail("malformed start tag <" + std::string(tag.name) + ">");
        while (m_at < m_end && isNameChar(*m_at))
            m_at++;
        skipBlanks();
        if (m_at == m_end || *m_at != '=')
            return fail("malformed attribute in <" + std::string(tag.name) + ">");
        m_at++;
        skipBlanks();
        if (m_at == m_end || (*m_at != '"' && *m_at != '\''))
            return fail("malformed attribute in <" + std::string(tag.name) + ">");
        const char quote[2] = {*m_at++, 0};
        if (!skipPast(quote))
            return fail("unterminated attribute in <" + std::string(tag.name) + ">");
    }
}

bool XmlPropertyListParser::readEndTag(std::string_view name) {
    if (!startsWith("</"))
        return fail("expected </" + std::string(name) + ">");
    m_at += 2;
    if (!startsWith(name) || (m_at + name.size() < m_end && isNameChar(m_at[name.size()])))
        return fail("expected </" + std::string(name) + ">");
    m_at += name.size();
    skipBlanks();
    if (m_at == m_end || *m_at != '>')
        return fail("malformed end tag </" + std::string(name) + ">");
    m_at++;
    return true;
}

bool XmlPropertyListParser::readReference(std::string& text) {
    const char* start = m_at;
    const char* semicolon = static_cast<const char*>(std::memchr(m_at, ';', size_t(m_end - m_at)));
    if (semicolon == nullptr || semicolon - start > 12)
        return fail("malformed reference");
    const std::string_view name(start + 1, size_t(semicolon - start - 1));
    m_at = semicolon + 1;
    static constexpr struct {
        const char* name;
        char character;
    } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : kNamed) {
        if (name == entity.name) {
            text += entity.character;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return fail("unknown entity &" + std::string(name) + ";");
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t codePoint = 0;
    auto [end, status] =
        std::from_chars(digits.data(), digits.data() + digits.size(), codePoint, hex ? 16 : 10);
    if (digits.empty() || status != std::errc() || end != digits.data() + digits.size() || codePoint == 0 ||
        codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return fail("malformed character reference &" + std::string(name) + ";");
    appendUtf8(text, codePoint);
    return true;
}

bool XmlPropertyListParser::readText(const StartTag& tag, std::string& text) {
    if (tag.empty)
        return true;
    while (m_at < m_end) {
        const char* plain = m_at;
        while (m_at < m_end && *m_at != '<' && *m_at != '&')
            m_at++;
        text.append(plain, size_t(m_at - plain));
        if (m_at == m_end)
            break;
        if (*m_at == '&') {
            if (!readReference(text))
                return false;
        } else if (startsWith("<![CDATA[")) {
            const char* content = m_at + 9;
            m_at = content;
            if (!skipPast("]]>"))
                return fail("unterminated CDATA section");
            text.append(content, size_t(m_at - 3 - content));
        } else if (startsWith("<!--")) {
            if (!skipPast("-->"))
                return fail("unterminated comment");
        } else if (startsWith("</")) {
            return readEndTag(tag.name);
        } else {
            return fail("unexpected element inside <" + std::string(tag.name) + ">");
        }
    }
    return fail("unterminated <" + std::string(tag.name) + ">");
}

bool XmlPropertyListParser::nextChild(std::string_view container, StartTag& tag, bool& closed) {
    closed = false;
    if (!skipMisc(false))
        return false;
    if (startsWith("</")) {
        closed = true;
        return readEndTag(container);
    }
    return readStartTag(tag);
}

bool XmlPropertyListParser::readDictionary(PropertyListValue& value, int depth) {
    PropertyListValue::Entries entries;
    for (;;) {
        StartTag keyTag;
        bool closed;
        if (!nextChild("dict", keyTag, closed))
            return false;
        if (closed) {
            value = PropertyListValue::dictionaryFrom(std::move(entries));
            return true;
        }
        if (keyTag.name != "key")
            return fail("expected <key> in <dict>, found <" + std::string(keyTag.name) + ">");
        PropertyListEntry entry;
        if (!readText(keyTag, entry.key))
            return false;
        StartTag valueTag;
        if (!nextChild("dict", valueTag, closed))
            return false;
        if (closed)
            return fail("key \"" + entry.key + "\" has no value");
        if (!readValue(valueTag, entry.value, depth + 1))
            return false;
        entries.push_back(std::move(entry));
    }
}

bool XmlPropertyListParser::readArray(PropertyListValue& value, int depth) {
    PropertyListValue::Array items;
    for (;;) {
        StartTag tag;
        bool closed;
        if (!nextChild("array", tag, closed))
            return false;
        if (closed) {
            value = PropertyListValue::array(std::move(items));
            return true;
        }
        PropertyListValue item;
        if (!readValue(tag, item, depth + 1))
            return false;
        items.push_back(std::move(item));
    }
}

bool XmlPropertyListParser::readValue(const StartTag& tag, PropertyListValue& value, int depth) {
    const std::string_view name = tag.name;
    if (name == "dict" || name == "array") {
        if (depth >= kMaxPropertyListDepth)
            return fail("containers nest deeper than " + std::to_string(kMaxPropertyListDepth) + " levels");
        if (tag.empty) {
            value = name == "dict" ? PropertyListValue::dictionary() : PropertyListValue::array({});
            return true;
        }
        return name == "dict" ? readDictionary(value, depth) : readArray(value, depth);
    }
    if (name == "true" || name == "false") {
        std::string content;
        if (!readText(tag, content))
            return false;
        if (!trimmed(content).empty())
            return fail("<" + std::string(name) + "> holds text");
        value = PropertyListValue::boolean(name == "true");
        return true;
    }
    std::string text;
    if (name == "string") {
        if (!readText(tag, text))
            return false;
        value = PropertyListValue::string(std::move(text));
        return true;
    }
    if (name != "integer" && name != "real" && name != "date" && name != "data") {
        if (name == "key")
            return fail("<key> outside a <dict>");
        return fail("unknown element <" + std::string(name) + ">");
    }
    const char* contentAt = m_at;
    if (!readText(tag, text))
        return false;
    const char* afterAt = m_at;
    m_at = contentAt;  // where a malformed value is reported
    if (name == "integer") {
        int64_t integer;
        if (!parseInteger(text, integer))
            return fail("malformed or out-of-range <integer> \"" + text + "\"");
        value = PropertyListValue::integer(integer);
    } else if (name == "real") {
        double real;
        if (!parseReal(text, real))
            return fail("malformed <real> \"" + text + "\"");
        value = PropertyListValue::real(real);
    } else if (name == "date") {
        double seconds;
        if (!parseDate(text, seconds))
            return fail("malformed <date> \"" + text + "\"");
        value = PropertyListValue::date(seconds);
    } else {
        std::string bytes;
        if (!decodeBase64(text, bytes))
            return fail("malformed base64 in <data>");
        value = PropertyListValue::data(std::move(bytes));
    }
    m_at = afterAt;
    return true;
}

bool XmlPropertyListParser::parseDocument(PropertyListValue& value) {
    const std::string_view document(m_begin, size_t(m_end - m_begin));
    if (document.substr(0, 6) == "bplist")
        return fail("binary property lists are not read");
    if (document.size() >= 2 && ((uint8_t(document[0]) == 0xFE && uint8_t(document[1]) == 0xFF) ||
                                 (uint8_t(document[0]) == 0xFF && uint8_t(document[1]) == 0xFE)))
        return fail("UTF-16 property lists are not read");
    if (document.find('\0') != std::string_view::npos || !isValidUtf8(document))
        return fail("the property list is not UTF-8 text");
    if (startsWith("\xEF\xBB\xBF"))
        m_at += 3;
    if (!skipMisc(true))
        return false;
    StartTag root;
    if (!readStartTag(root))
        return false;
    if (root.name == "plist") {
        if (root.empty)
            return fail("<plist> holds no value");
        StartTag tag;
        bool closed;
        if (!nextChild("plist", tag, closed))
            return false;
        if (closed)
            return fail("<plist> holds no value");
        if (!readValue(tag, value, 0))
            return false;
        if (!skipMisc(false) || !readEndTag("plist"))
            return false;
    } else if (!readValue(root, value, 0)) {
        return false;
    }
    if (!skipMisc(false))
        return false;
    if (m_at != m_end)
        return fail("content after the property list");
    return true;
}

std::string XmlPropertyListParser::errorMessage() const {
    return messageAtLine(std::string_view(m_begin, size_t(m_end - m_begin)), size_t(m_errorAt - m_begin),
                         m_error);
}

}  // namespace

bool readXmlPropertyList(std::string_view document, PropertyListValue& value, std::string& error) {
    XmlPropertyListParser parser(document);
    PropertyListValue result;
    if (!parser.parseDocument(result)) {
        error = parser.errorMessage();
        return false;
    }
    value = std::move(result);
    return true;
}

}  // namespace ioskit

#include "text/field/style/CssText.h"

#include <algorithm>
#include <utility>

namespace csstext {

namespace {

bool isCssSpace(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), asciiLower);
    return text;
}

// "font-size" → "fontSize": a "-" gives way to the next character,
// upper-cased; a final "-" stays.
std::string scriptPropertyName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '-' && i + 1 < name.size())
            out += asciiUpper(name[++i]);
        else
            out += name[i];
    }
    return out;
}

class RuleReader {
public:
    RuleReader(const std::string& text, const RuleOptions& options) : m_text(text), m_options(options) {}

    std::optional<CssRules> read() {
        for (;;) {
            skipSpaceAndComments();
            if (atEnd())
                return std::move(m_rules);
            std::vector<size_t> styles;
            if (!readSelectors(styles))
                return std::nullopt;
            switch (readDeclarations(styles)) {
                case Outcome::kFailed:
                    return std::nullopt;
                case Outcome::kTextEnded:
                    return std::move(m_rules);
                case Outcome::kRuleClosed:
                    break;
            }
        }
    }

private:
    enum class Outcome { kRuleClosed, kTextEnded, kFailed };

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }

    void skipSpace() {
        while (!atEnd() && isCssSpace(peek()))
            ++m_pos;
    }

    // An unterminated comment runs to the end of the text.
    void skipSpaceAndComments() {
        for (;;) {
            skipSpace();
            if (m_text.compare(m_pos, 2, "/*") != 0)
                return;
            const size_t close = m_text.find("*/", m_pos + 2);
            m_pos = close == std::string::npos ? m_text.size() : close + 2;
        }
    }

    // Leaves the reader on the rule's "{".
    bool readSelectors(std::vector<size_t>& styles) {
        for (;;) {
            const size_t start = m_pos;
            while (!atEnd() && !isCssSpace(peek()) && peek() != ',' && peek() != '{')
                ++m_pos;
            if (atEnd() || int(styles.size()) == kMaxSelectorsPerRule)
                return false;
            std::string selector = m_text.substr(start, m_pos - start);
            styles.push_back(
                freshStyle(m_options.lowerCaseSelectors ? lowerAscii(std::move(selector)) : selector));
            skipSpaceAndComments();
            if (atEnd())
                return false;
            if (peek() == '{') {
                ++m_pos;
                return true;
            }
            if (peek() != ',')
                return false;
            ++m_pos;
            skipSpaceAndComments();
        }
    }

    size_t freshStyle(std::string selector) {
        for (size_t i = 0; i < m_rules.size(); ++i) {
            if (m_rules[i].selector == selector) {
                m_rules[i].properties.clear();
                return i;
            }
        }
        m_rules.push_back(CssStyle{std::move(selector), {}});
        return m_rules.size() - 1;
    }

    Outcome readDeclarations(const std::vector<size_t>& styles) {
        for (;;) {
            // Comments are not skipped before a name.
            skipSpace();
            if (atEnd())
                return Outcome::kTextEnded;
            if (peek() == '}') {
                ++m_pos;
                return Outcome::kRuleClosed;
            }
            const size_t nameStart = m_pos;
            while (!atEnd() && !isCssSpace(peek()) && peek() != ':')
                ++m_pos;
            skipSpaceAndComments();
            if (atEnd() || peek() != ':')
                return Outcome::kFailed;
            const std::string name = scriptPropertyName(m_text.substr(nameStart, m_pos - nameStart));
            ++m_pos;
            skipSpaceAndComments();
            const size_t valueStart = m_pos;
            while (!atEnd() && peek() != ';' && peek() != '}' && peek() != '\r' && peek() != '\n')
                ++m_pos;
            if (atEnd())
                return Outcome::kFailed;
            const std::string value = m_text.substr(valueStart, m_pos - valueStart);
            if (peek() == ';')
                ++m_pos;
            for (const size_t style : styles)
                setProperty(m_rules[style], name, value);
            if (m_options.commentsBetweenDeclarations)
                skipSpaceAndComments();
        }
    }

    static void setProperty(CssStyle& style, const std::string& name, const std::string& value) {
        for (auto& property : style.properties) {
            if (property.first == name) {
                property.second = value;
                return;
            }
        }
        style.properties.emplace_back(name, value);
    }

    const std::string& m_text;
    const RuleOptions& m_options;
    size_t m_pos = 0;
    CssRules m_rules;
};

bool equalsIgnoringAsciiCase(const std::string& a, const char* b) {
    return lowerAscii(a) == b;
}

std::string deviceFontName(const std::string& family) {
    if (equalsIgnoringAsciiCase(family, "sans-serif"))
        return "_sans";
    if (equalsIgnoringAsciiCase(family, "serif"))
        return "_serif";
    if (equalsIgnoringAsciiCase(family, "mono"))
        return "_typewriter";
    return family;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<CssRules> parseRules(const std::string& text, const RuleOptions& options) {
    return RuleReader(text, options).read();
}

std::optional<std::string> parseFontFamily(const std::string& text) {
    std::vector<std::string> items;
    size_t pos = 0;
    const auto skipSpace = [&] {
        while (pos < text.size() && isCssSpace(text[pos]))
            ++pos;
    };
    for (;;) {
        skipSpace();
        if (pos >= text.size())
            break;
        std::string item;
        if (text[pos] == '"') {
            const size_t close = text.find('"', pos + 1);
            const size_t end = close == std::string::npos ? text.size() : close;
            item = text.substr(pos + 1, end - pos - 1);
            pos = close == std::string::npos ? text.size() : close + 1;
            skipSpace();
            if (pos < text.size() && text[pos] != ',')
                break;  // the list ends without this item
            ++pos;
        } else {
            const size_t comma = text.find(',', pos);
            const size_t end = comma == std::string::npos ? text.size() : comma;
            item = text.substr(pos, end - pos);
            pos = end + 1;
        }
        if (!item.empty())
            items.push_back(deviceFontName(item));
    }
    if (items.empty())
        return std::nullopt;
    std::string joined = items.front();
    for (size_t i = 1; i < items.size(); ++i)
        joined += "," + items[i];
    return joined;
}

uint32_t parseColor(const std::string& text) {
    if (text.empty() || text[0] != '#')
        return 0;
    uint32_t value = 0;
    size_t pos = 1;
    for (; pos < text.size() && pos <= 6; ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0)
            break;
        value = value << 4 | uint32_t(digit);
    }
    for (; pos < text.size(); ++pos) {
        if (!isCssSpace(text[pos]))
            return 0;
    }
    return value;
}

std::optional<uint32_t> parseExactColor(const std::string& text) {
    constexpr size_t kDigits = 6;
    if (text.size() != kDigits + 1 || text[0] != '#')
        return std::nullopt;
    uint32_t value = 0;
    for (size_t pos = 1; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text[pos]);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

}  // namespace csstext

#include "tools/abcgen/Lexer.h"

#include <charconv>
#include <cstdint>

#include "tools/abcgen/Diagnostics.h"

namespace AbcGen {

std::string describeToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::Identifier:
            return "'" + token.text + "'";
        case TokenKind::Integer:
        case TokenKind::Double:
            return "number '" + token.text + "'";
        case TokenKind::String:
            return "string \"" + token.text + "\"";
        case TokenKind::Punctuator:
            return "'" + token.text + "'";
        case TokenKind::End:
            break;
    }
    return "end of file";
}

namespace {

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isIdentifierPart(char c) {
    return isIdentifierStart(c) || isDigit(c);
}

int hexValue(char c) {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void appendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

class Lexer {
public:
    Lexer(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        for (;;) {
            skipSpaceAndComments();
            Token token;
            token.location = here();
            if (at_ >= text_.size()) {
                tokens.push_back(token);
                return tokens;
            }
            char c = text_[at_];
            if (isIdentifierStart(c)) {
                lexIdentifier(token);
            } else if (isDigit(c) || (c == '.' && at_ + 1 < text_.size() && isDigit(text_[at_ + 1]))) {
                lexNumber(token);
            } else if (c == '"' || c == '\'') {
                lexString(token);
            } else {
                lexPunctuator(token);
            }
            tokens.push_back(std::move(token));
        }
    }

private:
    SourceLocation here() const { return SourceLocation{fileName_, line_, column_}; }

    [[noreturn]] void fail(const std::string& message) const { throw DeclarationError(here(), message); }

    char peek(size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    void advance() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        ++at_;
    }

    void skipSpaceAndComments() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                advance();
            } else if (c == '/' && peek(1) == '/') {
                while (at_ < text_.size() && text_[at_] != '\n') {
                    advance();
                }
            } else if (c == '/' && peek(1) == '*') {
                SourceLocation start = here();
                advance();
                advance();
                while (at_ < text_.size() && !(text_[at_] == '*' && peek(1) == '/')) {
                    advance();
                }
                if (at_ >= text_.size()) {
                    throw DeclarationError(start, "unterminated comment");
                }
                advance();
                advance();
            } else {
                return;
            }
        }
    }

    void lexIdentifier(Token& token) {
        token.kind = TokenKind::Identifier;
        while (at_ < text_.size() && isIdentifierPart(text_[at_])) {
            token.text += text_[at_];
            advance();
        }
    }

    void lexNumber(Token& token) {
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            lexHexNumber(token);
            return;
        }
        bool isDouble = false;
        while (isDigit(peek())) {
            token.text += peek();
            advance();
        }
        if (peek() == '.' && isDigit(peek(1))) {
            isDouble = true;
            token.text += '.';
            advance();
            while (isDigit(peek())) {
                token.text += peek();
                advance();
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            isDouble = true;
            token.text += peek();
            advance();
            if (peek() == '+' || peek() == '-') {
                token.text += peek();
                advance();
            }
            if (!isDigit(peek())) {
                fail("malformed number '" + token.text + "': digits expected in the exponent");
            }
            while (isDigit(peek())) {
                token.text += peek();
                advance();
            }
        }
        if (isIdentifierPart(peek())) {
            fail("malformed number '" + token.text + peek() + "'");
        }
        const char* first = token.text.data();
        const char* last = first + token.text.size();
        if (!isDouble) {
            auto [end, error] = std::from_chars(first, last, token.integer);
            if (error == std::errc() && end == last) {
                token.kind = TokenKind::Integer;
                token.number = static_cast<double>(token.integer);
                return;
            }
        }
        auto [end, error] = std::from_chars(first, last, token.number);
        if (end != last || (error != std::errc() && error != std::errc::result_out_of_range)) {
            fail("malformed number '" + token.text + "'");
        }
        token.kind = TokenKind::Double;
    }

    void lexHexNumber(Token& token) {
        token.text += "0x";
        advance();
        advance();
        uint64_t value = 0;
        bool tooLarge = false;
        while (hexValue(peek()) >= 0) {
            tooLarge = tooLarge || value > (UINT64_MAX >> 4);
            value = (value << 4) | static_cast<uint64_t>(hexValue(peek()));
            token.text += peek();
            advance();
        }
        if (token.text.size() == 2 || isIdentifierPart(peek()) || tooLarge) {
            fail("malformed hexadecimal number '" + token.text + "'");
        }
        token.kind = TokenKind::Integer;
        token.integer = value;
        token.number = static_cast<double>(value);
    }

    void lexString(Token& token) {
        token.kind = TokenKind::String;
        char quote = peek();
        advance();
        for (;;) {
            if (at_ >= text_.size() || peek() == '\n') {
                throw DeclarationError(token.location, "unterminated string");
            }
            char c = peek();
            advance();
            if (c == quote) {
                return;
            }
            if (c != '\\') {
                token.text += c;
                continue;
            }
            lexEscape(token);
        }
    }

    void lexEscape(Token& token) {
        if (at_ >= text_.size()) {
            throw DeclarationError(token.location, "unterminated string");
        }
        char c = peek();
        advance();
        switch (c) {
            case 'n':
                token.text += '\n';
                return;
            case 'r':
                token.text += '\r';
                return;
            case 't':
                token.text += '\t';
                return;
            case 'b':
                token.text += '\b';
                return;
            case 'f':
                token.text += '\f';
                return;
            case 'v':
                token.text += '\v';
                return;
            case '0':
                token.text += '\0';
                return;
            case 'x':
                appendUtf8(token.text, readHexDigits(2));
                return;
            case 'u':
                appendUtf8(token.text, readCodePointEscape());
                return;
            case '\\':
            case '\'':
            case '"':
                token.text += c;
                return;
            default:
                fail(std::string("unknown escape '\\") + c + "' in string");
        }
    }

    // A \u escape; a surrogate pair written as two escapes is one code point.
    // A lone surrogate has no UTF-8 form, so it cannot be a string constant.
    uint32_t readCodePointEscape() {
        uint32_t unit = readHexDigits(4);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            fail("lone low surrogate in string");
        }
        if (unit < 0xD800 || unit > 0xDBFF) {
            return unit;
        }
        if (peek() != '\\' || peek(1) != 'u') {
            fail("high surrogate without a following low surrogate in string");
        }
        advance();
        advance();
        uint32_t low = readHexDigits(4);
        if (low < 0xDC00 || low > 0xDFFF) {
            fail("high surrogate without a following low surrogate in string");
        }
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    uint32_t readHexDigits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            int digit = hexValue(peek());
            if (digit < 0) {
                fail("escape needs " + std::to_string(count) + " hexadecimal digits");
            }
            value = (value << 4) | static_cast<uint32_t>(digit);
            advance();
        }
        return value;
    }

    void lexPunctuator(Token& token) {
        token.kind = TokenKind::Punctuator;
        if (peek() == '.' && peek(1) == '.' && peek(2) == '.') {
            token.text = "...";
            advance();
            advance();
            advance();
            return;
        }
        static constexpr std::string_view kSingles = "{}()[];:,.=*<>-?";
        char c = peek();
        if (kSingles.find(c) == std::string_view::npos) {
            fail(std::string("unexpected character '") + c + "'");
        }
        token.text = std::string(1, c);
        advance();
    }

    std::string_view text_;
    const std::string& fileName_;
    size_t at_ = 0;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
};

}  // namespace

std::vector<Token> tokenize(std::string_view text, const std::string& fileName) {
    return Lexer(text, fileName).run();
}

}  // namespace AbcGen

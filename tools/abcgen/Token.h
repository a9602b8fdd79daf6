// Tokens of the declaration language. Keywords are not tokens of their own:
// most of them are contextual (get, set, activation, initializer ...), so the
// parser reads identifiers and decides by position.
#pragma once

#include <cstdint>
#include <string>

#include "tools/abcgen/SourceLocation.h"

namespace AbcGen {

enum class TokenKind : uint8_t {
    Identifier,
    Integer,  // decimal or hexadecimal digits without a point or exponent
    Double,   // digits with a point or an exponent
    String,
    Punctuator,  // one character of {}()[];:,.=*<>-?  or the three-dot ellipsis
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    // Identifier and punctuator text; the decoded UTF-8 text of a string.
    std::string text;
    // Integer magnitude (integers beyond 64 bits are lexed as Double).
    uint64_t integer = 0;
    double number = 0.0;
    SourceLocation location;

    bool is(TokenKind k, const char* t) const { return kind == k && text == t; }
    bool isPunctuator(const char* t) const { return is(TokenKind::Punctuator, t); }
    bool isIdentifier(const char* t) const { return is(TokenKind::Identifier, t); }
};

// How a token is named in "expected X, found Y" messages.
std::string describeToken(const Token& token);

}  // namespace AbcGen

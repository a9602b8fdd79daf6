// Walks a token list for the parser: look ahead, take, and require tokens,
// with syntax errors that say what was expected and what was found.
#pragma once

#include <string>
#include <vector>

#include "tools/abcgen/Token.h"

namespace AbcGen {

class TokenCursor {
public:
    explicit TokenCursor(std::vector<Token> tokens);

    const Token& peek(size_t ahead = 0) const;
    const Token& take();
    bool atEnd() const { return peek().kind == TokenKind::End; }

    // Takes the token when it is the given punctuator or identifier.
    bool takePunctuator(const char* text);
    bool takeIdentifier(const char* text);

    const Token& expectPunctuator(const char* text);
    // Any identifier; `what` names it in the error ("class name").
    const Token& expectName(const std::string& what);

    [[noreturn]] void failExpected(const std::string& expected) const;
    [[noreturn]] void failAt(const Token& token, const std::string& message) const;

private:
    std::vector<Token> tokens_;
    size_t at_ = 0;
};

}  // namespace AbcGen

#include "tools/abcgen/TokenCursor.h"

#include "tools/abcgen/Diagnostics.h"

namespace AbcGen {

TokenCursor::TokenCursor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {
    if (tokens_.empty() || tokens_.back().kind != TokenKind::End) {
        tokens_.push_back(Token{});
    }
}

const Token& TokenCursor::peek(size_t ahead) const {
    size_t index = at_ + ahead;
    return index < tokens_.size() ? tokens_[index] : tokens_.back();
}

const Token& TokenCursor::take() {
    const Token& token = tokens_[at_];
    if (at_ + 1 < tokens_.size()) {
        ++at_;
    }
    return token;
}

bool TokenCursor::takePunctuator(const char* text) {
    if (!peek().isPunctuator(text)) {
        return false;
    }
    take();
    return true;
}

bool TokenCursor::takeIdentifier(const char* text) {
    if (!peek().isIdentifier(text)) {
        return false;
    }
    take();
    return true;
}

const Token& TokenCursor::expectPunctuator(const char* text) {
    if (!peek().isPunctuator(text)) {
        failExpected(std::string("'") + text + "'");
    }
    return take();
}

const Token& TokenCursor::expectName(const std::string& what) {
    if (peek().kind != TokenKind::Identifier) {
        failExpected(what);
    }
    return take();
}

void TokenCursor::failExpected(const std::string& expected) const {
    throw DeclarationError(peek().location, "expected " + expected + ", found " + describeToken(peek()));
}

void TokenCursor::failAt(const Token& token, const std::string& message) const {
    throw DeclarationError(token.location, message);
}

}  // namespace AbcGen

// Splits a declaration file into tokens. Comments (// and /* */) and white
// space are skipped; string escapes are decoded into UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/abcgen/Token.h"

namespace AbcGen {

// The whole file's tokens, ending with an End token. Throws DeclarationError at
// the first character that starts no token.
std::vector<Token> tokenize(std::string_view text, const std::string& fileName);

}  // namespace AbcGen

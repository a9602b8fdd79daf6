// Reads one declaration file into its syntax tree. The grammar is described in
// README.md; a syntax error ends the parse with a DeclarationError naming the
// file, line and column.
#pragma once

#include <string>
#include <string_view>

#include "tools/abcgen/Ast.h"

namespace AbcGen {

SourceFile parseDeclarations(std::string_view text, const std::string& fileName);

}  // namespace AbcGen

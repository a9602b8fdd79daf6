// The small productions of the declaration grammar that definitions share:
// type annotations, constant literals, metadata and parameter lists.
#pragma once

#include <string>
#include <vector>

#include "tools/abcgen/Ast.h"
#include "tools/abcgen/TokenCursor.h"

namespace AbcGen {

// A dotted name: ident ('.' ident)*, stopping before ".<".
std::string parseDottedName(TokenCursor& cursor, const std::string& what);

// '*' | 'void' | dotted-name ['.<' type '>']
TypeExpr parseType(TokenCursor& cursor);

// ['-'] number | string | true | false | null | undefined | NaN | ['-'] Infinity
Literal parseLiteral(TokenCursor& cursor);

// Zero or more '[' Name ['(' items ')'] ']'.
std::vector<Metadata> parseMetadataList(TokenCursor& cursor);

// '(' parameters ')' with defaults and a final '...rest'.
void parseParameterList(TokenCursor& cursor, FunctionDecl& function);

// After 'var' or 'const': name [':' type] ['=' literal] ';'
void parseFieldRest(TokenCursor& cursor, FieldDecl& field);

}  // namespace AbcGen

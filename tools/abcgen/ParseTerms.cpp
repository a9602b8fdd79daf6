#include "tools/abcgen/ParseTerms.h"

#include <limits>

namespace AbcGen {

std::string parseDottedName(TokenCursor& cursor, const std::string& what) {
    std::string name = cursor.expectName(what).text;
    while (cursor.peek().isPunctuator(".") && cursor.peek(1).kind == TokenKind::Identifier) {
        cursor.take();
        name += '.';
        name += cursor.take().text;
    }
    return name;
}

TypeExpr parseType(TokenCursor& cursor) {
    TypeExpr type;
    type.location = cursor.peek().location;
    if (cursor.takePunctuator("*")) {
        type.kind = TypeExpr::Kind::Any;
        return type;
    }
    if (cursor.takeIdentifier("void")) {
        type.kind = TypeExpr::Kind::Void;
        return type;
    }
    type.kind = TypeExpr::Kind::Name;
    type.name = parseDottedName(cursor, "a type");
    if (cursor.peek().isPunctuator(".") && cursor.peek(1).isPunctuator("<")) {
        cursor.take();
        cursor.take();
        type.parameter = std::make_shared<TypeExpr>(parseType(cursor));
        cursor.expectPunctuator(">");
    }
    return type;
}

Literal parseLiteral(TokenCursor& cursor) {
    Literal literal;
    literal.location = cursor.peek().location;
    bool negative = cursor.takePunctuator("-");
    const Token& token = cursor.peek();
    if (token.kind == TokenKind::Integer) {
        literal.kind = Literal::Kind::Integer;
        literal.magnitude = token.integer;
        literal.negative = negative;
        literal.number = negative ? -token.number : token.number;
        literal.text = (negative ? "-" : "") + token.text;
        cursor.take();
        return literal;
    }
    if (token.kind == TokenKind::Double || token.isIdentifier("Infinity")) {
        literal.kind = Literal::Kind::Double;
        double value =
            token.kind == TokenKind::Double ? token.number : std::numeric_limits<double>::infinity();
        literal.number = negative ? -value : value;
        literal.text = (negative ? "-" : "") + token.text;
        cursor.take();
        return literal;
    }
    if (negative) {
        cursor.failExpected("a number after '-'");
    }
    if (token.kind == TokenKind::String) {
        literal.kind = Literal::Kind::String;
        literal.text = token.text;
    } else if (token.isIdentifier("true")) {
        literal.kind = Literal::Kind::True;
    } else if (token.isIdentifier("false")) {
        literal.kind = Literal::Kind::False;
    } else if (token.isIdentifier("null")) {
        literal.kind = Literal::Kind::Null;
    } else if (token.isIdentifier("undefined")) {
        literal.kind = Literal::Kind::Undefined;
    } else if (token.isIdentifier("NaN")) {
        literal.kind = Literal::Kind::Double;
        literal.number = std::numeric_limits<double>::quiet_NaN();
        literal.text = "NaN";
    } else {
        cursor.failExpected(
            "a constant value (number, string, true, false, null, undefined, NaN or Infinity)");
    }
    cursor.take();
    return literal;
}

namespace {

// A metadata value: a string, a number or a bare word, kept as text.
std::string parseMetadataValue(TokenCursor& cursor) {
    const Token& token = cursor.peek();
    if (token.kind == TokenKind::String || token.kind == TokenKind::Identifier ||
        token.kind == TokenKind::Integer || token.kind == TokenKind::Double) {
        return cursor.take().text;
    }
    cursor.failExpected("a metadata value");
}

MetadataItem parseMetadataItem(TokenCursor& cursor) {
    MetadataItem item;
    item.location = cursor.peek().location;
    if (cursor.peek().kind == TokenKind::Identifier && cursor.peek(1).isPunctuator("=")) {
        item.key = cursor.take().text;
        cursor.take();
    }
    item.value = parseMetadataValue(cursor);
    return item;
}

}  // namespace

std::vector<Metadata> parseMetadataList(TokenCursor& cursor) {
    std::vector<Metadata> list;
    while (cursor.peek().isPunctuator("[")) {
        Metadata metadata;
        metadata.location = cursor.take().location;
        metadata.name = cursor.expectName("a metadata name").text;
        if (cursor.takePunctuator("(")) {
            if (!cursor.peek().isPunctuator(")")) {
                metadata.items.push_back(parseMetadataItem(cursor));
                while (cursor.takePunctuator(",")) {
                    metadata.items.push_back(parseMetadataItem(cursor));
                }
            }
            cursor.expectPunctuator(")");
        }
        cursor.expectPunctuator("]");
        list.push_back(std::move(metadata));
    }
    return list;
}

void parseParameterList(TokenCursor& cursor, FunctionDecl& function) {
    cursor.expectPunctuator("(");
    if (cursor.takePunctuator(")")) {
        return;
    }
    for (;;) {
        Parameter parameter;
        parameter.location = cursor.peek().location;
        bool isRest = cursor.takePunctuator("...");
        parameter.name = cursor.expectName("a parameter name").text;
        if (cursor.takePunctuator(":")) {
            parameter.type = parseType(cursor);
        }
        if (isRest) {
            if (cursor.peek().isPunctuator("=")) {
                cursor.failAt(cursor.peek(), "a rest parameter cannot have a default value");
            }
            function.rest = std::move(parameter);
            if (!cursor.peek().isPunctuator(")")) {
                cursor.failAt(cursor.peek(), "the rest parameter must be the last parameter");
            }
        } else {
            if (cursor.takePunctuator("=")) {
                parameter.defaultValue = parseLiteral(cursor);
            }
            function.parameters.push_back(std::move(parameter));
        }
        if (cursor.takePunctuator(")")) {
            return;
        }
        cursor.expectPunctuator(",");
    }
}

void parseFieldRest(TokenCursor& cursor, FieldDecl& field) {
    field.name = cursor.expectName(field.isConst ? "a constant name" : "a variable name").text;
    if (cursor.takePunctuator(":")) {
        field.type = parseType(cursor);
    }
    if (cursor.takePunctuator("=")) {
        field.value = parseLiteral(cursor);
    }
    if (cursor.peek().isPunctuator(",")) {
        cursor.failAt(cursor.peek(), "declare one variable or constant per statement");
    }
    cursor.expectPunctuator(";");
}

}  // namespace AbcGen

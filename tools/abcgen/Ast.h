// The syntax tree of one declaration file, as written: names are not resolved
// and nothing is checked beyond the grammar. The semantic pass reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/abcgen/SourceLocation.h"

namespace AbcGen {

// [Name(key = "value", "positional")]; a positional item has an empty key.
struct MetadataItem {
    std::string key;
    std::string value;
    SourceLocation location;
};

struct Metadata {
    std::string name;
    std::vector<MetadataItem> items;
    SourceLocation location;
};

// A type annotation: '*', 'void', or a possibly dotted name with an optional
// type parameter (Vector.<T>). No annotation at all is std::nullopt where a
// TypeExpr is optional, and means untyped, as '*' does.
struct TypeExpr {
    enum class Kind : uint8_t { Any, Void, Name };
    Kind kind = Kind::Any;
    std::string name;
    std::shared_ptr<TypeExpr> parameter;
    SourceLocation location;

    // The annotation as written: "*", "void", "a.b.C", "Vector.<int>".
    std::string spelling() const;
};

// A constant initialiser or parameter default.
struct Literal {
    enum class Kind : uint8_t { Undefined, Null, True, False, Integer, Double, String };
    Kind kind = Kind::Undefined;
    // Integer: the magnitude and sign as written (hexadecimal literals are
    // never negative unless a minus sign is written).
    uint64_t magnitude = 0;
    bool negative = false;
    double number = 0.0;  // Double, and Integer's value as a double
    std::string text;     // String; the source spelling for numbers
    SourceLocation location;
};

enum class Access : uint8_t { Default, Public, Internal, Private, Protected, Custom };

struct Attributes {
    Access access = Access::Default;
    std::string customNamespace;  // the namespace's name when access is Custom
    bool isStatic = false;
    bool isFinal = false;
    bool isOverride = false;
    bool isNative = false;
    bool isDynamic = false;
    SourceLocation location;
};

struct Parameter {
    std::string name;
    std::optional<TypeExpr> type;
    std::optional<Literal> defaultValue;
    SourceLocation location;
};

struct FieldDecl {
    std::vector<Metadata> metadata;
    Attributes attributes;
    bool isConst = false;
    std::string name;
    std::optional<TypeExpr> type;
    std::optional<Literal> value;
    SourceLocation location;
};

struct FunctionDecl;

// What a declaration says about a body that is written elsewhere: whether it
// makes an activation, with which slots, and which functions it creates.
struct FunctionBody {
    bool hasActivation = false;
    std::vector<FieldDecl> activationSlots;
    SourceLocation activationLocation;
    std::vector<FunctionDecl> innerFunctions;
    bool usesArguments = false;  // `arguments;`: the body reads the actual argument list
    SourceLocation argumentsLocation;
};

enum class AccessorKind : uint8_t { None, Getter, Setter };

struct FunctionDecl {
    std::vector<Metadata> metadata;
    Attributes attributes;
    AccessorKind accessor = AccessorKind::None;
    std::string name;  // empty for an anonymous inner function
    std::vector<Parameter> parameters;
    std::optional<Parameter> rest;
    std::optional<TypeExpr> returnType;
    FunctionBody body;
    SourceLocation location;
};

struct NamespaceDecl {
    std::vector<Metadata> metadata;
    Attributes attributes;
    std::string name;
    std::string uri;
    SourceLocation location;
};

struct ClassDecl {
    std::vector<Metadata> metadata;
    Attributes attributes;
    bool isInterface = false;
    std::string name;
    std::optional<TypeExpr> base;      // classes: extends
    std::vector<TypeExpr> interfaces;  // classes: implements; interfaces: extends
    std::vector<FieldDecl> fields;
    std::vector<FunctionDecl> functions;  // constructor included, in declaration order
    std::optional<FunctionBody> staticInitializer;
    SourceLocation staticInitializerLocation;
    SourceLocation location;
};

struct ImportDecl {
    std::string packageName;
    std::string name;  // empty for a wildcard import
    SourceLocation location;
};

using Definition = std::variant<ClassDecl, FunctionDecl, FieldDecl, NamespaceDecl>;

struct PackageDecl {
    std::string name;  // dotted; empty for the top-level package
    std::vector<ImportDecl> imports;
    std::vector<Definition> definitions;
    SourceLocation location;
};

// One declaration file: one script of the block.
struct SourceFile {
    std::string path;
    std::vector<PackageDecl> packages;
    std::optional<FunctionBody> scriptInitializer;
    SourceLocation scriptInitializerLocation;
};

}  // namespace AbcGen

// Every package-level definition seen (the block's and the referenced blocks'),
// and the lookup of a name from a place in a declaration file: file-private
// definitions first, then the file's own package, then single-name imports,
// then wildcard imports together with the packages every file sees (the
// top-level package and __AS3__.vec), where two answers are an ambiguity.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/abcgen/Diagnostics.h"
#include "tools/abcgen/Model.h"

namespace AbcGen {

struct PackageDefinition {
    enum class Kind : uint8_t { Type, Namespace, Function, Variable };
    Kind kind = Kind::Type;
    std::string package;
    std::string name;
    Access visibility = Access::Internal;  // Public, Internal or Private (to its file)
    const SourceFile* file = nullptr;
    TypeInfo* type = nullptr;                      // Kind::Type
    const NamespaceDecl* namespaceDecl = nullptr;  // Kind::Namespace
    SourceLocation location;
};

// Where a name is looked up from.
struct LookupScope {
    const SourceFile* file = nullptr;
    const PackageDecl* package = nullptr;
};

class DefinitionTable {
public:
    // Registers a definition; a second definition of the same name in the same
    // package (or, for private ones, the same file) is reported.
    void add(PackageDefinition definition, Diagnostics& diagnostics);

    // The definition a simple or dotted name denotes from `scope`. Reports
    // unknown and ambiguous names (naming `what`: "type", "namespace") and
    // gives none for them.
    const PackageDefinition* resolve(const std::string& name, const LookupScope& scope,
                                     const SourceLocation& location, const std::string& what,
                                     Diagnostics& diagnostics) const;

    // Checks the imports of a package block: each must name something known.
    void checkImports(const PackageDecl& package, const SourceFile& file, Diagnostics& diagnostics) const;

    // The definition with that dotted name, whatever its visibility.
    const PackageDefinition* findQualified(const std::string& dottedName) const;

private:
    std::vector<const PackageDefinition*> visibleIn(const std::string& package, const std::string& name,
                                                    const LookupScope& scope) const;

    // (package, name) -> definitions; private ones of different files share a key.
    std::map<std::pair<std::string, std::string>, std::vector<PackageDefinition>> definitions_;
};

// Splits "a.b.C" into ("a.b", "C").
std::pair<std::string, std::string> splitDottedName(const std::string& dottedName);

}  // namespace AbcGen

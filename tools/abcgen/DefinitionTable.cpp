#include "tools/abcgen/DefinitionTable.h"

#include <array>

namespace AbcGen {

namespace {

// Packages whose public definitions every file sees without an import.
constexpr std::array<const char*, 2> kOpenPackages = {"", "__AS3__.vec"};

std::string joinName(const std::string& package, const std::string& name) {
    return package.empty() ? name : package + "." + name;
}

}  // namespace

std::pair<std::string, std::string> splitDottedName(const std::string& dottedName) {
    size_t dot = dottedName.rfind('.');
    if (dot == std::string::npos) {
        return {"", dottedName};
    }
    return {dottedName.substr(0, dot), dottedName.substr(dot + 1)};
}

void DefinitionTable::add(PackageDefinition definition, Diagnostics& diagnostics) {
    auto& list = definitions_[{definition.package, definition.name}];
    for (const PackageDefinition& existing : list) {
        bool sameScope = definition.visibility != Access::Private || existing.visibility != Access::Private ||
                         existing.file == definition.file;
        if (sameScope) {
            diagnostics.error(definition.location, "'" + joinName(definition.package, definition.name) +
                                                       "' is already defined at " +
                                                       existing.location.describe());
            return;
        }
    }
    list.push_back(std::move(definition));
}

std::vector<const PackageDefinition*> DefinitionTable::visibleIn(const std::string& package,
                                                                 const std::string& name,
                                                                 const LookupScope& scope) const {
    std::vector<const PackageDefinition*> found;
    auto entry = definitions_.find({package, name});
    if (entry == definitions_.end()) {
        return found;
    }
    for (const PackageDefinition& definition : entry->second) {
        bool visible = definition.visibility == Access::Public ||
                       (definition.visibility == Access::Internal && scope.package != nullptr &&
                        scope.package->name == package) ||
                       (definition.visibility == Access::Private && definition.file == scope.file);
        if (visible) {
            found.push_back(&definition);
        }
    }
    return found;
}

const PackageDefinition* DefinitionTable::resolve(const std::string& name, const LookupScope& scope,
                                                  const SourceLocation& location, const std::string& what,
                                                  Diagnostics& diagnostics) const {
    if (name.find('.') != std::string::npos) {
        auto [package, local] = splitDottedName(name);
        std::vector<const PackageDefinition*> found = visibleIn(package, local, scope);
        if (found.empty()) {
            diagnostics.error(location, "unknown " + what + " '" + name + "'");
            return nullptr;
        }
        return found.front();
    }

    // File-private definitions, then the file's own package.
    if (scope.file != nullptr) {
        for (const PackageDecl& package : scope.file->packages) {
            for (const PackageDefinition* definition : visibleIn(package.name, name, scope)) {
                if (definition->visibility == Access::Private) {
                    return definition;
                }
            }
        }
    }
    std::string ownPackage = scope.package != nullptr ? scope.package->name : "";
    std::vector<const PackageDefinition*> own = visibleIn(ownPackage, name, scope);
    if (!own.empty()) {
        return own.front();
    }

    std::vector<ImportDecl> noImports;
    const std::vector<ImportDecl>& imports = scope.package != nullptr ? scope.package->imports : noImports;
    for (const ImportDecl& import : imports) {
        if (import.name == name) {
            std::vector<const PackageDefinition*> found = visibleIn(import.packageName, name, scope);
            if (!found.empty()) {
                return found.front();
            }
        }
    }

    std::vector<const PackageDefinition*> candidates;
    auto consider = [&](const std::string& package) {
        for (const PackageDefinition* definition : visibleIn(package, name, scope)) {
            bool known = false;
            for (const PackageDefinition* candidate : candidates) {
                known = known || candidate == definition;
            }
            if (!known) {
                candidates.push_back(definition);
            }
        }
    };
    for (const ImportDecl& import : imports) {
        if (import.name.empty()) {
            consider(import.packageName);
        }
    }
    for (const char* package : kOpenPackages) {
        consider(package);
    }
    if (candidates.empty()) {
        diagnostics.error(location, "unknown " + what + " '" + name + "'");
        return nullptr;
    }
    if (candidates.size() > 1) {
        diagnostics.error(location, "'" + name + "' is ambiguous: it may be " +
                                        joinName(candidates[0]->package, name) + " or " +
                                        joinName(candidates[1]->package, name));
        return nullptr;
    }
    return candidates.front();
}

void DefinitionTable::checkImports(const PackageDecl& package, const SourceFile& file,
                                   Diagnostics& diagnostics) const {
    LookupScope scope{&file, &package};
    for (const ImportDecl& import : package.imports) {
        if (!import.name.empty()) {
            if (visibleIn(import.packageName, import.name, scope).empty()) {
                diagnostics.error(import.location, "import of unknown definition '" +
                                                       joinName(import.packageName, import.name) + "'");
            }
            continue;
        }
        bool any = false;
        for (const auto& [key, list] : definitions_) {
            any = any || key.first == import.packageName;
        }
        if (!any) {
            diagnostics.error(import.location, "import of unknown package '" + import.packageName + "'");
        }
    }
}

const PackageDefinition* DefinitionTable::findQualified(const std::string& dottedName) const {
    auto [package, local] = splitDottedName(dottedName);
    auto entry = definitions_.find({package, local});
    if (entry == definitions_.end() || entry->second.empty()) {
        return nullptr;
    }
    return &entry->second.front();
}

}  // namespace AbcGen

#include <set>

#include "tools/abcgen/BlockAnalyzer.h"

namespace AbcGen {

std::optional<ResolvedType> BlockAnalyzer::resolveType(const TypeExpr& expr, const LookupScope& scope,
                                                       bool allowVoid) {
    ResolvedType resolved;
    switch (expr.kind) {
        case TypeExpr::Kind::Any:
            return resolved;
        case TypeExpr::Kind::Void:
            if (!allowVoid) {
                diagnostics_.error(expr.location, "void is only a return type");
                return std::nullopt;
            }
            resolved.kind = ResolvedType::Kind::Void;
            return resolved;
        case TypeExpr::Kind::Name:
            break;
    }
    const PackageDefinition* definition =
        definitions_.resolve(expr.name, scope, expr.location, "type", diagnostics_);
    if (definition == nullptr) {
        return std::nullopt;
    }
    if (definition->kind != PackageDefinition::Kind::Type) {
        diagnostics_.error(expr.location, "'" + expr.name + "' is not a type");
        return std::nullopt;
    }
    resolved.kind = ResolvedType::Kind::Class;
    resolved.type = definition->type;
    bool isVector =
        definition->type->name.ns == NamespaceId{NamespaceKind::Package, "__AS3__.vec", nullptr} &&
        definition->type->name.name == "Vector";
    if (expr.parameter) {
        if (!isVector) {
            diagnostics_.error(expr.location, "only Vector takes a type parameter, not '" + expr.name + "'");
            return std::nullopt;
        }
        std::optional<ResolvedType> parameter = resolveType(*expr.parameter, scope, false);
        if (!parameter) {
            return std::nullopt;
        }
        resolved.parameter = std::make_shared<const ResolvedType>(std::move(*parameter));
    }
    return resolved;
}

std::optional<ResolvedType> BlockAnalyzer::resolveOptionalType(const std::optional<TypeExpr>& expr,
                                                               const LookupScope& scope, bool allowVoid) {
    if (!expr) {
        return ResolvedType{};
    }
    return resolveType(*expr, scope, allowVoid);
}

// A class of the top-level package that the generator itself relies on
// (Object as the implicit base, Class for the static side ...).
const TypeInfo* BlockAnalyzer::topLevelType(const char* name, const SourceLocation& location) {
    const PackageDefinition* definition = definitions_.findQualified(name);
    if (definition == nullptr || definition->kind != PackageDefinition::Kind::Type ||
        definition->visibility != Access::Public) {
        diagnostics_.error(location, std::string("the top-level class '") + name +
                                         "' is not declared; reference the core library's manifest");
        return nullptr;
    }
    return definition->type;
}

void BlockAnalyzer::resolveHeaders() {
    for (TypeInfo& type : model_.types) {
        resolveHeader(type);
    }
    if (!diagnostics_.hasErrors()) {
        checkInheritanceCycles();
    }
}

void BlockAnalyzer::resolveHeader(TypeInfo& type) {
    const ClassDecl& decl = *type.decl;
    LookupScope scope = scopeOf(type);
    if (!decl.isInterface) {
        if (decl.base) {
            std::optional<ResolvedType> base = resolveType(*decl.base, scope, false);
            if (base && (base->kind != ResolvedType::Kind::Class || base->parameter)) {
                diagnostics_.error(decl.base->location,
                                   "a class extends a class, not '" + decl.base->spelling() + "'");
            } else if (base) {
                type.base = base->type;
            }
        } else if (!isTopLevelClass(&type, "Object")) {
            type.base = topLevelType("Object", decl.location);
        }
        if (type.base != nullptr && type.base->isInterface) {
            diagnostics_.error(decl.base ? decl.base->location : decl.location,
                               "class '" + type.dottedName + "' cannot extend the interface '" +
                                   type.base->dottedName + "'; implement it");
        } else if (type.base != nullptr && type.base->isFinal) {
            diagnostics_.error(decl.location, "class '" + type.dottedName +
                                                  "' cannot extend the final class '" +
                                                  type.base->dottedName + "'");
        }
    }
    for (const TypeExpr& expr : decl.interfaces) {
        std::optional<ResolvedType> resolved = resolveType(expr, scope, false);
        if (!resolved) {
            continue;
        }
        if (resolved->kind != ResolvedType::Kind::Class || resolved->parameter ||
            !resolved->type->isInterface) {
            diagnostics_.error(expr.location,
                               std::string(decl.isInterface ? "an interface extends" : "a class implements") +
                                   " interfaces; '" + expr.spelling() + "' is not one");
            continue;
        }
        for (const TypeInfo* known : type.interfaces) {
            if (known == resolved->type) {
                diagnostics_.error(expr.location, "interface '" + expr.spelling() + "' is named twice");
            }
        }
        type.interfaces.push_back(resolved->type);
    }
}

void BlockAnalyzer::checkInheritanceCycles() {
    for (const TypeInfo& type : model_.types) {
        std::set<const TypeInfo*> seen{&type};
        for (const TypeInfo* base = type.base; base != nullptr; base = base->base) {
            if (!seen.insert(base).second) {
                diagnostics_.error(type.decl->location,
                                   "class '" + type.dottedName + "' inherits from itself");
                break;
            }
        }
        // Interfaces: a depth-first walk that meets the starting type again.
        std::vector<const TypeInfo*> work(type.interfaces.begin(), type.interfaces.end());
        std::set<const TypeInfo*> visited;
        while (!work.empty()) {
            const TypeInfo* next = work.back();
            work.pop_back();
            if (next == &type) {
                diagnostics_.error(type.decl->location, "interface '" + type.dottedName + "' extends itself");
                break;
            }
            if (visited.insert(next).second) {
                work.insert(work.end(), next->interfaces.begin(), next->interfaces.end());
            }
        }
    }
}

void BlockAnalyzer::orderClasses() {
    std::set<const TypeInfo*> placed;
    for (const FixedClass& fixed : model_.manifest->classOrder) {
        const PackageDefinition* definition = definitions_.findQualified(fixed.qualifiedName);
        if (definition == nullptr || definition->kind != PackageDefinition::Kind::Type ||
            !definition->type->inBlock) {
            diagnostics_.error(fixed.location, "the class list names '" + fixed.qualifiedName +
                                                   "', which this block does not declare");
            continue;
        }
        if (!placed.insert(definition->type).second) {
            diagnostics_.error(fixed.location, "the class list names '" + fixed.qualifiedName + "' twice");
            continue;
        }
        model_.classes.push_back(definition->type);
    }
    for (TypeInfo& type : model_.types) {
        if (type.inBlock && !placed.contains(&type)) {
            model_.classes.push_back(&type);
        }
    }
    for (size_t i = 0; i < model_.classes.size(); ++i) {
        model_.classes[i]->classIndex = static_cast<uint32_t>(i);
    }
    checkClassOrder();
}

// The VM resolves a class's base and interfaces while it reads the class list,
// so within the block they must come first. In the block that declares Object,
// the VM takes the first type without base for Object, so nothing without base
// (an interface) may come before it.
void BlockAnalyzer::checkClassOrder() {
    const TypeInfo* object = nullptr;
    for (const TypeInfo* type : model_.classes) {
        if (isTopLevelClass(type, "Object") && object == nullptr) {
            object = type;
        }
    }
    for (const TypeInfo* type : model_.classes) {
        if (object != nullptr && type != object && type->base == nullptr &&
            type->classIndex < object->classIndex) {
            diagnostics_.error(type->decl->location, "'" + type->dottedName +
                                                         "' has no base, so it must come after Object in the "
                                                         "class order (the VM takes the first for Object)");
        }
        std::vector<const TypeInfo*> needed(type->interfaces.begin(), type->interfaces.end());
        if (type->base != nullptr) {
            needed.insert(needed.begin(), type->base);
        }
        for (const TypeInfo* other : needed) {
            if (other->inBlock && other->classIndex >= type->classIndex) {
                diagnostics_.error(type->decl->location,
                                   "'" + type->dottedName + "' must come after '" + other->dottedName +
                                       "' in the class order (the manifest's class list "
                                       "and file order decide it)");
            }
        }
    }
}

}  // namespace AbcGen

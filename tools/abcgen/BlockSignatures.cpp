#include "tools/abcgen/BlockAnalyzer.h"
#include "tools/abcgen/ConstantValues.h"
#include "tools/abcgen/MetadataDirectives.h"

namespace AbcGen {

namespace {

// Names in activations are plain locals: the empty public namespace.
const NamespaceId kPublicNamespace{NamespaceKind::Package, "", nullptr};

}  // namespace

std::optional<NamespaceId> BlockAnalyzer::customNamespace(const Attributes& attributes,
                                                          const LookupScope& scope) {
    const PackageDefinition* definition = definitions_.resolve(
        attributes.customNamespace, scope, attributes.location, "namespace", diagnostics_);
    if (definition == nullptr) {
        return std::nullopt;
    }
    if (definition->kind != PackageDefinition::Kind::Namespace) {
        diagnostics_.error(attributes.location, "'" + attributes.customNamespace + "' is not a namespace");
        return std::nullopt;
    }
    return NamespaceId{NamespaceKind::Namespace, definition->namespaceDecl->uri, nullptr};
}

// Public class members live in the empty public namespace, internal ones in
// their package's internal namespace, private and protected ones in the
// class's own namespaces.
NamespaceId BlockAnalyzer::memberNamespace(const TypeInfo& type, const Attributes& attributes,
                                           const LookupScope& scope) {
    switch (attributes.access) {
        case Access::Public:
            return kPublicNamespace;
        case Access::Private:
            return type.privateNs;
        case Access::Protected:
            return attributes.isStatic ? type.staticProtectedNs : type.protectedNs;
        case Access::Custom:
            return customNamespace(attributes, scope).value_or(kPublicNamespace);
        case Access::Default:
        case Access::Internal:
            break;
    }
    return NamespaceId{NamespaceKind::PackageInternal, type.package->name, nullptr};
}

// Package definitions: public ones in the package's namespace, internal ones
// in its internal namespace, private ones in the file's private namespace.
NamespaceId BlockAnalyzer::packageNamespace(const ScriptInfo& script, const PackageDecl& package,
                                            const Attributes& attributes, const LookupScope& scope) {
    switch (attributes.access) {
        case Access::Public:
            return NamespaceId{NamespaceKind::Package, package.name, nullptr};
        case Access::Private:
            return script.privateNs;
        case Access::Protected:
            diagnostics_.error(attributes.location, "a package definition cannot be protected");
            break;
        case Access::Custom:
            return customNamespace(attributes, scope).value_or(kPublicNamespace);
        case Access::Default:
        case Access::Internal:
            break;
    }
    return NamespaceId{NamespaceKind::PackageInternal, package.name, nullptr};
}

SlotInfo BlockAnalyzer::resolveSlot(const FieldDecl& field, const NamespaceId& ns, const LookupScope& scope) {
    SlotInfo slot;
    slot.kind = field.isConst ? SlotInfo::Kind::Const : SlotInfo::Kind::Var;
    slot.name = QualifiedName{ns, field.name};
    slot.metadata = &field.metadata;
    slot.location = field.location;
    std::optional<ResolvedType> type = resolveOptionalType(field.type, scope, false);
    if (type) {
        slot.type = std::move(*type);
    }
    if (field.value && type) {
        std::string error;
        std::optional<ConstantValue> value = checkConstant(*field.value, slot.type, error);
        if (value) {
            slot.value = std::move(*value);
        } else {
            diagnostics_.error(field.value->location, error);
        }
    }
    return slot;
}

void BlockAnalyzer::resolveSignature(MethodModel& method, const FunctionDecl& decl,
                                     const LookupScope& scope) {
    Signature& signature = method.signature;
    bool sawDefault = false;
    for (const Parameter& parameter : decl.parameters) {
        ResolvedParameter resolved;
        resolved.name = parameter.name;
        resolved.location = parameter.location;
        std::optional<ResolvedType> type = resolveOptionalType(parameter.type, scope, false);
        if (type) {
            resolved.type = std::move(*type);
        }
        if (parameter.defaultValue && type) {
            std::string error;
            resolved.defaultValue = checkConstant(*parameter.defaultValue, resolved.type, error);
            if (!resolved.defaultValue) {
                diagnostics_.error(parameter.defaultValue->location, error);
            }
        }
        if (parameter.defaultValue) {
            sawDefault = true;
        } else if (sawDefault) {
            diagnostics_.error(
                parameter.location,
                "parameter '" + parameter.name + "' needs a default value: an earlier parameter has one");
        }
        signature.parameters.push_back(std::move(resolved));
    }
    if (decl.rest) {
        signature.hasRest = true;
        std::optional<ResolvedType> type = resolveOptionalType(decl.rest->type, scope, false);
        bool isArray =
            type && type->kind == ResolvedType::Kind::Class && isTopLevelClass(type->type, "Array");
        if (type && type->kind != ResolvedType::Kind::Any && !isArray) {
            diagnostics_.error(decl.rest->location, "a rest parameter is untyped or an Array");
        }
    }
    std::optional<ResolvedType> returnType = resolveOptionalType(decl.returnType, scope, true);
    if (returnType) {
        signature.returnType = std::move(*returnType);
    }
    checkAccessorSignature(method, decl);
    if (decl.accessor == AccessorKind::Setter) {
        // A setter's omitted return type is void, as the block writes it.
        signature.returnType = ResolvedType{ResolvedType::Kind::Void, nullptr, nullptr};
    }
}

void BlockAnalyzer::checkAccessorSignature(const MethodModel& method, const FunctionDecl& decl) {
    if (decl.accessor == AccessorKind::Getter) {
        if (!decl.parameters.empty() || decl.rest) {
            diagnostics_.error(decl.location, "getter '" + decl.name + "' takes no parameters");
        }
        if (method.signature.returnType.kind == ResolvedType::Kind::Void) {
            diagnostics_.error(decl.location, "getter '" + decl.name + "' must return a value, not void");
        }
    } else if (decl.accessor == AccessorKind::Setter) {
        if (decl.parameters.size() != 1 || decl.rest) {
            diagnostics_.error(decl.location, "setter '" + decl.name + "' takes exactly one parameter");
        }
        if (decl.returnType && decl.returnType->kind != TypeExpr::Kind::Void) {
            diagnostics_.error(decl.returnType->location, "setter '" + decl.name + "' returns void");
        }
    }
}

void BlockAnalyzer::resolveNativeMethod(MethodModel& method, const FunctionDecl& decl,
                                        const LookupScope& scope) {
    method.isNative = decl.attributes.isNative;
    if (!method.isNative) {
        rejectDirective(decl.metadata, "native", "on a method that is not native", diagnostics_);
        return;
    }
    if (!contextOf(*scope.file).manifest->isLibrary) {
        diagnostics_.error(decl.attributes.location, "native methods are only allowed in library blocks");
    }
    if (method.isInterfaceMethod) {
        diagnostics_.error(decl.attributes.location, "an interface method cannot be native");
    }
    method.nativeHandler = readNativeHandler(decl.metadata, diagnostics_);
}

void BlockAnalyzer::resolveBody(MethodModel& method, const FunctionBody* body, const LookupScope& scope) {
    if (body == nullptr) {
        return;
    }
    bool declaresSomething = body->hasActivation || body->usesArguments || !body->innerFunctions.empty();
    if (declaresSomething && (method.isNative || method.isInterfaceMethod)) {
        diagnostics_.error(method.location,
                           std::string(method.isNative ? "a native method" : "an interface method") +
                               " has no body, so no activation, arguments or inner functions");
        return;
    }
    method.needsActivation = body->hasActivation;
    if (body->usesArguments) {
        // The list is the argument area's words as they stand, which are the
        // tagged values themselves only for untyped parameters.
        bool untyped = true;
        for (const ResolvedParameter& parameter : method.signature.parameters) {
            untyped = untyped && parameter.type.kind == ResolvedType::Kind::Any;
        }
        if (method.signature.hasRest) {
            diagnostics_.error(body->argumentsLocation, "a method with '...rest' cannot also take 'arguments'");
        } else if (!untyped) {
            diagnostics_.error(body->argumentsLocation,
                               "a method that takes 'arguments' declares only untyped parameters");
        }
        method.needsArguments = true;
    }
    for (const FieldDecl& field : body->activationSlots) {
        method.activationSlots.push_back(resolveSlot(field, kPublicNamespace, scope));
    }
    for (const FunctionDecl& inner : body->innerFunctions) {
        MethodModel& function = newMethod(MethodRole::InnerFunction, &inner, inner.location);
        function.abcName = inner.name;
        resolveSignature(function, inner, scope);
        resolveBody(function, &inner.body, scope);
        method.innerFunctions.push_back(&function);
    }
}

}  // namespace AbcGen

#include "tools/abcgen/BlockAnalyzer.h"
#include "tools/abcgen/MetadataDirectives.h"

namespace AbcGen {

namespace {

MemberInfo::Kind memberKindOf(AccessorKind accessor) {
    switch (accessor) {
        case AccessorKind::Getter:
            return MemberInfo::Kind::Getter;
        case AccessorKind::Setter:
            return MemberInfo::Kind::Setter;
        case AccessorKind::None:
            break;
    }
    return MemberInfo::Kind::Method;
}

std::string cppPrefixOf(const Attributes& attributes) {
    return attributes.access == Access::Custom ? attributes.customNamespace + "_" : std::string();
}

MethodRole roleOf(MemberInfo::Kind kind) {
    switch (kind) {
        case MemberInfo::Kind::Getter:
            return MethodRole::Getter;
        case MemberInfo::Kind::Setter:
            return MethodRole::Setter;
        case MemberInfo::Kind::Method:
            break;
    }
    return MethodRole::Method;
}

}  // namespace

void BlockAnalyzer::resolveMembers() {
    for (TypeInfo& type : model_.types) {
        resolveTypeMembers(type);
    }
    for (ScriptInfo& script : model_.scriptStorage) {
        resolveScript(script);
    }
}

MethodModel& BlockAnalyzer::newMethod(MethodRole role, const FunctionDecl* decl,
                                      const SourceLocation& location) {
    MethodModel& method = model_.methodStorage.emplace_back();
    method.role = role;
    method.location = location;
    if (decl != nullptr) {
        methodOf_[decl] = &method;
    }
    return method;
}

void BlockAnalyzer::resolveTypeMembers(TypeInfo& type) {
    const ClassDecl& decl = *type.decl;
    for (const FieldDecl& field : decl.fields) {
        resolveField(type, field);
    }
    const FunctionDecl* constructor = nullptr;
    for (const FunctionDecl& function : decl.functions) {
        bool isConstructor = !decl.isInterface && function.name == decl.name &&
                             function.accessor == AccessorKind::None && !function.attributes.isStatic;
        if (!isConstructor) {
            resolveFunction(type, function);
        } else if (constructor != nullptr) {
            diagnostics_.error(function.location, "class '" + type.dottedName + "' has a second constructor");
        } else {
            constructor = &function;
        }
    }
    resolveConstructor(type, constructor);

    MethodModel& initializer = newMethod(MethodRole::ClassInitializer, nullptr, decl.location);
    if (decl.staticInitializer) {
        if (decl.isInterface) {
            diagnostics_.error(decl.staticInitializerLocation, "an interface has no static initializer");
        }
        initializer.location = decl.staticInitializerLocation;
        resolveBody(initializer, &*decl.staticInitializer, scopeOf(type));
    }
    type.classInitializer = &initializer;
}

void BlockAnalyzer::resolveField(TypeInfo& type, const FieldDecl& field) {
    if (type.isInterface) {
        diagnostics_.error(field.location, "interface '" + type.dottedName + "' can only declare methods");
        return;
    }
    const Attributes& attributes = field.attributes;
    if (attributes.isOverride || attributes.isNative || attributes.isFinal || attributes.isDynamic) {
        diagnostics_.error(attributes.location,
                           "a variable or constant cannot be override, native, final or dynamic");
    }
    rejectDirective(field.metadata, "native", "on a variable or constant", diagnostics_);
    LookupScope scope = scopeOf(type);
    SlotInfo slot = resolveSlot(field, memberNamespace(type, attributes, scope), scope);
    slot.apiLevels = apiLevelsFor(field.metadata, slot.name.ns, *type.file, field.location);
    slot.cppPrefix = cppPrefixOf(attributes);
    (attributes.isStatic ? type.classTraits : type.instanceTraits).slots.push_back(std::move(slot));
}

void BlockAnalyzer::resolveFunctionParts(MemberInfo& member, MethodModel& method,
                                         const FunctionDecl& function, const LookupScope& scope) {
    member.metadata = &function.metadata;
    member.location = function.location;
    member.method = &method;
    resolveSignature(method, function, scope);
    resolveNativeMethod(method, function, scope);
    resolveBody(method, &function.body, scope);
}

void BlockAnalyzer::resolveFunction(TypeInfo& type, const FunctionDecl& function) {
    LookupScope scope = scopeOf(type);
    const Attributes& attributes = function.attributes;
    MemberInfo member;
    member.kind = memberKindOf(function.accessor);
    MethodModel& method = newMethod(roleOf(member.kind), &function, function.location);
    method.abcName = function.name;
    if (type.isInterface) {
        method.isInterfaceMethod = true;
        bool plain = attributes.access == Access::Default && !attributes.isStatic && !attributes.isFinal &&
                     !attributes.isOverride && !attributes.isNative && !attributes.isDynamic;
        if (!plain) {
            diagnostics_.error(attributes.location, "interface methods take no attributes");
        }
        member.name = QualifiedName{type.interfaceNs, function.name};
    } else {
        if (attributes.isDynamic) {
            diagnostics_.error(attributes.location, "a method cannot be dynamic");
        }
        if (attributes.isStatic && attributes.isOverride) {
            diagnostics_.error(attributes.location, "a static method cannot override");
        }
        member.name = QualifiedName{memberNamespace(type, attributes, scope), function.name};
        member.isFinal = attributes.isFinal;
        member.isOverride = attributes.isOverride;
        member.cppPrefix = cppPrefixOf(attributes);
    }
    member.apiLevels = apiLevelsFor(function.metadata, member.name.ns, *type.file, function.location);
    resolveFunctionParts(member, method, function, scope);
    (attributes.isStatic ? type.classTraits : type.instanceTraits).members.push_back(std::move(member));
}

void BlockAnalyzer::resolveConstructor(TypeInfo& type, const FunctionDecl* function) {
    LookupScope scope = scopeOf(type);
    MethodModel& method =
        newMethod(MethodRole::Constructor, function, function ? function->location : type.decl->location);
    method.abcName = type.decl->name;
    method.isInterfaceMethod = type.isInterface;
    type.constructor = &method;
    if (function == nullptr) {
        return;
    }
    const Attributes& attributes = function->attributes;
    bool plainAccess = attributes.access == Access::Default || attributes.access == Access::Public;
    if (!plainAccess || attributes.isFinal || attributes.isOverride || attributes.isNative ||
        attributes.isDynamic) {
        diagnostics_.error(attributes.location,
                           "a constructor is public and takes no other attributes "
                           "(a native constructor is written as a private native method it calls)");
    }
    if (function->returnType) {
        diagnostics_.error(function->returnType->location, "a constructor declares no return type");
    }
    for (const Metadata& metadata : function->metadata) {
        diagnostics_.error(metadata.location,
                           "metadata on a constructor has no trait to go to; put it on the class");
    }
    resolveSignature(method, *function, scope);
    resolveBody(method, &function->body, scope);
}

void BlockAnalyzer::resolveScript(ScriptInfo& script) {
    const SourceFile& file = *script.file;
    for (const PackageDecl& package : file.packages) {
        for (const Definition& definition : package.definitions) {
            resolveScriptDefinition(script, package, definition);
        }
    }
    SourceLocation location{file.path, 0, 0};
    MethodModel& initializer = newMethod(MethodRole::ScriptInitializer, nullptr, location);
    if (file.scriptInitializer) {
        initializer.location = file.scriptInitializerLocation;
        resolveBody(initializer, &*file.scriptInitializer, LookupScope{&file, nullptr});
    }
    script.initializer = &initializer;
}

void BlockAnalyzer::resolveScriptDefinition(ScriptInfo& script, const PackageDecl& package,
                                            const Definition& definition) {
    LookupScope scope{script.file, &package};
    if (const auto* decl = std::get_if<ClassDecl>(&definition)) {
        const TypeInfo* type = typeOf_.at(decl);
        SlotInfo slot;
        slot.kind = SlotInfo::Kind::Class;
        slot.name = type->name;
        slot.apiLevels = type->apiLevels;
        slot.classType = type;
        slot.metadata = &decl->metadata;
        slot.location = decl->location;
        script.traits.slots.push_back(std::move(slot));
        return;
    }
    if (const auto* decl = std::get_if<NamespaceDecl>(&definition)) {
        SlotInfo slot;
        slot.kind = SlotInfo::Kind::Const;
        slot.name = QualifiedName{packageNamespace(script, package, decl->attributes, scope), decl->name};
        slot.apiLevels = apiLevelsFor(decl->metadata, slot.name.ns, *script.file, decl->location);
        slot.cppPrefix = cppPrefixOf(decl->attributes);
        const TypeInfo* namespaceType = topLevelType("Namespace", decl->location);
        if (namespaceType != nullptr) {
            slot.type = ResolvedType{ResolvedType::Kind::Class, namespaceType, nullptr};
        }
        slot.value.kind = ConstantValue::Kind::Namespace;
        slot.value.text = decl->uri;
        slot.metadata = &decl->metadata;
        slot.location = decl->location;
        script.traits.slots.push_back(std::move(slot));
        return;
    }
    if (const auto* field = std::get_if<FieldDecl>(&definition)) {
        const Attributes& attributes = field->attributes;
        if (attributes.isStatic || attributes.isOverride || attributes.isNative || attributes.isFinal ||
            attributes.isDynamic) {
            diagnostics_.error(attributes.location,
                               "a package variable or constant takes only a namespace attribute");
        }
        rejectDirective(field->metadata, "native", "on a variable or constant", diagnostics_);
        SlotInfo slot = resolveSlot(*field, packageNamespace(script, package, attributes, scope), scope);
        slot.apiLevels = apiLevelsFor(field->metadata, slot.name.ns, *script.file, field->location);
        slot.cppPrefix = cppPrefixOf(attributes);
        script.traits.slots.push_back(std::move(slot));
        return;
    }
    const auto& function = std::get<FunctionDecl>(definition);
    const Attributes& attributes = function.attributes;
    if (attributes.isStatic || attributes.isOverride || attributes.isFinal || attributes.isDynamic) {
        diagnostics_.error(attributes.location,
                           "a package function cannot be static, override, final or dynamic");
    }
    MemberInfo member;
    member.kind = memberKindOf(function.accessor);
    MethodModel& method = newMethod(roleOf(member.kind), &function, function.location);
    method.abcName = function.name;
    member.name = QualifiedName{packageNamespace(script, package, attributes, scope), function.name};
    member.apiLevels = apiLevelsFor(function.metadata, member.name.ns, *script.file, function.location);
    member.cppPrefix = cppPrefixOf(attributes);
    resolveFunctionParts(member, method, function, scope);
    script.traits.members.push_back(std::move(member));
}

}  // namespace AbcGen

#include "tools/abcgen/Model.h"

#include <cstring>

namespace AbcGen {

std::string NamespaceId::describe() const {
    switch (kind) {
        case NamespaceKind::Private:
            return "private(" + uri + ")";
        case NamespaceKind::PackageInternal:
            return "internal(" + uri + ")";
        case NamespaceKind::Protected:
            return "protected(" + uri + ")";
        case NamespaceKind::StaticProtected:
            return "static protected(" + uri + ")";
        case NamespaceKind::Namespace:
        case NamespaceKind::Package:
            break;
    }
    return uri;
}

std::string QualifiedName::describe() const {
    if (ns.kind == NamespaceKind::Package && ns.uri.empty()) {
        return name;
    }
    return ns.describe() + "::" + name;
}

bool ResolvedType::operator==(const ResolvedType& other) const {
    if (kind != other.kind || type != other.type) {
        return false;
    }
    if ((parameter == nullptr) != (other.parameter == nullptr)) {
        return false;
    }
    return parameter == nullptr || *parameter == *other.parameter;
}

std::string ResolvedType::describe() const {
    switch (kind) {
        case Kind::Any:
            return "*";
        case Kind::Void:
            return "void";
        case Kind::Class:
            break;
    }
    std::string text = type->dottedName;
    if (parameter) {
        text += ".<" + parameter->describe() + ">";
    }
    return text;
}

size_t Signature::optionalCount() const {
    size_t count = 0;
    for (const ResolvedParameter& parameter : parameters) {
        count += parameter.defaultValue ? 1 : 0;
    }
    return count;
}

bool isTopLevelClass(const TypeInfo* type, const char* name) {
    return type != nullptr && type->name.ns.kind == NamespaceKind::Package && type->name.ns.uri.empty() &&
           type->name.name == name;
}

Nerith::SlotStorage storageOf(const ResolvedType& type) {
    using Nerith::SlotStorage;
    if (type.kind != ResolvedType::Kind::Class) {
        return SlotStorage::Value;
    }
    if (type.parameter != nullptr) {
        return SlotStorage::Object;
    }
    struct Builtin {
        const char* name;
        SlotStorage storage;
    };
    static constexpr Builtin kBuiltins[] = {
        {"Object", SlotStorage::Value},        {"String", SlotStorage::String},
        {"Namespace", SlotStorage::Namespace}, {"int", SlotStorage::Int},
        {"uint", SlotStorage::UInt},           {"Boolean", SlotStorage::Boolean},
        {"Number", SlotStorage::Number},
    };
    for (const Builtin& builtin : kBuiltins) {
        if (isTopLevelClass(type.type, builtin.name)) {
            return builtin.storage;
        }
    }
    return SlotStorage::Object;
}

}  // namespace AbcGen

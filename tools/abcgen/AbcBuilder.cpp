#include "tools/abcgen/AbcBuilder.h"

#include <map>
#include <tuple>

#include "tools/abcgen/MetadataDirectives.h"

namespace AbcGen {

std::string versionedUri(const std::string& uri, uint16_t apiLevel) {
    uint32_t mark = 0xE294 + (apiLevel - kFirstApiLevel);
    std::string text = uri;
    text += static_cast<char>(0xE0 | (mark >> 12));
    text += static_cast<char>(0x80 | ((mark >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (mark & 0x3F));
    return text;
}

namespace {

class Builder {
public:
    Builder(const BlockModel& model, AbcNameIndexes& names) : model_(model), names_(names) {}

    AbcFile run() {
        for (const MethodModel* method : model_.methods) {
            file_.methods.push_back(methodEntry(*method));
        }
        for (const TypeInfo* type : model_.classes) {
            file_.instances.push_back(instanceEntry(*type));
            file_.classes.push_back(AbcClass{type->classInitializer->index, traits(type->classTraits)});
        }
        for (const ScriptInfo* script : model_.scripts) {
            file_.scripts.push_back(AbcScript{script->initializer->index, traits(script->traits)});
        }
        for (const MethodModel* method : model_.methods) {
            if (method->hasBody()) {
                file_.bodies.push_back(bodyEntry(*method));
            }
        }
        return std::move(file_);
    }

private:
    uint32_t namespaceIndex(const NamespaceId& ns) {
        if (ns.kind == NamespaceKind::Private) {
            return file_.pool.privateNamespaceIndex(ns.owner, ns.uri);
        }
        return file_.pool.namespaceIndex(static_cast<uint8_t>(ns.kind), ns.uri);
    }

    // A definition's name: a QName, carrying the version mark of its API
    // level; a name in several levels is a multiname over one versioned
    // namespace per level.
    uint32_t definitionName(const QualifiedName& name, const std::vector<uint16_t>& apiLevels) {
        uint32_t local = file_.pool.stringIndex(name.name);
        if (apiLevels.empty()) {
            return file_.pool.qnameIndex(namespaceIndex(name.ns), local);
        }
        std::vector<uint32_t> namespaces;
        for (uint16_t level : apiLevels) {
            namespaces.push_back(file_.pool.namespaceIndex(static_cast<uint8_t>(name.ns.kind),
                                                           versionedUri(name.ns.uri, level)));
        }
        if (namespaces.size() == 1) {
            return file_.pool.qnameIndex(namespaces.front(), local);
        }
        return file_.pool.multinameIndex(local, file_.pool.namespaceSetIndex(namespaces));
    }

    // Type references are never versioned: the VM finds a versioned
    // definition from an unmarked name of a library block.
    // The name's string enters the pool before its namespace, as in
    // definitionName: the pool's order is the block's, and a call's
    // arguments are evaluated in no fixed order (gcc and clang differ).
    uint32_t typeName(const ResolvedType& type) {
        switch (type.kind) {
            case ResolvedType::Kind::Any:
                return 0;
            case ResolvedType::Kind::Void: {
                uint32_t local = file_.pool.stringIndex("void");
                return file_.pool.qnameIndex(namespaceIndex(NamespaceId{NamespaceKind::Package, "", nullptr}), local);
            }
            case ResolvedType::Kind::Class:
                break;
        }
        uint32_t local = file_.pool.stringIndex(type.type->name.name);
        uint32_t base = file_.pool.qnameIndex(namespaceIndex(type.type->name.ns), local);
        if (!type.type->inBlock) {
            names_.referencedTypes[type.type] = base;
        }
        if (!type.parameter) {
            return base;
        }
        return file_.pool.typeNameIndex(base, typeName(*type.parameter));
    }

    // true, false and null carry no pool entry; their index must only be
    // non-zero, and is by convention the kind itself.
    AbcValue value(const ConstantValue& constant) {
        switch (constant.kind) {
            case ConstantValue::Kind::Int:
                return AbcValue{file_.pool.intIndex(constant.intValue), ConstantKind::Int};
            case ConstantValue::Kind::UInt:
                return AbcValue{file_.pool.uintIndex(constant.uintValue), ConstantKind::UInt};
            case ConstantValue::Kind::Double:
                return AbcValue{file_.pool.doubleIndex(constant.doubleValue), ConstantKind::Double};
            case ConstantValue::Kind::String:
                return AbcValue{file_.pool.stringIndex(constant.text), ConstantKind::Utf8};
            case ConstantValue::Kind::Namespace:
                return AbcValue{
                    file_.pool.namespaceIndex(static_cast<uint8_t>(NamespaceKind::Namespace), constant.text),
                    ConstantKind::Namespace};
            case ConstantValue::Kind::True:
                return AbcValue{static_cast<uint32_t>(ConstantKind::True), ConstantKind::True};
            case ConstantValue::Kind::False:
                return AbcValue{static_cast<uint32_t>(ConstantKind::False), ConstantKind::False};
            case ConstantValue::Kind::Null:
                return AbcValue{static_cast<uint32_t>(ConstantKind::Null), ConstantKind::Null};
            case ConstantValue::Kind::None:
                break;
        }
        return AbcValue{0, ConstantKind::Undefined};
    }

    AbcMethod methodEntry(const MethodModel& method) {
        AbcMethod entry;
        const Signature& signature = method.signature;
        for (const ResolvedParameter& parameter : signature.parameters) {
            entry.parameterTypes.push_back(typeName(parameter.type));
            if (parameter.defaultValue) {
                entry.optionalValues.push_back(value(*parameter.defaultValue));
            }
        }
        entry.returnType = typeName(signature.returnType);
        entry.name = method.abcName.empty() ? 0 : file_.pool.stringIndex(method.abcName);
        entry.flags |= method.needsActivation ? kMethodNeedActivation : 0;
        entry.flags |= method.needsArguments ? kMethodNeedArguments : 0;
        entry.flags |= signature.hasRest ? kMethodNeedRest : 0;
        entry.flags |= entry.optionalValues.empty() ? 0 : kMethodHasOptional;
        entry.flags |= method.isNative ? kMethodNative : 0;
        return entry;
    }

    std::vector<uint32_t> metadataIndexes(const std::vector<Metadata>* list) {
        std::vector<uint32_t> indexes;
        if (list == nullptr) {
            return indexes;
        }
        for (const Metadata& metadata : *list) {
            if (!isGeneratorDirective(metadata)) {
                indexes.push_back(metadataIndex(metadata));
            }
        }
        return indexes;
    }

    // Equal metadata entries are written once.
    uint32_t metadataIndex(const Metadata& metadata) {
        AbcMetadata entry;
        entry.name = file_.pool.stringIndex(metadata.name);
        for (const MetadataItem& item : metadata.items) {
            entry.keys.push_back(item.key.empty() ? 0 : file_.pool.stringIndex(item.key));
            entry.values.push_back(file_.pool.stringIndex(item.value));
        }
        auto key = std::make_tuple(entry.name, entry.keys, entry.values);
        auto found = metadataIndex_.find(key);
        if (found != metadataIndex_.end()) {
            return found->second;
        }
        uint32_t index = static_cast<uint32_t>(file_.metadata.size());
        file_.metadata.push_back(std::move(entry));
        metadataIndex_.emplace(std::move(key), index);
        return index;
    }

    AbcTrait slotTrait(const SlotInfo& slot) {
        AbcTrait trait;
        trait.name = definitionName(slot.name, slot.apiLevels);
        names_.byDeclaration[&slot] = trait.name;
        switch (slot.kind) {
            case SlotInfo::Kind::Class:
                trait.kind = TraitKind::Class;
                trait.classIndex = slot.classType->classIndex;
                break;
            case SlotInfo::Kind::Const:
            case SlotInfo::Kind::Var:
                trait.kind = slot.kind == SlotInfo::Kind::Const ? TraitKind::Const : TraitKind::Slot;
                trait.typeName = typeName(slot.type);
                trait.value = value(slot.value);
                break;
        }
        trait.metadata = metadataIndexes(slot.metadata);
        return trait;
    }

    AbcTrait memberTrait(const MemberInfo& member) {
        AbcTrait trait;
        trait.name = definitionName(member.name, member.apiLevels);
        names_.byDeclaration[&member] = trait.name;
        switch (member.kind) {
            case MemberInfo::Kind::Method:
                trait.kind = TraitKind::Method;
                break;
            case MemberInfo::Kind::Getter:
                trait.kind = TraitKind::Getter;
                break;
            case MemberInfo::Kind::Setter:
                trait.kind = TraitKind::Setter;
                break;
        }
        trait.attributes = static_cast<uint8_t>((member.isFinal ? kTraitFinal : 0) |
                                                (member.isOverride ? kTraitOverride : 0));
        trait.methodIndex = member.method->index;
        trait.metadata = metadataIndexes(member.metadata);
        return trait;
    }

    // Slots first, in declaration order (the VM numbers them in trait order),
    // then methods and accessors.
    std::vector<AbcTrait> traits(const TraitList& list) {
        std::vector<AbcTrait> out;
        for (const SlotInfo& slot : list.slots) {
            out.push_back(slotTrait(slot));
        }
        for (const MemberInfo& member : list.members) {
            out.push_back(memberTrait(member));
        }
        return out;
    }

    AbcInstance instanceEntry(const TypeInfo& type) {
        AbcInstance instance;
        instance.name = definitionName(type.name, type.apiLevels);
        names_.byDeclaration[&type] = instance.name;
        instance.superName =
            type.base == nullptr ? 0 : typeName(ResolvedType{ResolvedType::Kind::Class, type.base, nullptr});
        if (type.isInterface) {
            instance.flags = kInstanceInterface | kInstanceSealed;
        } else {
            instance.flags = static_cast<uint8_t>((type.isDynamic ? 0 : kInstanceSealed) |
                                                  (type.isFinal ? kInstanceFinal : 0) | kInstanceProtectedNs);
            instance.protectedNs = namespaceIndex(type.protectedNs);
        }
        for (const TypeInfo* interface : type.interfaces) {
            instance.interfaces.push_back(
                typeName(ResolvedType{ResolvedType::Kind::Class, interface, nullptr}));
        }
        instance.initializer = type.constructor->index;
        instance.traits = traits(type.instanceTraits);
        return instance;
    }

    // An empty body: one local for the receiver and one per parameter (and
    // the rest array), no code, and the activation's slots as its traits.
    AbcBody bodyEntry(const MethodModel& method) {
        AbcBody body;
        body.method = method.index;
        body.localCount = 1 + static_cast<uint32_t>(method.signature.parameters.size()) +
                          (method.signature.hasRest ? 1 : 0);
        if (method.needsActivation) {
            for (const SlotInfo& slot : method.activationSlots) {
                body.traits.push_back(slotTrait(slot));
            }
        }
        return body;
    }

    const BlockModel& model_;
    AbcNameIndexes& names_;
    AbcFile file_;
    std::map<std::tuple<uint32_t, std::vector<uint32_t>, std::vector<uint32_t>>, uint32_t> metadataIndex_;
};

}  // namespace

AbcFile buildAbc(const BlockModel& model, AbcNameIndexes& names) {
    return Builder(model, names).run();
}

}  // namespace AbcGen

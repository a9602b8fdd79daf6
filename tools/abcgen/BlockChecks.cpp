#include <map>
#include <tuple>

#include "tools/abcgen/BlockAnalyzer.h"

namespace AbcGen {

namespace {

using NameKey = std::tuple<uint8_t, std::string, const void*, std::string>;

NameKey keyOf(const QualifiedName& name) {
    return {static_cast<uint8_t>(name.ns.kind), name.ns.uri, name.ns.owner, name.name};
}

const char* kindName(MemberInfo::Kind kind) {
    switch (kind) {
        case MemberInfo::Kind::Getter:
            return "getter";
        case MemberInfo::Kind::Setter:
            return "setter";
        case MemberInfo::Kind::Method:
            break;
    }
    return "method";
}

// The type a getter gives or a setter takes.
const ResolvedType& accessorType(const MemberInfo& member) {
    const Signature& signature = member.method->signature;
    if (member.kind == MemberInfo::Kind::Setter && !signature.parameters.empty()) {
        return signature.parameters.front().type;
    }
    return signature.returnType;
}

// What a base class binds under one name.
struct InheritedBinding {
    const TypeInfo* owner = nullptr;
    const SlotInfo* slot = nullptr;
    const MemberInfo* method = nullptr;
    const MemberInfo* getter = nullptr;
    const MemberInfo* setter = nullptr;

    bool found() const { return owner != nullptr; }
};

// The nearest base binding of the name; a protected name is looked up under
// each base's own protected namespace, as the VM does.
InheritedBinding findInherited(const TypeInfo& type, const QualifiedName& name) {
    InheritedBinding binding;
    bool isProtected = name.ns == type.protectedNs;
    for (const TypeInfo* base = type.base; base != nullptr; base = base->base) {
        QualifiedName key{isProtected ? base->protectedNs : name.ns, name.name};
        for (const SlotInfo& slot : base->instanceTraits.slots) {
            if (slot.name == key) {
                binding.owner = base;
                binding.slot = &slot;
                return binding;
            }
        }
        for (const MemberInfo& member : base->instanceTraits.members) {
            if (!(member.name == key)) {
                continue;
            }
            binding.owner = base;
            switch (member.kind) {
                case MemberInfo::Kind::Method:
                    binding.method = &member;
                    break;
                case MemberInfo::Kind::Getter:
                    binding.getter = &member;
                    break;
                case MemberInfo::Kind::Setter:
                    binding.setter = &member;
                    break;
            }
        }
        if (binding.found()) {
            return binding;
        }
    }
    return binding;
}

// The public member of that name and kind that a class has or inherits.
const MemberInfo* findPublicMember(const TypeInfo& type, const std::string& name, MemberInfo::Kind kind) {
    QualifiedName key{NamespaceId{NamespaceKind::Package, "", nullptr}, name};
    for (const TypeInfo* at = &type; at != nullptr; at = at->base) {
        for (const MemberInfo& member : at->instanceTraits.members) {
            if (member.name == key && member.kind == kind) {
                return &member;
            }
        }
    }
    return nullptr;
}

void collectInterfaces(const TypeInfo& type, std::vector<const TypeInfo*>& out) {
    for (const TypeInfo* interface : type.interfaces) {
        bool known = false;
        for (const TypeInfo* seen : out) {
            known = known || seen == interface;
        }
        if (!known) {
            out.push_back(interface);
            collectInterfaces(*interface, out);
        }
    }
}

}  // namespace

void BlockAnalyzer::runChecks() {
    for (const TypeInfo* type : model_.classes) {
        checkTraitList(type->instanceTraits, "class '" + type->dottedName + "'");
        checkTraitList(type->classTraits, "the static side of '" + type->dottedName + "'");
        if (!type->isInterface) {
            checkOverrides(*type);
            checkInterfaces(*type);
        }
    }
    for (const ScriptInfo* script : model_.scripts) {
        checkTraitList(script->traits, "file '" + script->file->path + "'");
    }
    for (const MethodModel& method : model_.methodStorage) {
        if (!method.activationSlots.empty()) {
            TraitList activation;
            activation.slots = method.activationSlots;
            checkTraitList(activation, "the activation");
        }
    }
}

void BlockAnalyzer::checkTraitList(const TraitList& traits, const std::string& owner) {
    struct Seen {
        const SlotInfo* slot = nullptr;
        const MemberInfo* getter = nullptr;
        const MemberInfo* setter = nullptr;
        const MemberInfo* method = nullptr;
        SourceLocation location;
    };
    std::map<NameKey, Seen> seen;
    auto duplicate = [&](const QualifiedName& name, const SourceLocation& location, const Seen& first) {
        diagnostics_.error(location, "'" + name.describe() + "' is declared twice in " + owner +
                                         " (first at " + first.location.describe() + ")");
    };
    for (const SlotInfo& slot : traits.slots) {
        auto [entry, added] =
            seen.try_emplace(keyOf(slot.name), Seen{&slot, nullptr, nullptr, nullptr, slot.location});
        if (!added) {
            duplicate(slot.name, slot.location, entry->second);
        }
    }
    for (const MemberInfo& member : traits.members) {
        auto [entry, added] =
            seen.try_emplace(keyOf(member.name), Seen{nullptr, nullptr, nullptr, nullptr, member.location});
        Seen& record = entry->second;
        const MemberInfo** place = member.kind == MemberInfo::Kind::Getter   ? &record.getter
                                   : member.kind == MemberInfo::Kind::Setter ? &record.setter
                                                                             : &record.method;
        bool clash = record.slot != nullptr || record.method != nullptr || *place != nullptr ||
                     (member.kind == MemberInfo::Kind::Method && !added);
        if (clash) {
            duplicate(member.name, member.location, record);
            continue;
        }
        *place = &member;
        if (record.getter != nullptr && record.setter != nullptr &&
            !(accessorType(*record.getter) == accessorType(*record.setter))) {
            diagnostics_.error(member.location,
                               "getter and setter of '" + member.name.describe() +
                                   "' disagree on the type: " + accessorType(*record.getter).describe() +
                                   " and " + accessorType(*record.setter).describe());
        }
    }
}

bool BlockAnalyzer::sameSignature(const Signature& a, const Signature& b) const {
    if (!(a.returnType == b.returnType) || a.parameters.size() != b.parameters.size() ||
        a.optionalCount() != b.optionalCount() || a.hasRest != b.hasRest) {
        return false;
    }
    for (size_t i = 0; i < a.parameters.size(); ++i) {
        if (!(a.parameters[i].type == b.parameters[i].type)) {
            return false;
        }
    }
    return true;
}

void BlockAnalyzer::checkOverrides(const TypeInfo& type) {
    for (const MemberInfo& member : type.instanceTraits.members) {
        checkOverride(type, member);
    }
}

void BlockAnalyzer::checkOverride(const TypeInfo& type, const MemberInfo& member) {
    InheritedBinding inherited = findInherited(type, member.name);
    std::string name = "'" + member.name.describe() + "'";
    if (!inherited.found()) {
        if (member.isOverride) {
            diagnostics_.error(member.location, std::string(kindName(member.kind)) + " " + name +
                                                    " is marked override but overrides nothing");
        }
        return;
    }
    std::string where = " of '" + inherited.owner->dottedName + "'";
    if (inherited.slot != nullptr) {
        diagnostics_.error(member.location, name + " cannot replace the variable" + where);
        return;
    }
    const MemberInfo* replaced = nullptr;
    if (member.kind == MemberInfo::Kind::Method) {
        replaced = inherited.method;
    } else if (inherited.method == nullptr) {
        replaced = member.kind == MemberInfo::Kind::Getter ? inherited.getter : inherited.setter;
        if (replaced == nullptr) {
            // Adding the missing half of an inherited accessor replaces nothing.
            if (member.isOverride) {
                diagnostics_.error(member.location, std::string(kindName(member.kind)) + " " + name +
                                                        " is marked override but the base has no " +
                                                        kindName(member.kind));
            }
            return;
        }
    }
    if (replaced == nullptr) {
        diagnostics_.error(member.location,
                           std::string(kindName(member.kind)) + " " + name + " conflicts with the " +
                               (inherited.method != nullptr ? "method" : "accessor") + where);
        return;
    }
    if (!member.isOverride) {
        diagnostics_.error(member.location, std::string(kindName(member.kind)) + " " + name +
                                                " overrides the one" + where + "; mark it override");
    } else if (replaced->isFinal) {
        diagnostics_.error(member.location,
                           name + " cannot override the final " + kindName(member.kind) + where);
    } else if (!sameSignature(member.method->signature, replaced->method->signature)) {
        diagnostics_.error(member.location,
                           "the override " + name + " must have the signature of the one" + where);
    }
}

void BlockAnalyzer::checkInterfaces(const TypeInfo& type) {
    std::vector<const TypeInfo*> interfaces;
    collectInterfaces(type, interfaces);
    for (const TypeInfo* interface : interfaces) {
        for (const MemberInfo& required : interface->instanceTraits.members) {
            const MemberInfo* implementation = findPublicMember(type, required.name.name, required.kind);
            std::string what = std::string(kindName(required.kind)) + " '" + required.name.name +
                               "' of interface '" + interface->dottedName + "'";
            if (implementation == nullptr) {
                diagnostics_.error(type.decl->location,
                                   "class '" + type.dottedName + "' does not implement the " + what);
            } else if (!sameSignature(implementation->method->signature, required.method->signature)) {
                diagnostics_.error(implementation->location,
                                   "'" + required.name.name + "' must have the signature of the " + what);
            }
        }
    }
}

}  // namespace AbcGen

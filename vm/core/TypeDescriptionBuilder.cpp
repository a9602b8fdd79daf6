#include "vm/core/TypeDescriptionBuilder.h"

#include <algorithm>

#include "memory/GCStackMemory.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"
#include "vm/types/Binding.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsMetadata.h"

namespace Nerith {

namespace {

constexpr const char* kKeyTexts[TypeDescriptionBuilder::kKeyCount] = {
    "access",   "accessors", "API",    "*",        "bases",    "constructor", "declaredBy", "",
    "interfaces", "isDynamic", "isFinal", "isStatic", "key",   "metadata", "method",     "methods",
    "name",     "native",    "optional", "parameters", "readonly", "readwrite", "returnType", "traits",
    "type",     "uri",       "value",  "variables", "writeonly",
};

// One name of the member table: where it stands in declaration order, and
// what it is bound to after the types below have replaced it.
struct MemberEntry {
    String* name;
    Namespace* ns;
    Binding binding;
};

// Declaration order within one type: its slots, then its methods and
// accessors, each by number (both are numbered as declared).
bool declaredBefore(const MemberEntry& a, const MemberEntry& b) {
    const bool aSlot = isSlotBinding(a.binding);
    const bool bSlot = isSlotBinding(b.binding);
    if (aSlot != bSlot)
        return aSlot;
    return bindingId(a.binding) < bindingId(b.binding);
}

}  // namespace

TypeDescriptionBuilder::TypeDescriptionBuilder(Toplevel* toplevel)
    : m_toplevel(toplevel), m_core(toplevel->core()) {}

String* TypeDescriptionBuilder::key(Key index) {
    if (m_keys[index] == nullptr)
        m_keys[index] = m_core->internCString(kKeyTexts[index]);
    return m_keys[index];
}

ScriptInstance* TypeDescriptionBuilder::newRecord() {
    return m_toplevel->objectClass()->constructNoArguments();
}

ScriptInstance* TypeDescriptionBuilder::newArray() {
    ClassClosure* arrayClass = m_toplevel->builtinClass(kBuiltinClassArray);
    return arrayClass->instanceCreator()(arrayClass);
}

void TypeDescriptionBuilder::set(ScriptInstance* record, Key name, TaggedValue value) {
    record->setNamedProperty(stringValue(key(name)), value);
}

void TypeDescriptionBuilder::append(ScriptInstance* array, TaggedValue value) {
    array->setIndexedProperty(array->getLengthValue(), value);
}

Traits* TypeDescriptionBuilder::typeOf(TaggedValue value) {
    const BuiltinTraits& builtins = m_core->builtinTraits();
    if (value == kUndefinedValue)
        return builtins.voidType;
    if (isNull(value))
        return builtins.nullType;
    if (isIntegerValue(value))
        return builtins.intType;
    return m_toplevel->traitsOfValue(value);
}

String* TypeDescriptionBuilder::typeName(Traits* type) {
    return type != nullptr ? type->formatName() : key(kAsterisk);
}

String* TypeDescriptionBuilder::getQualifiedClassName(TaggedValue value) {
    return typeName(typeOf(value));
}

String* TypeDescriptionBuilder::getQualifiedSuperclassName(TaggedValue value) {
    Traits* type = typeOf(value);
    if (type == nullptr)
        return nullptr;
    Traits* described = type->instanceTraits() != nullptr ? type->instanceTraits() : type;
    Traits* base = described->base();
    if (base == nullptr || base == m_core->builtinTraits().classType)
        return nullptr;
    return typeName(base);
}

TaggedValue TypeDescriptionBuilder::describeType(TaggedValue value, uint32_t flags) {
    Traits* type = typeOf(value);
    if (type != nullptr && (flags & kUseInstanceTraits) != 0)
        type = type->instanceTraits();
    if (type == nullptr)
        return kNullObjectValue;
    ScriptInstance* record = newRecord();
    set(record, kName, stringValue(typeName(type)));
    set(record, kIsDynamic, booleanValue(type->isDynamic()));
    set(record, kIsFinal, booleanValue(type->isFinal()));
    set(record, kIsStatic, booleanValue(type->instanceTraits() != nullptr));
    set(record, kTraits, (flags & kIncludeTraits) != 0 ? traitsRecord(type, flags) : kNullObjectValue);
    return record->toValue();
}

TaggedValue TypeDescriptionBuilder::traitsRecord(Traits* type, uint32_t flags) {
    ScriptInstance* record = newRecord();
    ScriptInstance* bases = nullptr;
    if ((flags & kIncludeBases) != 0) {
        for (Traits* base = type->base(); base != nullptr; base = base->base()) {
            if (bases == nullptr)
                bases = newArray();
            append(bases, stringValue(typeName(base)));
        }
    }
    set(record, kBases, bases != nullptr ? bases->toValue() : kNullObjectValue);

    ScriptInstance* interfaces = nullptr;
    if ((flags & kIncludeInterfaces) != 0) {
        for (Traits* const* entry = type->secondarySupertypes(); entry != nullptr && *entry != nullptr; entry++) {
            if (!(*entry)->isInterface())
                continue;
            if (interfaces == nullptr)
                interfaces = newArray();
            append(interfaces, stringValue(typeName(*entry)));
        }
    }
    set(record, kInterfaces, interfaces != nullptr ? interfaces->toValue() : kNullObjectValue);

    ScriptInstance* metadata = nullptr;
    if ((flags & kIncludeMetadata) != 0) {
        TraitsMetadata* own = type->getTraitsMetadata();
        if (own != nullptr && own->metadataPos() != 0)
            appendMetadata(own->pool(), own->metadataPos(), metadata);
    }
    set(record, kMetadata, metadata != nullptr ? metadata->toValue() : kNullObjectValue);

    set(record, kAccessors, kNullObjectValue);
    set(record, kMethods, kNullObjectValue);
    set(record, kVariables, kNullObjectValue);
    if ((flags & (kIncludeAccessors | kIncludeMethods | kIncludeVariables)) != 0)
        describeMembers(type, flags, record);

    TaggedValue constructor = kNullObjectValue;
    if ((flags & kIncludeConstructor) != 0 && type->initializer() != nullptr) {
        MethodInfo* init = type->initializer();
        init->resolveTypes(m_toplevel);
        if (init->signature()->paramCount() > 0)
            constructor = parameterList(init);
    }
    set(record, kConstructor, constructor);
    return record->toValue();
}

void TypeDescriptionBuilder::describeMembers(Traits* type, uint32_t flags, ScriptInstance* record) {
    // Slot types and method entries exist only in a resolved type's
    // bindings.
    type->resolve(m_toplevel);
    TXgc::GC* gc = m_core->gc();
    // The chain from the root down, in the collector's stack memory.
    uint32_t depth = 0;
    for (Traits* t = type; t != nullptr; t = t->base())
        depth++;
    TXgc::GCAllocaScope chainScope(gc, sizeof(Traits*) * depth);
    Traits** chain = chainScope.as<Traits*>();
    {
        uint32_t i = depth;
        for (Traits* t = type; t != nullptr; t = t->base())
            chain[--i] = t;
    }
    uint32_t capacity = 0;
    for (uint32_t i = 0; i < depth; i++)
        capacity += chain[i]->getTraitsBindings()->table()->count();
    // Room for the table and for one type's entries while they are sorted.
    TXgc::GCAllocaScope entriesScope(gc, sizeof(MemberEntry) * (2 * capacity + 1));
    MemberEntry* entries = entriesScope.as<MemberEntry>();
    MemberEntry* scratch = entries + capacity;
    uint32_t count = 0;
    // Position + 1 of each name and namespace in `entries`.
    MultinameBindingTable* positions = MultinameBindingTable::create(gc, 8);

    // Namespaces with a URI that the bases bind names in.
    auto inBaseUriNamespace = [&](const Namespace* ns) {
        for (uint32_t i = 0; i + 1 < depth; i++) {
            const MultinameBindingTable* table = chain[i]->getTraitsBindings()->table();
            for (uint32_t e = table->nextIndex(0); e != 0; e = table->nextIndex(e)) {
                const Namespace* other = table->namespaceAt(e);
                if (other->uri()->length() != 0 && other->uriAndKind() == ns->uriAndKind())
                    return true;
            }
        }
        return false;
    };

    const bool hideRoot = (flags & kHideObject) != 0 && !chain[0]->isInterface();
    for (uint32_t level = hideRoot ? 1 : 0; level < depth; level++) {
        const MultinameBindingTable* table = chain[level]->getTraitsBindings()->table();
        uint32_t taken = 0;
        for (uint32_t e = table->nextIndex(0); e != 0; e = table->nextIndex(e)) {
            Namespace* ns = table->namespaceAt(e);
            if (!m_core->namespaceVisibleNow(ns))
                continue;
            scratch[taken++] = MemberEntry{table->nameAt(e), ns, table->valueAt(e)};
        }
        std::stable_sort(scratch, scratch + taken, declaredBefore);
        for (uint32_t i = 0; i < taken; i++) {
            const uint32_t position = positions->get(scratch[i].name, scratch[i].ns);
            if (position != 0) {
                entries[position - 1].binding = scratch[i].binding;
            } else {
                entries[count] = scratch[i];
                positions->put(scratch[i].name, scratch[i].ns, ++count);
            }
        }
    }
    // Names bound under an interface's namespace are described by their
    // public implementations.
    for (Traits* const* entry = type->secondarySupertypes(); entry != nullptr && *entry != nullptr; entry++) {
        if (!(*entry)->isInterface())
            continue;
        const MultinameBindingTable* table = (*entry)->getTraitsBindings()->table();
        for (uint32_t e = table->nextIndex(0); e != 0; e = table->nextIndex(e)) {
            const uint32_t position = positions->get(table->nameAt(e), table->namespaceAt(e));
            if (position != 0)
                entries[position - 1].binding = kBindingNone;
        }
    }

    TraitsBindings* bindings = type->getTraitsBindings();
    TraitsMetadata* metadata = (flags & kIncludeMetadata) != 0 ? type->getTraitsMetadata() : nullptr;
    ScriptInstance* accessors = nullptr;
    ScriptInstance* methods = nullptr;
    ScriptInstance* variables = nullptr;
    for (uint32_t i = 0; i < count; i++) {
        const MemberEntry& entry = entries[i];
        const Binding binding = entry.binding;
        if (entry.ns->kind() != Namespace::kPublic || binding == kBindingNone)
            continue;
        if ((flags & kHideNsUriMethods) != 0 && entry.ns->uri()->length() != 0 && inBaseUriNamespace(entry.ns))
            continue;
        ScriptInstance* member = nullptr;
        ScriptInstance* memberMetadata = nullptr;
        PoolObject* pool = nullptr;
        if (isMethodBinding(binding)) {
            if ((flags & kIncludeMethods) == 0)
                continue;
            MethodInfo* method = bindings->methodAt(methodIdOf(binding));
            method->resolveTypes(m_toplevel);
            member = newRecord();
            set(member, kDeclaredBy, stringValue(typeName(method->declaringTraits())));
            set(member, kReturnType, stringValue(typeName(method->signature()->returnType())));
            set(member, kParameters, parameterList(method));
            if (methods == nullptr)
                methods = newArray();
            append(methods, member->toValue());
            if (metadata != nullptr) {
                if (const uint32_t position = metadata->methodMetadataPos(methodIdOf(binding), &pool))
                    appendMetadata(pool, position, memberMetadata);
            }
        } else if (isSlotBinding(binding)) {
            if ((flags & kIncludeVariables) == 0)
                continue;
            member = newRecord();
            set(member, kAccess, stringValue(key(isConstantBinding(binding) ? kReadonly : kReadwrite)));
            set(member, kType, stringValue(typeName(bindings->slotType(slotIdOf(binding)))));
            if (variables == nullptr)
                variables = newArray();
            append(variables, member->toValue());
            if (metadata != nullptr) {
                if (const uint32_t position = metadata->slotMetadataPos(slotIdOf(binding), &pool))
                    appendMetadata(pool, position, memberMetadata);
            }
        } else if (isAccessorBinding(binding)) {
            if ((flags & kIncludeAccessors) == 0)
                continue;
            const bool getter = hasGetter(binding);
            const bool setter = hasSetter(binding);
            MethodInfo* method = bindings->methodAt(getter ? getterIdOf(binding) : setterIdOf(binding));
            method->resolveTypes(m_toplevel);
            member = newRecord();
            set(member, kDeclaredBy, stringValue(typeName(method->declaringTraits())));
            set(member, kAccess, stringValue(key(getter && setter ? kReadwrite : getter ? kReadonly : kWriteonly)));
            Traits* valueType = getter ? method->signature()->returnType()
                                       : (method->signature()->paramCount() > 0 ? method->signature()->paramType(1)
                                                                                : nullptr);
            set(member, kType, stringValue(typeName(valueType)));
            if (accessors == nullptr)
                accessors = newArray();
            append(accessors, member->toValue());
            if (metadata != nullptr) {
                if (getter) {
                    if (const uint32_t position = metadata->methodMetadataPos(getterIdOf(binding), &pool))
                        appendMetadata(pool, position, memberMetadata);
                }
                if (setter) {
                    if (const uint32_t position = metadata->methodMetadataPos(setterIdOf(binding), &pool))
                        appendMetadata(pool, position, memberMetadata);
                }
            }
        } else {
            continue;
        }
        set(member, kName, stringValue(entry.name));
        set(member, kUri, entry.ns->uri()->length() != 0 ? stringValue(entry.ns->uri()) : kNullObjectValue);
        set(member, kMetadata, memberMetadata != nullptr ? memberMetadata->toValue() : kNullObjectValue);
    }
    if (accessors != nullptr)
        set(record, kAccessors, accessors->toValue());
    if (methods != nullptr)
        set(record, kMethods, methods->toValue());
    if (variables != nullptr)
        set(record, kVariables, variables->toValue());
}

TaggedValue TypeDescriptionBuilder::parameterList(MethodInfo* method) {
    method->resolveTypes(m_toplevel);
    MethodSignature* signature = method->signature();
    ScriptInstance* list = newArray();
    const int32_t required = signature->requiredParamCount();
    for (int32_t i = 1; i <= signature->paramCount(); i++) {
        ScriptInstance* parameter = newRecord();
        set(parameter, kType, stringValue(typeName(signature->paramType(i))));
        set(parameter, kOptional, booleanValue(i > required));
        append(list, parameter->toValue());
    }
    return list->toValue();
}

String* TypeDescriptionBuilder::poolString(PoolObject* pool, uint32_t index) {
    if (index == 0 || index >= pool->stringCount())
        return key(kEmpty);
    String* text = pool->stringAt(index);
    return text != nullptr ? text : key(kEmpty);
}

void TypeDescriptionBuilder::appendMetadata(PoolObject* pool, uint32_t position, ScriptInstance*& list) {
    const bool builtinPool = pool == m_core->builtinPool();
    AbcDecoder listReader(pool->bytes(), position);
    const uint32_t count = listReader.readU30().value_or(0);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t index = listReader.readU30().value_or(0);
        if (index >= pool->metadataCount())
            continue;
        // A metadata entry: its name, then its pairs as all the keys
        // followed by all the values.
        AbcDecoder entryReader(pool->bytes(), pool->metadataPosition(index));
        String* name = poolString(pool, entryReader.readU30().value_or(0));
        if (builtinPool && (name->equalsLatin1("Version") || name->equalsLatin1("native") || name->equalsLatin1("API")))
            continue;
        const uint32_t pairs = entryReader.readU30().value_or(0);
        AbcDecoder valueReader = entryReader;
        for (uint32_t p = 0; p < pairs; p++)
            valueReader.readU30();
        ScriptInstance* values = newArray();
        for (uint32_t p = 0; p < pairs; p++) {
            ScriptInstance* pair = newRecord();
            set(pair, kKey, stringValue(poolString(pool, entryReader.readU30().value_or(0))));
            set(pair, kValue, stringValue(poolString(pool, valueReader.readU30().value_or(0))));
            append(values, pair->toValue());
        }
        ScriptInstance* record = newRecord();
        set(record, kName, stringValue(name));
        set(record, kValue, values->toValue());
        if (list == nullptr)
            list = newArray();
        append(list, record->toValue());
    }
}

}  // namespace Nerith

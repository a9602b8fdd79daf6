// Instances, classes, scripts and the trait lists of every type, and the
// registration of the definitions a block makes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/core/DomainManager.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsDeclaration.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith {

namespace {

// More interfaces than this cannot be listed by any block.
constexpr uint32_t kMaxInterfaceCount = (1u << 28) - 1;

// A native class entry whose sizes would let script slots or the dynamic
// table lie over engine fields is a fault of the engine declarations or the
// generated glue, never of data: stop at once, naming the class.
[[noreturn]] void engineClassOverlap(uint32_t classIndex, const char* what) {
    std::fprintf(stderr, "native class %u of the block: %s\n", unsigned(classIndex), what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void AbcParser::readInstances() {
    const uint32_t count = readCount();
    m_classCount = count;
    m_pool->initClasses(count);
    m_instances.setLength(count);
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t declaration = position();
        Multiname name;
        readQName(name);
        NamespaceSet* set =
            name.isNsset() ? name.namespaceSet() : NamespaceSet::single(m_core->gc(), name.ns());
        Namespace* ns = name.firstNamespace();

        Traits* base = nullptr;
        const uint32_t baseIndex = readU30();
        if (baseIndex != 0) {
            if (baseIndex >= m_multinameCount)
                fail(kAbcCpoolIndexRange, {baseIndex, m_multinameCount});
            base = m_pool->typeFromNameIndex(baseIndex, m_env.toplevel, false);
            if (base == nullptr)
                fail(kAbcClassNotFound, {baseIndex});
            const uint8_t builtin = base->builtinType();
            if (base->isFinal() || builtin == kBuiltinClass ||
                (builtin == kBuiltinFunction && !m_pool->mayHoldNatives())) {
                if (m_core->verboseFor(kVerboseParse)) {
                    TextWriter& console = m_core->console();
                    Multiname::printQualified(console, ns, name.name());
                    console.writeCString(" can't extend final class ");
                    Multiname::printQualified(console, base->ns(), base->name());
                    console.writeChar('\n');
                }
                fail(kAbcExtendsFinal, {&name});
            }
            if (base->isInterface())
                fail(kAbcCannotExtend, {&name, base});
        }
        // The secondary supertype list the type would have: at most its
        // base's, the base, and each interface with those it extends.
        uint64_t listed = base != nullptr ? uint64_t(base->secondaryCount()) + 1 : 0;
        if (listed > Traits::kMaxSecondaryCount)
            fail(kAbcCannotExtend, {&name, base});

        const uint8_t flags = readU8();
        Namespace* protectedNamespace = (flags & kInstanceProtectedNs) != 0 ? readNamespace() : nullptr;
        const uint32_t interfaceCount = readU30();
        if (interfaceCount > kMaxInterfaceCount)
            fail(kAbcCorrupt);
        for (uint32_t k = 0; k < interfaceCount; k++) {
            const uint32_t index = readU30();
            if (index >= m_multinameCount)
                fail(kAbcCpoolIndexRange, {index, m_multinameCount});
            Traits* face = m_pool->typeFromNameIndex(index, m_env.toplevel, false);
            if (face == nullptr || !face->isInterface())
                fail(kAbcCannotImplement, {&name, face});
            listed += uint64_t(face->secondaryCount()) + 1;
            if (listed > Traits::kMaxSecondaryCount)
                fail(kAbcCannotImplement, {&name, face});
        }
        MethodInfo* init = readMethod();

        uint16_t size;
        uint16_t slotOffset;
        instanceSizeFor(i, base, size, slotOffset);
        Traits* type = readTraits(TraitsShape{
            .instanceSize = size,
            .slotOffset = slotOffset,
            .base = base,
            .ns = ns,
            .name = name.name(),
            .script = nullptr,
            .position = declaration,
            .kind = (flags & kInstanceInterface) != 0 ? TraitsPosKind::Interface : TraitsPosKind::Instance,
            .protectedNamespace = protectedNamespace,
            .isFinal = (flags & kInstanceFinal) != 0,
        });
        if (base == nullptr && m_objectType == nullptr)
            m_objectType = type;
        BuiltinTraits& builtins = m_core->builtinTraits();
        if (m_env.coreLibrary && base == nullptr && builtins.objectType == nullptr) {
            builtins.objectType = type;
            type->setBuiltinType(kBuiltinObject);
        }
        type->setDynamic((flags & kInstanceSealed) == 0);
        bindInitializer(init, type);
        m_instances.set(i, type);
        addPoolType(name, set, type);
    }
}

void AbcParser::instanceSizeFor(uint32_t classIndex, Traits* base, uint16_t& size, uint16_t& slotOffset) {
    const uint16_t plain = m_env.plainSizes.scriptObject;
    const NativeClassEntry* entry = m_installer->classEntry(classIndex);
    if (entry != nullptr && entry->instanceSize != 0) {
        size = uint16_t(entry->instanceSize);
        slotOffset = uint16_t(entry->instanceSlotOffset);
        // An engine instance class extends its base's engine class, and
        // its script slots begin after its own fields. (The primitive
        // classes give the size of their value and derive from Object,
        // whose instances have no engine part beyond a plain object's.)
        if (base != nullptr && base->instanceSize() > plain && size < base->instanceSize())
            engineClassOverlap(classIndex, "instances smaller than their base's");
        if (slotOffset != 0 && slotOffset < size)
            engineClassOverlap(classIndex, "instance slots begin inside the engine instance");
        return;
    }
    // A script class is as large as its nearest native ancestor, and its
    // slots follow that part. The base already has that size: a native
    // class no larger than a plain object has no larger ancestor (checked
    // above), and a script class took its ancestor's. So one step, not a
    // walk per class down a chain.
    size = base != nullptr && base->instanceSize() > plain ? base->instanceSize() : plain;
    slotOffset = 0;
}

void AbcParser::readClasses() {
    for (uint32_t i = 0; i < m_classCount; i++) {
        const uint32_t declaration = position();
        MethodInfo* init = readMethod();
        Traits* instanceType = m_instances.get(i);
        const NativeClassEntry* entry = m_installer->classEntry(i);
        const bool native = entry != nullptr && entry->classSize != 0;
        // Every class object's engine class extends the plain class object.
        if (native && entry->classSize < m_env.plainSizes.classObject)
            engineClassOverlap(i, "class object smaller than a plain class object");
        if (native && entry->classSlotOffset != 0 && entry->classSlotOffset < entry->classSize)
            engineClassOverlap(i, "class slots begin inside the engine class object");
        String* name = m_core->internString(
            m_core->concatStrings(instanceType->name(), m_core->sharedStrings()->ascii('$')));
        Traits* type = readTraits(TraitsShape{
            .instanceSize = native ? uint16_t(entry->classSize) : m_env.plainSizes.classObject,
            .slotOffset = native ? uint16_t(entry->classSlotOffset) : uint16_t(0),
            // Null while the core has no library.
            .base = m_core->builtinTraits().classType,
            .ns = instanceType->ns(),
            .name = name,
            .script = nullptr,
            .position = declaration,
            .kind = TraitsPosKind::Class,
            .protectedNamespace = instanceType->protectedNamespace(),
            .isFinal = true,
        });
        if (native) {
            type->setNativeClassFlags(entry->constructFlag != 0, false, false);
            type->setClassCreator(entry->creator);
            instanceType->setNativeClassFlags(false, entry->restrictedFlag != 0, entry->instanceFlag != 0);
        }
        bindInitializer(init, type);
        type->setInstanceTraits(instanceType);
        type->setDynamic(true);
        init->setFlags(MethodInfo::kTypeInitializer);
        m_pool->setClassTraits(i, type);
    }
}

void AbcParser::readScripts() {
    const uint32_t count = readCount();
    AotAbcDescriptor* descriptor = m_pool->descriptor();
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t declaration = position();
        MethodInfo* init = readMethod();
        if (init->declaringTraits() != nullptr)
            fail(kAbcAlreadyBound, {init, init->declaringTraits()});
        Traits* type = readTraits(TraitsShape{
            .instanceSize = m_env.plainSizes.scriptObject,
            .slotOffset = 0,
            .base = scriptBaseType(),
            .ns = m_core->publicNamespaceFor(m_env.apiVersion),
            .name = m_core->constant(kStrGlobal),
            .script = init,
            .position = declaration,
            .kind = TraitsPosKind::Script,
            .protectedNamespace = nullptr,
            .isFinal = true,
        });
        type->setDynamic(true);
        bindInitializer(init, type);
        init->setFlags(MethodInfo::kTypeInitializer);
        m_pool->addScriptTraits(type);
        if (descriptor != nullptr && descriptor->scriptTraits != nullptr)
            descriptor->scriptTraits[i] = type;
    }
}

Traits* AbcParser::scriptBaseType() const {
    Traits* object = m_core->builtinTraits().objectType;
    return object != nullptr ? object : m_objectType;
}

void AbcParser::recordBuiltinInstanceTypes() {
    BuiltinTraits& builtins = m_core->builtinTraits();
    builtins.initInstanceTypes(m_pool);
    // `void` is a type name of every block, though no class declares it.
    Namespace* ns = m_core->publicNamespace();
    String* name = builtins.voidType->name();
    if (m_env.domain != nullptr)
        DomainManager::of(m_core)->addTraitsToDomain(m_pool, name, ns, builtins.voidType);
    else
        m_pool->ownTypes()->put(name, ns, builtins.voidType);
}

void AbcParser::bindInitializer(MethodInfo* init, Traits* type) {
    if (!init->bindToType(type))
        fail(kAbcAlreadyBound, {init, init->declaringTraits()});
    type->setInitializer(init);
}

uint32_t AbcParser::readTraitName(Multiname& name, NamespaceSet*& set) {
    const uint32_t index = readQName(name);
    set = name.isNsset() ? name.namespaceSet() : NamespaceSet::single(m_core->gc(), name.ns());
    return index;
}

Traits* AbcParser::readTraits(const TraitsShape& shape) {
    const uint32_t count = readCount();
    if (shape.kind == TraitsPosKind::Interface && shape.base != nullptr)
        fail(kAbcCannotExtend, {shape.name, shape.base});
    Traits* type = Traits::newTraits(m_pool, shape.base, shape.instanceSize, shape.slotOffset, shape.position,
                                     shape.kind);
    type->setName(shape.ns, shape.name);
    type->setProtectedNamespace(shape.protectedNamespace);
    const bool isScript = shape.kind == TraitsPosKind::Script;

    // Methods are bound once the whole list is read.
    TXgc::GCList<MethodInfo> methods(m_core->gc(), 0);
    for (uint32_t t = 0; t < count; t++) {
        Multiname name;
        NamespaceSet* set;
        readTraitName(name, set);
        const uint8_t kindByte = readU8();
        MethodInfo* method = nullptr;
        Traits* classType = nullptr;
        switch (TraitTag(kindByte & 0x0F)) {
            case TraitTag::Slot:
            case TraitTag::Const: {
                readU30();  // slot id
                Multiname slotType;
                readTypeName(slotType);
                if (readU30() != 0)
                    readU8();  // the value's kind
                if (isScript)
                    registerScriptDefinition(name, set, shape.script);
                break;
            }
            case TraitTag::Method:
            case TraitTag::Getter:
            case TraitTag::Setter: {
                readU30();  // dispatch id: the layout numbers methods itself
                method = readMethod();
                methods.add(method);
                uint32_t flags = 0;
                if ((kindByte & 0x0F) == uint8_t(TraitTag::Getter))
                    flags |= MethodInfo::kGetter;
                if ((kindByte & 0x0F) == uint8_t(TraitTag::Setter))
                    flags |= MethodInfo::kSetter;
                if ((kindByte & kTraitAttrFinal) != 0 || shape.isFinal)
                    flags |= MethodInfo::kFinal;
                if ((kindByte & kTraitAttrOverride) != 0)
                    flags |= MethodInfo::kOverride;
                method->setFlags(flags);
                if (isScript)
                    registerScriptDefinition(name, set, shape.script);
                break;
            }
            case TraitTag::Class: {
                readU30();  // slot id
                const uint32_t classIndex = readU30();
                if (classIndex >= m_classCount)
                    fail(kAbcClassIndexRange, {classIndex, m_classCount});
                classType = m_pool->classTraits(classIndex);
                if (classType == nullptr)
                    fail(kAbcClassBeforeDefinition, {classIndex});
                if (isScript) {
                    registerScriptDefinition(name, set, shape.script);
                    registerClassDefinition(name, set, classType->instanceTraits());
                }
                break;
            }
            default:
                fail(kAbcUnsupportedTrait, {uint32_t(kindByte & 0x0F)});
        }
        if ((kindByte & kTraitAttrMetadata) == 0)
            continue;
        const uint32_t metadataPosition = position();
        const uint32_t metadataCount = readCount();
        for (uint32_t m = 0; m < metadataCount; m++) {
            const uint32_t index = readU30();
            if (index >= m_metadataCount)
                fail(kAbcCorrupt);
            if (method == nullptr)
                continue;
            if (metadataNamed(index, kStrNeedsDxns))
                method->setFlags(MethodInfo::kNeedsDxns);
            else if (metadataNamed(index, kStrExecPolicy))
                applyExecPolicy(method, index);
        }
        if (classType != nullptr)
            (isScript ? classType->instanceTraits() : classType)->setMetadataPos(metadataPosition);
    }

    if (shape.isFinal)
        type->setFinal();
    for (uint32_t m = 0; m < methods.length(); m++) {
        MethodInfo* method = methods.get(m);
        if (!method->bindToType(type)) {
            if (m_core->verboseFor(kVerboseParse)) {
                TextWriter& console = m_core->console();
                console.writeCString("WARNING: method ");
                method->printName(console);
                console.writeCString(" was already bound to ");
                Traits* other = method->declaringTraits();
                Multiname::printQualified(console, other != nullptr ? other->ns() : nullptr,
                                          other != nullptr ? other->name() : nullptr);
                console.writeChar('\n');
            }
            fail(kAbcCorrupt);
        }
    }
    return type;
}

// ---- Definitions ----

Namespace* AbcParser::definitionNamespace(NamespaceSet* set) {
    Namespace* first = set->namespaceAt(0);
    // The lowest version among the set selects which version of the name
    // the definition is.
    int32_t lowest = kApiVersionNewest;
    for (uint32_t i = 0; i < set->count(); i++)
        lowest = std::min(lowest, set->namespaceAt(i)->apiVersion());
    return m_core->namespaceForApi(first, lowest);
}

void AbcParser::registerScriptDefinition(const Multiname& name, NamespaceSet* set, MethodInfo* script) {
    Namespace* first = set->namespaceAt(0);
    Namespace* ns = first->prefix() != kNullStringValue ? definitionNamespace(set) : first;
    if (m_env.domain != nullptr) {
        DomainManager::of(m_core)->addScript(m_pool, name.name(), ns, script);
        return;
    }
    // Without a domain the pool keeps its own definitions.
    m_pool->ownScripts()->put(name.name(), ns, script);
}

void AbcParser::registerClassDefinition(const Multiname& name, NamespaceSet* set, Traits* instanceType) {
    Namespace* first = set->namespaceAt(0);
    // Classes named in a private namespace stay out of the domain.
    if (first->prefix() == kNullStringValue)
        return;
    Namespace* ns = definitionNamespace(set);
    if (m_env.domain != nullptr) {
        DomainManager::of(m_core)->addTraitsToDomain(m_pool, name.name(), ns, instanceType);
        return;
    }
    // Without a domain the pool's own types answer the name: the instance
    // type is there already, under the declared namespaces, and the
    // versioned form of the name joins it.
    if (m_pool->ownTypes()->get(name.name(), ns) == nullptr)
        m_pool->ownTypes()->put(name.name(), ns, instanceType);
}

void AbcParser::addPoolType(const Multiname& name, NamespaceSet* set, Traits* type) {
    // A name that the pool or its domain chain already resolves under one
    // of the namespaces keeps its first definition.
    DomainManager* manager = DomainManager::of(m_core);
    for (uint32_t i = 0; i < set->count(); i++) {
        if (manager->findTraitsInPool(m_pool, name.name(), set->namespaceAt(i), false) != nullptr)
            return;
    }
    for (uint32_t i = 0; i < set->count(); i++)
        manager->addTraits(m_pool, name.name(), set->namespaceAt(i), type);
}

}  // namespace Nerith

#include "vm/abc/PoolObject.h"

#include <optional>

#include "memory/GC.h"
#include "memory/GCEventHooks.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/PoolErrors.h"
#include "vm/strings/VmString.h"

namespace Nerith {

using TXgc::GC;

// Watches one pool whose bytes die with it. The collector does not count
// this reference: when the marker has left the pool unreached, the pool is
// told to detach its strings before the sweep frees pool and bytes alike.
class PoolDeathWatch final : public TXgc::GCEventHooks {
public:
    explicit PoolDeathWatch(PoolObject* pool) : GCEventHooks(GC::gcOf(pool)), m_pool(pool) {}

    void presweep() override {
        if (GC::isWhite(m_pool))
            m_pool->detachStrings();
    }

private:
    PoolObject* const m_pool;
};

namespace {

// Initial capacity of the four name tables of a pool.
constexpr uint32_t kNameTableCapacity = 8;

// The attribute flag of the A forms of the multiname kinds.
uint32_t attrIf(bool attribute) {
    return attribute ? uint32_t(Multiname::kAttr) : 0;
}

}  // namespace

PoolObject* PoolObject::create(AvmCore* core, PoolBytes* data, uint32_t constantPoolStart,
                               int32_t apiVersion) {
    return new (core->gc(), kAllocFlags) PoolObject(core, data, constantPoolStart, apiVersion);
}

PoolObject::PoolObject(AvmCore* core, PoolBytes* data, uint32_t constantPoolStart, int32_t apiVersion)
    : m_core(core),
      m_intConstants(core->gc(), 0),
      m_uintConstants(core->gc(), 0),
      m_doubleConstants(core->gc(), 0),
      m_namespaces(core->gc(), 0),
      m_namespaceSets(core->gc(), 0),
      m_intValues(core->gc(), 0),
      m_uintValues(core->gc(), 0),
      m_multinamePositions(core->gc(), 0),
      m_metadataPositions(core->gc(), 0),
      m_constantPoolStart(constantPoolStart),
      m_classTypes(core->gc(), 0),
      m_scriptTypes(core->gc(), 0),
      m_methods(core->gc(), 0),
      m_methodNames(core->gc(), 0),
      m_apiVersion(apiVersion) {
    GC* gc = core->gc();
    m_data = data;
    m_strings = PoolStringTable::create(gc, 1);
    m_strings->setString(0, core->emptyString());
    m_ownTypes = MultinameTypeTable::create(gc, kNameTableCapacity);
    m_typeCache = MultinameTypeTable::create(gc, kNameTableCapacity);
    m_ownScripts = MultinameScriptTable::create(gc, kNameTableCapacity);
    m_scriptCache = MultinameScriptTable::create(gc, kNameTableCapacity);
    // Compiled-in bytes outlive every string made from them.
    if (data->isCopy())
        m_deathWatch = new PoolDeathWatch(this);
}

PoolObject::~PoolObject() {
    delete m_deathWatch;
}

bool PoolObject::traceExact(TXgc::GCBase* gc, size_t) {
    m_doubleConstants.traceExact(gc);
    m_namespaces.traceExact(gc);
    m_namespaceSets.traceExact(gc);
    m_intValues.traceExact(gc);
    m_uintValues.traceExact(gc);
    m_classTypes.traceExact(gc);
    m_scriptTypes.traceExact(gc);
    m_methods.traceExact(gc);
    gc->markReachable(m_domain);
    gc->markReachable(m_nameTable);
    gc->markReachable(m_ownTypes);
    gc->markReachable(m_typeCache);
    gc->markReachable(m_ownScripts);
    gc->markReachable(m_scriptCache);
    gc->markReachable(m_data);
    gc->markReachable(m_strings);
    return false;
}

// ---- Numeric constants ------------------------------------------------------

void PoolObject::initIntConstants(uint32_t count) {
    m_intConstants.setLength(count > 0 ? count : 1);
    m_intValues.setLength(m_intConstants.length());
}

void PoolObject::initUintConstants(uint32_t count) {
    m_uintConstants.setLength(count > 0 ? count : 1);
    m_uintValues.setLength(m_uintConstants.length());
}

void PoolObject::initDoubleConstants(uint32_t count) {
    m_doubleConstants.setLength(count > 0 ? count : 1);
    m_doubleConstants.set(0, m_core->nanValue());
}

void PoolObject::setDoubleConstant(uint32_t index, double value) {
    m_doubleConstants.set(index, m_core->doubleToValue(value));
}

// ---- Strings ------------------------------------------------------------------

void PoolObject::initStrings(uint32_t count, uint32_t dataStart, uint32_t dataEnd) {
    m_strings = PoolStringTable::create(m_core->gc(), count > 0 ? count : 1);
    m_strings->setString(0, m_core->emptyString());
    m_stringDataStart = dataStart;
    m_stringDataEnd = dataEnd;
}

String* PoolObject::stringAt(uint32_t index) {
    PoolStringTable* strings = m_strings;
    if (String* string = strings->stringAt(index))
        return string;
    AbcDecoder decoder(bytes(), strings->positionAt(index));
    const uint32_t length = decoder.readValidatedU30();
    const char* text = reinterpret_cast<const char*>(abcStart() + decoder.position());
    String* string = m_core->lookupInternedUTF8(text, int32_t(length));
    if (string == nullptr) {
        // ASCII text is read in place: the string shares the block's bytes
        // until the pool dies.
        string = String::createUTF8(m_core->gc(), m_core->sharedStrings(), text, int32_t(length),
                                    String::kWidthAuto, true);
        string = m_core->internString(string);
    }
    strings->setString(index, string);
    return string;
}

void PoolObject::detachStrings() {
    // Not through the core: a collector being destroyed has outlived it.
    GC* gc = GC::gcOf(this);
    if (gc->isDestroying())
        return;
    // Found dead by the collector, the pool's unmarked strings die with it.
    const bool sweeping = gc->isPresweepRunning();
    PoolStringTable* strings = m_strings;
    for (uint32_t i = 1; i < strings->count(); i++) {
        String* string = strings->stringAt(i);
        if (string != nullptr && !(sweeping && GC::isWhite(string)))
            string->detachFromBuffer(abcStart(), abcLength());
    }
}

// ---- Namespaces and multinames ----------------------------------------------

void PoolObject::initNamespaces(uint32_t count) {
    m_namespaces.setLength(count > 0 ? count : 1);
}

void PoolObject::initNamespaceSets(uint32_t count) {
    m_namespaceSets.setLength(count > 0 ? count : 1);
}

void PoolObject::initMultinames(uint32_t count) {
    m_multinamePositions.setLength(count > 0 ? count : 1);
}

void PoolObject::decodeMultiname(uint32_t position, Multiname& name) {
    AbcDecoder decoder(bytes(), position);
    const std::optional<uint8_t> kind = decoder.readU8();
    if (!kind)
        return;
    // Flags beyond the name's shape survive; the shape is what the kind
    // says. The type-parameter flag is part of the shape: left over from an
    // earlier TypeName in the same record, it would make a plain name look
    // parameterised.
    const uint32_t kept = name.flags() & ~uint32_t(0x3F);
    switch (*kind) {
        case kNameQName:
        case kNameQNameA: {
            const uint32_t ns = decoder.readValidatedU30();
            const uint32_t text = decoder.readValidatedU30();
            name.setFlags(kept | Multiname::kQName | attrIf(*kind == kNameQNameA));
            name.setNamespace(ns != 0 ? namespaceAt(ns) : nullptr);
            name.setName(text != 0 ? stringAt(text) : nullptr);
            break;
        }
        case kNameRTQName:
        case kNameRTQNameA: {
            const uint32_t text = decoder.readValidatedU30();
            name.setFlags(kept | Multiname::kQName | Multiname::kRtns | attrIf(*kind == kNameRTQNameA));
            name.setNamespace(nullptr);
            name.setName(text != 0 ? stringAt(text) : nullptr);
            break;
        }
        case kNameRTQNameL:
        case kNameRTQNameLA:
            name.setFlags(kept | Multiname::kQName | Multiname::kRtns | Multiname::kRtname |
                          attrIf(*kind == kNameRTQNameLA));
            name.setNamespace(nullptr);
            name.setName(nullptr);
            break;
        case kNameMultiname:
        case kNameMultinameA: {
            const uint32_t text = decoder.readValidatedU30();
            const uint32_t set = decoder.readValidatedU30();
            name.setFlags(kept | attrIf(*kind == kNameMultinameA));
            name.setNamespaceSet(namespaceSetAt(set));
            name.setName(text != 0 ? stringAt(text) : nullptr);
            break;
        }
        case kNameMultinameL:
        case kNameMultinameLA: {
            const uint32_t set = decoder.readValidatedU30();
            name.setFlags(kept | Multiname::kRtname | attrIf(*kind == kNameMultinameLA));
            name.setNamespaceSet(namespaceSetAt(set));
            name.setName(nullptr);
            break;
        }
        case kNameTypeName: {
            const uint32_t base = decoder.readValidatedU30();
            decoder.readValidatedU30();  // the parameter count, always 1
            const uint32_t parameter = decoder.readValidatedU30();
            decodeMultiname(multinamePosition(base), name);
            name.setTypeParameter(parameter);
            break;
        }
        default:
            break;
    }
}

void PoolObject::multinameAt(uint32_t index, Multiname& name, Toplevel* toplevel) {
    if (index == 0 || index >= multinameCount()) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorCpoolIndexOutOfRange, {index, multinameCount()});
        return;
    }
    decodeMultiname(multinamePosition(index), name);
    const bool plain = name.name() != nullptr && name.firstNamespace() != nullptr &&
                       (name.flags() & (Multiname::kAttr | Multiname::kRtns | Multiname::kRtname)) == 0;
    const bool qualified = name.isQName() || (m_mayHoldNatives && name.isNsset());
    if (!(plain && qualified) && toplevel != nullptr)
        raiseVerifyError(toplevel, kErrorCpoolEntryWrongType, {index});
}

// ---- Methods, classes, metadata -----------------------------------------------

void PoolObject::initMethods(uint32_t count) {
    m_methods.setLength(count > 0 ? count : 1);
}

void PoolObject::initClasses(uint32_t count) {
    m_classTypes.setLength(count);
}

bool PoolObject::hasMetadataNamed(uint32_t position, const String* name) {
    AbcDecoder decoder(bytes(), position);
    const uint32_t count = decoder.readValidatedU30();
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t index = decoder.readValidatedU30();
        AbcDecoder entry(bytes(), metadataPosition(index));
        const uint32_t nameIndex = entry.readValidatedU30();
        if (stringAt(nameIndex) == name)
            return true;
    }
    return false;
}

// ---- Method names -------------------------------------------------------------

void PoolObject::initMethodNames(uint32_t count) {
    m_methodNames.setLength(count);
    m_keepsMethodNames = true;
}

String* PoolObject::methodNameFor(uint32_t index) {
    if (!m_keepsMethodNames || index >= m_methodNames.length())
        return nullptr;
    const int32_t entry = m_methodNames.get(index);
    if (entry > 0)
        return uint32_t(entry) < stringCount() ? stringAt(uint32_t(entry)) : nullptr;
    if (entry == 0)
        return nullptr;
    const uint32_t nameIndex = uint32_t(-int64_t(entry));
    PoolNameTable* table = buildNameTable();
    if (nameIndex >= table->count())
        return nullptr;
    const Multiname& binding = table->at(nameIndex);
    return qualifiedName(m_core, binding.firstNamespace(), binding.name());
}

String* PoolObject::qualifiedName(AvmCore* core, const Namespace* ns, String* name) {
    String* local = name != nullptr ? name : core->emptyString();
    if (ns == nullptr || ns->kind() != Namespace::kPublic || ns->uri()->length() == 0)
        return local;
    const SharedStrings* shared = core->sharedStrings();
    String* prefix = String::concatStrings(shared, ns->uri(), core->internCString("::"));
    return String::concatStrings(shared, prefix, local);
}

PoolNameTable* PoolObject::buildNameTable() {
    if (m_nameTable)
        return m_nameTable;
    const uint32_t count = multinameCount();
    PoolNameTable* table = PoolNameTable::create(m_core->gc(), count);
    for (uint32_t i = 1; i < count; i++) {
        Multiname name;
        decodeMultiname(multinamePosition(i), name);
        table->set(i, name);
    }
    m_nameTable = table;
    return table;
}

}  // namespace Nerith

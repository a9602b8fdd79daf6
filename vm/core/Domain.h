// Domain: a class-definition domain, the set of type and script definitions
// that code loaded into it can see, chained to a base domain. The core's
// builtin domain holds the core library; the player's library gets a domain
// below it, and content domains hang below those.
//
// A domain only holds tables; the domain manager (DomainManager.h) decides
// the order in which they are searched and what is cached where. Each
// domain keeps its whole chain inline: itself first, then its base's chain,
// so the root is last and a search in either direction needs no pointer
// chasing.
//
// The vector types are the types of Vector.<T> for the classes T this
// domain defines, keyed by T's instance type; they live as long as the
// domain (VectorTypes.h makes them). The parameterized types are the
// class objects made over them, keyed by their parameter class and held
// weakly, so a class object that nobody uses any more can go.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/names/MultinameHashtable.h"

namespace Nerith {

class AvmCore;
class ClassClosure;
class PlainValueHashtableHolder;
class Traits;

class Domain final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // A domain below `base` (none: a root domain).
    static Domain* create(AvmCore* core, Domain* base);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    AvmCore* core() const { return m_core; }
    // The base domain, or null for a root.
    Domain* base() const { return m_baseCount > 1 ? bases()[1].get() : nullptr; }

    // ---- The chain: this domain first, the root last ----
    uint32_t baseCount() const { return m_baseCount; }
    Domain* baseAt(uint32_t index) const { return bases()[index]; }

    // ---- The tables the domain manager searches ----
    MultinameTypeTable* definedTypes() const { return m_definedTypes; }
    MultinameTypeTable* typeCache() const { return m_typeCache; }
    MultinameScriptTable* definedScripts() const { return m_definedScripts; }
    MultinameScriptTable* scriptCache() const { return m_scriptCache; }

    // ---- Vector types ----
    // The class type of Vector.<T> for T's instance type `element`, or null.
    Traits* vectorClassType(Traits* element) const;
    void setVectorClassType(Traits* element, Traits* vectorClassType);

    // ---- Instantiated Vector classes ----
    // The class stored for `key` while it is alive, else null.
    ClassClosure* getParameterizedType(ClassClosure* key) const;
    // Remembers `value` for `key` weakly; a null key or value is ignored.
    void setParameterizedType(ClassClosure* key, ClassClosure* value);

private:
    Domain(AvmCore* core, uint32_t baseCount);

    // The chain follows the object.
    TXgc::GCMember<Domain>* bases() { return reinterpret_cast<TXgc::GCMember<Domain>*>(this + 1); }
    const TXgc::GCMember<Domain>* bases() const {
        return reinterpret_cast<const TXgc::GCMember<Domain>*>(this + 1);
    }

    AvmCore* const m_core;
    TXgc::GCMember<MultinameTypeTable> m_definedTypes;
    TXgc::GCMember<MultinameTypeTable> m_typeCache;
    TXgc::GCMember<MultinameScriptTable> m_definedScripts;
    TXgc::GCMember<MultinameScriptTable> m_scriptCache;
    TXgc::GCMember<PlainValueHashtableHolder> m_vectorTypes;
    TXgc::GCMember<PlainValueHashtableHolder> m_parameterizedTypes;
    const uint32_t m_baseCount;
};

}  // namespace Nerith

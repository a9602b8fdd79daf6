// DomainManager: finds which type (Traits) or which script defines a name,
// looking through a byte-code pool, the domain the pool was loaded into and
// that domain's chain of bases; and which script environment runs a script
// in a domain environment. The core keeps one; it works on the tables of
// pools (PoolObject.h), domains (Domain.h) and domain environments
// (DomainEnv.h).
//
// Search order, for types and scripts alike:
//   1. the pool's cache;
//   2. the caches of the domain chain, from the pool's own domain towards
//      the root (a hit further down the chain is copied into the own
//      domain's cache);
//   3. the definitions of the chain, from the root towards the own domain,
//      so a base domain's definition wins over a same-named one below it
//      (the hit is cached in the own domain and in the defining domain);
//   4. the pool's own private definitions.
// A hit found past the pool's cache is cached in the pool. Caching happens
// only when the caller asks for it; registration looks without caching.
//
// A name is defined once: a new definition is entered only when the lookup
// does not already find the name. Domain-wide names (namespaces with a
// prefix) go into the domain, the parser's private names (null prefix) into
// the pool.
//
// Lookups by multiname answer null for names with run-time parts, attribute
// names and names without a name or namespace, and the ambiguity marker
// (ambiguousTraits(), ambiguousScript(), ambiguousScriptEnv()) when two
// namespaces of the multiname find different definitions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCObject.h"
#include "vm/names/MultinameHashtable.h"

namespace Nerith {

class AvmCore;
class Domain;
class DomainEnv;
class MethodInfo;
class Multiname;
class Namespace;
class PoolEnv;
class PoolObject;
class ScriptEnvironment;
class String;
class Traits;

class DomainManager final : public TXgc::GCObject {
public:
    // Holds nothing the collector must trace.
    static constexpr int kAllocFlags = TXgc::gcFlagZero;

    // The core makes its own when it is made.
    static DomainManager* create(AvmCore* core);
    // The core's manager.
    static DomainManager* of(AvmCore* core);

    AvmCore* core() const { return m_core; }

    static Traits* ambiguousTraits() { return MultinameTypeTable::ambiguous(); }
    static MethodInfo* ambiguousScript() { return MultinameScriptTable::ambiguous(); }
    static ScriptEnvironment* ambiguousScriptEnv() {
        return reinterpret_cast<ScriptEnvironment*>(kMultinameAmbiguousWord);
    }

    // ---- Types ----
    // Steps 2 and 3 of the search order for `domain`.
    Traits* findTraitsInDomain(Domain* domain, String* name, Namespace* ns, bool cacheIt);
    // The whole search order for `pool` (a pool without a domain skips the
    // domain steps).
    Traits* findTraitsInPool(PoolObject* pool, String* name, Namespace* ns, bool cacheIt);
    // The pool search, caching, over each namespace of the multiname.
    Traits* findTraitsByMultiname(PoolObject* pool, const Multiname& name);
    // The pool's own types by name alone, whatever the namespace.
    Traits* findTraitsByName(PoolObject* pool, String* name);
    // Enters the type among the pool's own types, unless the pool search
    // finds the name; whether it was entered.
    bool addTraits(PoolObject* pool, String* name, Namespace* ns, Traits* traits);
    // Enters the type among the types of the pool's domain, unless the
    // domain search finds the name; whether it was entered.
    bool addTraitsToDomain(PoolObject* pool, String* name, Namespace* ns, Traits* traits);

    // ---- Scripts (by their initialiser) ----
    MethodInfo* findScriptInDomain(Domain* domain, String* name, Namespace* ns, bool cacheIt);
    MethodInfo* findScriptInPool(PoolObject* pool, String* name, Namespace* ns, bool cacheIt);
    // `foundNs` (when given) receives the namespace the script was found
    // under.
    MethodInfo* findScriptByMultiname(PoolObject* pool, const Multiname& name, Namespace** foundNs = nullptr);
    MethodInfo* findScriptByName(PoolObject* pool, String* name);
    // The script that defines a property of the name in any namespace, as
    // seen from the pool: the search order above by name alone, each table
    // answering its first entry of the name whatever the namespace (never
    // an ambiguity), caching as a caching lookup does. Runs nothing.
    MethodInfo* findDefiningScriptByName(PoolObject* pool, String* name);
    // A name in a namespace with a prefix is a definition of the pool's
    // domain, entered unless the domain search finds it; one in a namespace
    // with a null prefix is the pool's own, entered unless the pool search
    // finds it. Whether it was entered.
    bool addScript(PoolObject* pool, String* name, Namespace* ns, MethodInfo* script);

    // ---- Script environments ----
    // Enters into the pool environment's domain environment every script
    // environment whose script defines a name of the pool or of the pool's
    // domain.
    void registerScriptEnvs(PoolEnv* poolEnv, const TXgc::GCList<ScriptEnvironment>& scriptEnvs);
    // The environment entered for the script; when absent, the one of the
    // base environment whose domain is the script's pool's domain, which is
    // then entered here too. Null when none has it.
    ScriptEnvironment* findScriptEnv(DomainEnv* domainEnv, MethodInfo* script);
    // The environment of the script that defines the name, found through
    // the pool (its private scripts included) and its domain.
    ScriptEnvironment* findScriptEnvByMultiname(PoolEnv* poolEnv, const Multiname& name);
    // The same through the environment's domain chain alone.
    ScriptEnvironment* findScriptEnvByMultiname(DomainEnv* domainEnv, const Multiname& name);
    // The environment of the script that defines the (interned) name in
    // any namespace, as seen from the pool environment; null when none.
    // For a debugger's lookup of a name its client typed: no initializer
    // runs, so the environment's global object may still be none.
    ScriptEnvironment* findScriptEnvironmentByName(PoolEnv* poolEnv, String* name);

private:
    explicit DomainManager(AvmCore* core) : m_core(core) {}

    AvmCore* const m_core;
};

}  // namespace Nerith

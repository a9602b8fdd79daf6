#include "vm/core/DomainManager.h"

#include "vm/core/AvmCore.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/exec/PoolEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

namespace {

// Types and scripts are searched the same way over different tables.
struct TypeTables {
    using Value = Traits*;
    static MultinameTypeTable* cache(const Domain* domain) { return domain->typeCache(); }
    static MultinameTypeTable* defined(const Domain* domain) { return domain->definedTypes(); }
    static MultinameTypeTable* cache(const PoolObject* pool) { return pool->typeCache(); }
    static MultinameTypeTable* own(const PoolObject* pool) { return pool->ownTypes(); }
};

struct ScriptTables {
    using Value = MethodInfo*;
    static MultinameScriptTable* cache(const Domain* domain) { return domain->scriptCache(); }
    static MultinameScriptTable* defined(const Domain* domain) { return domain->definedScripts(); }
    static MultinameScriptTable* cache(const PoolObject* pool) { return pool->scriptCache(); }
    static MultinameScriptTable* own(const PoolObject* pool) { return pool->ownScripts(); }
};

template <class Tables>
typename Tables::Value findInDomain(Domain* domain, String* name, Namespace* ns, bool cacheIt) {
    const uint32_t count = domain->baseCount();
    for (uint32_t i = 0; i < count; i++) {
        if (auto found = Tables::cache(domain->baseAt(i))->get(name, ns)) {
            if (i != 0 && cacheIt)
                Tables::cache(domain)->put(name, ns, found);
            return found;
        }
    }
    // From the root down: a base's definition hides one further down.
    for (uint32_t i = count; i-- > 0;) {
        Domain* definer = domain->baseAt(i);
        if (auto found = Tables::defined(definer)->get(name, ns)) {
            if (cacheIt) {
                Tables::cache(domain)->put(name, ns, found);
                if (i != 0)
                    Tables::cache(definer)->put(name, ns, found);
            }
            return found;
        }
    }
    return nullptr;
}

template <class Tables>
typename Tables::Value findInPool(PoolObject* pool, String* name, Namespace* ns, bool cacheIt) {
    if (auto found = Tables::cache(pool)->get(name, ns))
        return found;
    typename Tables::Value found = nullptr;
    if (Domain* domain = pool->domain())
        found = findInDomain<Tables>(domain, name, ns, cacheIt);
    if (found == nullptr)
        found = Tables::own(pool)->get(name, ns);
    if (found != nullptr && cacheIt)
        Tables::cache(pool)->put(name, ns, found);
    return found;
}

// Only a plain name with a name and a namespace can name a definition.
bool namesDefinition(const Multiname& name) {
    return !name.isRuntime() && !name.isAttr() && name.name() != nullptr && name.namespaceCount() != 0;
}

// Looks the name up under each of its namespaces with find(ns): the one
// definition found, or the ambiguity marker for two different ones.
template <class Value, class Find>
Value findOverNamespaces(const Multiname& name, Find&& find, Namespace** foundNs) {
    if (foundNs != nullptr)
        *foundNs = nullptr;
    if (!namesDefinition(name))
        return nullptr;
    Value result = nullptr;
    Namespace* resultNs = nullptr;
    for (uint32_t i = 0; i < name.namespaceCount(); i++) {
        Namespace* ns = name.firstNamespace(i);
        Value found = find(ns);
        if (found == nullptr || found == result)
            continue;
        if (result != nullptr)
            return MultinameHashtable<Value>::ambiguous();
        result = found;
        resultNs = ns;
    }
    if (foundNs != nullptr)
        *foundNs = resultNs;
    return result;
}

template <class Tables>
typename Tables::Value findByMultiname(PoolObject* pool, const Multiname& name, Namespace** foundNs) {
    return findOverNamespaces<typename Tables::Value>(
        name, [&](Namespace* ns) { return findInPool<Tables>(pool, name.name(), ns, true); }, foundNs);
}

// The first entry with the name, in whatever namespace.
template <class Value>
Value findByName(const MultinameHashtable<Value>* table, const String* name) {
    for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i)) {
        if (table->nameAt(i) == name)
            return table->valueAt(i);
    }
    return nullptr;
}

// The same with the namespace it is held under.
template <class Value>
Value findEntryByName(const MultinameHashtable<Value>* table, const String* name, Namespace** ns) {
    for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i)) {
        if (table->nameAt(i) == name) {
            *ns = table->namespaceAt(i);
            return table->valueAt(i);
        }
    }
    return nullptr;
}

// Whether the table holds the value under any name.
template <class Value>
bool holdsValue(const MultinameHashtable<Value>* table, Value value) {
    String* name;
    Namespace* ns;
    return table->keyOf(value, &name, &ns);
}

}  // namespace

DomainManager* DomainManager::create(AvmCore* core) {
    return new (core->gc(), kAllocFlags) DomainManager(core);
}

DomainManager* DomainManager::of(AvmCore* core) {
    return core->domainManager();
}

// ---- Types ----------------------------------------------------------------------

Traits* DomainManager::findTraitsInDomain(Domain* domain, String* name, Namespace* ns, bool cacheIt) {
    return findInDomain<TypeTables>(domain, name, ns, cacheIt);
}

Traits* DomainManager::findTraitsInPool(PoolObject* pool, String* name, Namespace* ns, bool cacheIt) {
    return findInPool<TypeTables>(pool, name, ns, cacheIt);
}

Traits* DomainManager::findTraitsByMultiname(PoolObject* pool, const Multiname& name) {
    return findByMultiname<TypeTables>(pool, name, nullptr);
}

Traits* DomainManager::findTraitsByName(PoolObject* pool, String* name) {
    return findByName(pool->ownTypes(), name);
}

bool DomainManager::addTraits(PoolObject* pool, String* name, Namespace* ns, Traits* traits) {
    if (findTraitsInPool(pool, name, ns, false) != nullptr)
        return false;
    pool->ownTypes()->put(name, ns, traits);
    return true;
}

bool DomainManager::addTraitsToDomain(PoolObject* pool, String* name, Namespace* ns, Traits* traits) {
    Domain* domain = pool->domain();
    if (findTraitsInDomain(domain, name, ns, false) != nullptr)
        return false;
    domain->definedTypes()->put(name, ns, traits);
    return true;
}

// ---- Scripts --------------------------------------------------------------------

MethodInfo* DomainManager::findScriptInDomain(Domain* domain, String* name, Namespace* ns, bool cacheIt) {
    return findInDomain<ScriptTables>(domain, name, ns, cacheIt);
}

MethodInfo* DomainManager::findScriptInPool(PoolObject* pool, String* name, Namespace* ns, bool cacheIt) {
    return findInPool<ScriptTables>(pool, name, ns, cacheIt);
}

MethodInfo* DomainManager::findScriptByMultiname(PoolObject* pool, const Multiname& name,
                                                 Namespace** foundNs) {
    return findByMultiname<ScriptTables>(pool, name, foundNs);
}

MethodInfo* DomainManager::findScriptByName(PoolObject* pool, String* name) {
    return findByName(pool->ownScripts(), name);
}

MethodInfo* DomainManager::findDefiningScriptByName(PoolObject* pool, String* name) {
    Namespace* ns = nullptr;
    if (MethodInfo* found = findEntryByName(pool->scriptCache(), name, &ns))
        return found;
    MethodInfo* found = nullptr;
    if (Domain* domain = pool->domain()) {
        const uint32_t count = domain->baseCount();
        for (uint32_t i = 0; i < count && found == nullptr; i++) {
            found = findEntryByName(domain->baseAt(i)->scriptCache(), name, &ns);
            if (found != nullptr && i != 0)
                domain->scriptCache()->put(name, ns, found);
        }
        // From the root down: a base's definition hides one further down.
        for (uint32_t i = count; found == nullptr && i-- > 0;) {
            Domain* definer = domain->baseAt(i);
            found = findEntryByName(definer->definedScripts(), name, &ns);
            if (found != nullptr) {
                if (i != 0)
                    definer->scriptCache()->put(name, ns, found);
                domain->scriptCache()->put(name, ns, found);
            }
        }
    }
    if (found == nullptr)
        found = findEntryByName(pool->ownScripts(), name, &ns);
    if (found != nullptr)
        pool->scriptCache()->put(name, ns, found);
    return found;
}

bool DomainManager::addScript(PoolObject* pool, String* name, Namespace* ns, MethodInfo* script) {
    if (ns->prefix() != kNullStringValue) {
        Domain* domain = pool->domain();
        if (findScriptInDomain(domain, name, ns, false) != nullptr)
            return false;
        domain->definedScripts()->put(name, ns, script);
        return true;
    }
    if (findScriptInPool(pool, name, ns, false) != nullptr)
        return false;
    pool->ownScripts()->put(name, ns, script);
    return true;
}

// ---- Script environments ----------------------------------------------------------

void DomainManager::registerScriptEnvs(PoolEnv* poolEnv, const TXgc::GCList<ScriptEnvironment>& scriptEnvs) {
    PoolObject* pool = poolEnv->pool();
    DomainEnv* domainEnv = poolEnv->domainEnv();
    Domain* domain = pool->domain();
    for (uint32_t i = 0; i < scriptEnvs.length(); i++) {
        ScriptEnvironment* env = scriptEnvs.get(i);
        MethodInfo* script = env->method();
        // A script that defines nothing is never looked up.
        if (holdsValue(pool->ownScripts(), script) ||
            (domain != nullptr && holdsValue(domain->definedScripts(), script)))
            domainEnv->addScriptEnv(script, env);
    }
}

ScriptEnvironment* DomainManager::findScriptEnv(DomainEnv* domainEnv, MethodInfo* script) {
    if (ScriptEnvironment* env = domainEnv->scriptEnvFor(script))
        return env;
    const Domain* defining = script->pool()->domain();
    for (uint32_t i = 1; i < domainEnv->baseCount(); i++) {
        DomainEnv* base = domainEnv->baseAt(i);
        if (base->domain() != defining)
            continue;
        ScriptEnvironment* env = base->scriptEnvFor(script);
        if (env != nullptr)
            domainEnv->addScriptEnv(script, env);
        return env;
    }
    return nullptr;
}

ScriptEnvironment* DomainManager::findScriptEnvByMultiname(PoolEnv* poolEnv, const Multiname& name) {
    MethodInfo* script = findScriptByMultiname(poolEnv->pool(), name);
    if (script == ambiguousScript())
        return ambiguousScriptEnv();
    return script != nullptr ? findScriptEnv(poolEnv->domainEnv(), script) : nullptr;
}

ScriptEnvironment* DomainManager::findScriptEnvByMultiname(DomainEnv* domainEnv, const Multiname& name) {
    Domain* domain = domainEnv->domain();
    MethodInfo* script = findOverNamespaces<MethodInfo*>(
        name, [&](Namespace* ns) { return findScriptInDomain(domain, name.name(), ns, true); }, nullptr);
    if (script == ambiguousScript())
        return ambiguousScriptEnv();
    return script != nullptr ? findScriptEnv(domainEnv, script) : nullptr;
}

ScriptEnvironment* DomainManager::findScriptEnvironmentByName(PoolEnv* poolEnv, String* name) {
    MethodInfo* script = findDefiningScriptByName(poolEnv->pool(), name);
    return script != nullptr ? findScriptEnv(poolEnv->domainEnv(), script) : nullptr;
}

}  // namespace Nerith

// Loading byte-code blocks: the core library block with its bindings, the
// first global environment on top of it, and every further block, whose
// scripts get their environments and are registered with the domain.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "memory/GC.h"
#include "memory/GCList.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/CodeContext.h"
#include "vm/types/DispatchTable.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/debugger/Debugger.h"
#include "vm/exec/PoolEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/core/CompatibilityFlags.h"

namespace Nerith {

using TXgc::GC;

namespace {

// The packages of the core library whose public names take API versions.
const char* const kBuiltinPackages[] = {
    "__AS3__.vec",  "avm2.intrinsics.memory",
    "nerith",       "zarvo.concurrent",
    "zarvo.errors", "zarvo.net",
    "zarvo.utils",  nullptr,
};

// The shape of a chain over `types` (the last one the scope its own code
// adds, the others captured), declared by `declarer`.
ScopeShape* shapeOver(GC* gc, Traits* declarer, std::initializer_list<Traits*> types) {
    Traits* list[8] = {};
    size_t n = 0;
    for (Traits* type : types)
        list[n++] = type;
    return ScopeShape::fromTraitsList(gc, declarer, list);
}

TaggedValue runInitializer(MethodEnv* init, ScriptInstance* receiver) {
    TaggedValue value = receiver->toValue();
    return init->invoke(0, &value);
}

// Whether initializers run while an environment is made: a verifying run
// only checks the code.
bool runsInitializers(AvmCore* core) {
    return !core->config().verifyOnly && !core->config().verifyAll;
}

// The engine class creator of core library class `classType` (Object or
// Class); stops loudly when the library binds none.
NativeClassCreator builtinClassCreator(Traits* classType) {
    if (NativeClassCreator creator = classType->classCreator())
        return creator;
    std::fprintf(stderr, "the core library binds no engine class for Object or Class\n");
    std::fflush(stderr);
    std::abort();
}

}  // namespace

ExecutionManager* AvmCore::createExecutionManager() {
    return ExecutionManager::create(this);
}

AbcParseEnvironment AvmCore::parseEnvironment(Toplevel* toplevel, Domain* domain, int32_t apiVersion) {
    AbcParseEnvironment env;
    env.core = this;
    env.toplevel = toplevel;
    env.domain = domain;
    env.apiVersion = apiVersion;
    env.plainSizes = PlainObjectSizes{
        .scriptObject = uint16_t(sizeof(ScriptInstance)),
        .classObject = uint16_t(sizeof(ClassClosure)),
    };
    env.compiledBlocks = m_compiledBlocks;
    return env;
}

// ---- The core library block ---------------------------------------------------

void AvmCore::initBuiltinPool(const BuiltinBlockBinding& block) {
    m_coreLibraryHooks = block.hooks;
    m_executionManager = createExecutionManager();
    m_builtinDomain = Domain::create(this, nullptr);
    setBuiltinCompatibilityFlags(createCompatibilityFlags(kBuiltinCompatibilityVersion));

    NativeBindingInstaller installer(this, kBuiltinPackages, block.descriptor, block.methodCount,
                                     block.classCount);
    installer.fillInClasses(block.classes);
    installer.fillInMethods(block.methods);
    AbcParseEnvironment env = parseEnvironment(nullptr, m_builtinDomain, kApiVersionNewest);
    env.coreLibrary = true;
    m_builtinPool = installer.parseAndInit(env, m_builtinDomain);

    // Builtin code defers interrupts to the next code that may take them.
    PoolObject* pool = m_builtinPool;
    for (uint32_t i = 0; i < pool->methodCount(); i++)
        pool->getMethodInfo(i)->setFlags(MethodInfo::kBuiltin);
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        if (MethodInfo* init = pool->classTraits(i)->initializer())
            init->setFlags(MethodInfo::kBuiltin);
    }
    for (uint32_t i = 0; i < pool->scriptCount(); i++) {
        if (MethodInfo* init = pool->scriptTraits(i)->initializer())
            init->setFlags(MethodInfo::kBuiltin);
    }
}

void AvmCore::coreLibraryHooksMissing() {
    std::fprintf(stderr,
                 "the core library's hooks are not installed: bind the core library block with them "
                 "(AvmCore::initBuiltinPool) before using its classes\n");
    std::abort();
}

// ---- The first global environment ----------------------------------------------

Toplevel* AvmCore::createGlobalEnvironment() {
    GC* gc = m_gc;
    PoolObject* pool = m_builtinPool;
    DomainEnv* domainEnv = DomainEnv::create(this, m_builtinDomain, nullptr);
    // Its frames never decide the running code's context; the context is
    // there for code that asks its pool.
    PoolEnv* poolEnv =
        PoolEnv::create(pool, domainEnv, CodeContext::create(gc, domainEnv, m_builtinCompatibilityFlags));
    Toplevel* toplevel = createToplevel(poolEnv);
    domainEnv->setToplevel(toplevel);
    Namespace* dxns = findDefaultXmlNamespace();

    const BuiltinTraits& builtins = m_builtinTraits;
    Traits* mainType = pool->scriptTraits(pool->scriptCount() - 1);

    // The tables: each class object's table leads to its instances'.
    DispatchTable* objectTable = newDispatchTable(builtins.objectType, nullptr, toplevel);
    DispatchTable* classTable = newDispatchTable(builtins.classType, objectTable, toplevel);
    DispatchTable* objectClassTable = newDispatchTable(builtins.objectClassType, classTable, toplevel);
    objectClassTable->setInstanceTable(objectTable);
    DispatchTable* classClassTable = newDispatchTable(builtins.classClassType, classTable, toplevel);
    classClassTable->setInstanceTable(classTable);
    DispatchTable* mainTable = newDispatchTable(mainType, objectTable, toplevel);

    // Their chains; the scope values follow once the objects exist.
    ScopeChain* objectClassChain = ScopeChain::create(
        gc, objectClassTable, poolEnv,
        shapeOver(gc, builtins.objectClassType, {mainType, builtins.objectClassType}), nullptr, dxns);
    ScopeChain* objectChain = ScopeChain::create(
        gc, objectTable, poolEnv,
        shapeOver(gc, builtins.objectType, {mainType, builtins.objectClassType, builtins.objectType}),
        nullptr, dxns);
    ScopeChain* classClassChain = ScopeChain::create(
        gc, classClassTable, poolEnv,
        shapeOver(gc, builtins.classClassType, {mainType, builtins.objectClassType, builtins.classClassType}),
        nullptr, dxns);
    ScopeChain* classChain = ScopeChain::create(
        gc, classTable, poolEnv,
        shapeOver(gc, builtins.classType,
                  {mainType, builtins.objectClassType, builtins.classClassType, builtins.classType}),
        nullptr, dxns);
    ScopeChain* mainChain =
        ScopeChain::create(gc, mainTable, poolEnv, shapeOver(gc, mainType, {mainType}), nullptr, dxns);
    // Bases first: a table shares the environments of the methods it
    // inherits from its base's.
    objectTable->bindMethods(objectChain);
    classTable->bindMethods(classChain);
    objectClassTable->bindMethods(objectClassChain);
    classClassTable->bindMethods(classClassChain);
    // The main script's environment goes into its pool's cell before the
    // table's own initializer could.
    auto* mainEnv = new (gc, MethodEnv::kAllocFlags) ScriptEnvironment(mainType->initializer(), mainChain);
    poolEnv->registerMethodEnv(uint32_t(mainType->initializer()->methodId()), mainEnv);
    finishScriptEnv(toplevel, mainEnv, mainType);

    // Object first: its class object registers with the toplevel, and every
    // other prototype is made from it.
    ClassClosure* objectClass = builtinClassCreator(builtins.objectClassType)(objectClassTable);
    ClassClosure* classClass = builtinClassCreator(builtins.classClassType)(classClassTable);
    objectClass->setDelegate(classClass->prototype());
    classClass->prototype()->setDelegate(objectClass->prototype());
    classClass->setDelegate(classClass->prototype());

    ScriptInstance* global = ScriptInstance::createPlain(mainTable, objectClass->prototype());
    for (ScopeChain* chain : {objectClassChain, objectChain, classClassChain, classChain})
        chain->setScope(gc, 0, global->toValue());
    for (ScopeChain* chain : {objectChain, classClassChain, classChain})
        chain->setScope(gc, 1, objectClass->toValue());
    classChain->setScope(gc, 2, classClass->toValue());

    if (runsInitializers(this)) {
        runInitializer(objectClassTable->initializer(), objectClass);
        runInitializer(classClassTable->initializer(), classClass);
    }

    mainEnv->setGlobal(global);
    TXgc::GCList<ScriptEnvironment> scriptEnvs(gc, pool->scriptCount());
    scriptEnvs.add(mainEnv);
    for (uint32_t i = 0; i + 1 < pool->scriptCount(); i++)
        scriptEnvs.add(makeScriptEnv(toplevel, poolEnv, pool->scriptTraits(i)));
    m_domainManager->registerScriptEnvs(poolEnv, scriptEnvs);

    BuiltinClassTable* classes = BuiltinClassTable::create(mainEnv, pool->classCount());
    // Object and Class exist before any script could store them in the
    // global slots a lookup of the table reads.
    for (uint32_t i = 0; i < pool->classCount(); i++) {
        Traits* type = pool->classTraits(i);
        if (type == builtins.objectClassType)
            classes->setClass(i, objectClass);
        else if (type == builtins.classClassType)
            classes->setClass(i, classClass);
    }
    toplevel->setBuiltinEnvironment(mainEnv, classes);

    if (runsInitializers(this)) {
        runInitializer(mainEnv, global);
        toplevel->builtinClass(kBuiltinClassError);
    }
    m_executionManager->onPoolLoaded(toplevel, poolEnv);
    return toplevel;
}

// ---- Further blocks ---------------------------------------------------------------

ScriptEnvironment* AvmCore::loadAbcBlock(PoolBytes* data, Toplevel* toplevel, DomainEnv* domainEnv,
                                         CodeContext* codeContext, int32_t apiVersion) {
    const AbcParseEnvironment env = parseEnvironment(toplevel, domainEnv->domain(), apiVersion);
    PoolObject* pool = parseAbcBlockNotifying(env, data, nullptr);
    if (pool->scriptCount() == 0)
        toplevel->throwVerifyError(kErrorNoEntryPoint);
    PoolEnv* poolEnv = PoolEnv::create(pool, domainEnv, codeContext);
    return bindPoolScripts(toplevel, poolEnv);
}

PoolObject* AvmCore::parseAbcBlockNotifying(const AbcParseEnvironment& env, PoolBytes* data,
                                            NativeBindingInstaller* installer) {
    PoolObject* pool = AbcParser::decode(env, data, installer);
    // A debugger learns where the new block's code lies: a compiled-in
    // block says so in its debug table, others in their line instructions.
    if (m_debugger != nullptr) {
        const AotAbcDescriptor* block = installer != nullptr ? installer->descriptor() : nullptr;
        if (block != nullptr && block->debugTable != nullptr)
            m_debugger->processCompiledBlock(pool, *block->debugTable);
        m_debugger->processAbc(pool);
    }
    return pool;
}

ScriptEnvironment* AvmCore::bindPoolScripts(Toplevel* toplevel, PoolEnv* poolEnv) {
    PoolObject* pool = poolEnv->pool();
    const uint32_t count = pool->scriptCount();
    TXgc::GCList<ScriptEnvironment> scriptEnvs(m_gc, count);
    ScriptEnvironment* main = makeScriptEnv(toplevel, poolEnv, pool->scriptTraits(count - 1));
    scriptEnvs.add(main);
    for (uint32_t i = 0; i + 1 < count; i++)
        scriptEnvs.add(makeScriptEnv(toplevel, poolEnv, pool->scriptTraits(i)));
    m_domainManager->registerScriptEnvs(poolEnv, scriptEnvs);
    m_executionManager->onPoolLoaded(toplevel, poolEnv);
    return main;
}

ScriptEnvironment* AvmCore::makeScriptEnv(Toplevel* toplevel, PoolEnv* poolEnv, Traits* script) {
    ClassClosure* objectClass = toplevel->objectClass();
    DispatchTable* table =
        newDispatchTable(script, objectClass != nullptr ? objectClass->instanceTable() : nullptr, toplevel);
    ScopeShape* shape = script->declaringScope();
    if (shape == nullptr) {
        shape = shapeOver(m_gc, script, {script});
        script->setDeclaringScope(shape);
    }
    ScopeChain* chain = ScopeChain::create(m_gc, table, poolEnv, shape, nullptr, findDefaultXmlNamespace());
    MethodInfo* init = script->initializer();
    auto* env = new (m_gc, MethodEnv::kAllocFlags) ScriptEnvironment(init, chain);
    poolEnv->registerMethodEnv(uint32_t(init->methodId()), env);
    finishScriptEnv(toplevel, env, script);
    return env;
}

void AvmCore::finishScriptEnv(Toplevel* toplevel, ScriptEnvironment* env, Traits* script) {
    script->resolve(toplevel);
    DispatchTable* table = env->dispatchTable();
    // The script's environment, which keeps the global object, is the
    // table's initializer before linking, so linking makes no other.
    table->setInitializer(env);
    table->bindMethods(env->scope());
}

DispatchTable* AvmCore::newDispatchTable(Traits* traits, DispatchTable* base, Toplevel* toplevel) {
    return DispatchTable::create(toplevel, traits, base);
}

// ---- The descriptors of compiled-in blocks ----------------------------------------

void AvmCore::noteDescriptorBound(AotAbcDescriptor* descriptor, PoolObject* pool) {
    const uintptr_t word = reinterpret_cast<uintptr_t>(pool);
    for (BoundDescriptor& record : m_boundDescriptors) {
        if (record.descriptor == descriptor) {
            record.pool = word;
            return;
        }
    }
    m_boundDescriptors.push_back(BoundDescriptor{descriptor, word});
}

void AvmCore::releaseBoundDescriptors(bool coreEnds) {
    size_t kept = 0;
    for (const BoundDescriptor& record : m_boundDescriptors) {
        AotAbcDescriptor* descriptor = record.descriptor;
        const uintptr_t bound = reinterpret_cast<uintptr_t>(descriptor->pool);
        // Another core's parse took the descriptor over: not ours to clear.
        if (bound != record.pool)
            continue;
        // The pool is not swept yet: its fields still read.
        PoolObject* pool = descriptor->pool;
        if (!coreEnds && !GC::isWhite(pool)) {
            m_boundDescriptors[kept++] = record;
            continue;
        }
        if (descriptor->scriptTraits != nullptr) {
            for (uint32_t i = 0; i < pool->scriptCount(); i++)
                descriptor->scriptTraits[i] = nullptr;
        }
        if (descriptor->activationTraits != nullptr) {
            for (uint32_t i = 0; i < descriptor->methodCount; i++)
                descriptor->activationTraits[i] = nullptr;
        }
        descriptor->pool = nullptr;
    }
    m_boundDescriptors.resize(kept);
}

}  // namespace Nerith

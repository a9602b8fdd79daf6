// The loader: a library block parsed with its bindings as the core library
// is, the first global environment over it, and a further block whose three
// scripts get their environments without running. The blocks
// (tests/vm/blocks/loading) are built only where the test build generates
// them.
#if __has_include("LoadingLibGlue.h")

#include <array>

#include "LoadingGameConstants.h"
#include "LoadingGameGlue.h"
#include "LoadingLibConstants.h"
#include "LoadingLibGlue.h"
#include "memory/GCBase.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/HandBlock.h"
#include "tests/vm/blocks/loading/LoadingNatives.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace {

using Nerith::ClassClosure;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// What the compiled bodies saw: how often each initializer ran and on which
// receiver (as a plain word: only compared with objects the test holds).
struct Run {
    int count = 0;
    std::uintptr_t receiver = 0;

    void record(const void* object) {
        count++;
        receiver = reinterpret_cast<std::uintptr_t>(object);
    }
};

struct Runs {
    Run objectClass;
    Run classClass;
    Run classesScript;
    Run builtinScript;
    Run first;
    Run second;
    Run main;
};

Runs runs;

}  // namespace

namespace LoadingBlocks::Natives {

LoadingObjectClass::LoadingObjectClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {
    toplevel()->setObjectClass(this);
    setPrototype(ScriptInstance::createPlain(instanceTable(), nullptr));
}

ClassClosure* LoadingObjectClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return new (TXgc::GCBase::gcOf(classTable), classTable->traits()->totalSize()) LoadingObjectClass(classTable);
}

ClassClosure* LoadingClassClass::createClassClosure(Nerith::DispatchTable* classTable) {
    auto* cls =
        new (TXgc::GCBase::gcOf(classTable), classTable->traits()->totalSize()) LoadingClassClass(classTable);
    cls->createDefaultPrototype();
    return cls;
}

}  // namespace LoadingBlocks::Natives

namespace LoadingBlocks::Lib::Compiled {

// Constructors are never called here.
TaggedValue Object::constructor(TaggedValue, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue Class::constructor(ScriptInstance*, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue Object::classInitializer(ScriptInstance* receiver, MethodEnv*) {
    runs.objectClass.record(receiver);
    return Nerith::kUndefinedValue;
}
TaggedValue Class::classInitializer(ScriptInstance* receiver, MethodEnv*) {
    runs.classClass.record(receiver);
    return Nerith::kUndefinedValue;
}

#define LOADING_CLASS_BODIES(Class)                                    \
    TaggedValue Class::constructor(ScriptInstance*, MethodEnv*) {      \
        return Nerith::kUndefinedValue;                                \
    }                                                                  \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv*) { \
        return Nerith::kUndefinedValue;                                \
    }
LOADING_CLASS_BODIES(Filler2)
LOADING_CLASS_BODIES(Filler3)
LOADING_CLASS_BODIES(Filler4)
LOADING_CLASS_BODIES(Filler5)
LOADING_CLASS_BODIES(Filler6)
LOADING_CLASS_BODIES(Filler7)
LOADING_CLASS_BODIES(Filler8)
LOADING_CLASS_BODIES(Filler9)
LOADING_CLASS_BODIES(Filler10)
LOADING_CLASS_BODIES(Filler11)
LOADING_CLASS_BODIES(Filler12)
LOADING_CLASS_BODIES(Filler13)
LOADING_CLASS_BODIES(Filler14)
LOADING_CLASS_BODIES(Filler15)
LOADING_CLASS_BODIES(Filler16)
LOADING_CLASS_BODIES(Error)
#undef LOADING_CLASS_BODIES

// Makes the Error class, below Object, in the script's global slot.
TaggedValue Script_Classes::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    runs.classesScript.record(global);
    ClassClosure* objectClass = env->toplevel()->objectClass();
    Nerith::Traits* errorClass = env->method()->pool()->classTraits(Lib::Error::kClassId);
    TaggedValue scopes[] = {global->toValue(), objectClass->toValue()};
    ClassClosure* error = env->newClass(errorClass, objectClass, scopes, 2);
    Nerith::Traits* errorType = errorClass->instanceTraits();
    const Nerith::Multiname name(errorType->ns(), errorType->name());
    env->initProperty(global->toValue(), &name, error->toValue(), global->dispatchTable());
    return Nerith::kUndefinedValue;
}

TaggedValue Script_Builtin::scriptInitializer(ScriptInstance* global, MethodEnv*) {
    runs.builtinScript.record(global);
    return Nerith::kUndefinedValue;
}

}  // namespace LoadingBlocks::Lib::Compiled

namespace LoadingBlocks::Game::Compiled {

TaggedValue Script_First::scriptInitializer(ScriptInstance* global, MethodEnv*) {
    runs.first.record(global);
    return Nerith::kUndefinedValue;
}
TaggedValue Script_Second::scriptInitializer(ScriptInstance* global, MethodEnv*) {
    runs.second.record(global);
    return Nerith::kUndefinedValue;
}
TaggedValue Script_Main::scriptInitializer(ScriptInstance* global, MethodEnv*) {
    runs.main.record(global);
    return Nerith::kUndefinedValue;
}

}  // namespace LoadingBlocks::Game::Compiled

namespace Nerith::testing {
namespace {

namespace LoadedLib = LoadingBlocks::Lib;
namespace LoadedGame = LoadingBlocks::Game;

const BuiltinBlockBinding kLibrary{
    .descriptor = &LoadedLib::aotAbcDescriptor,
    .methods = LoadedLib::nativeMethodTable,
    .classes = LoadedLib::nativeClassTable,
    .methodCount = LoadedLib::kMethodCount,
    .classCount = LoadedLib::kClassCount,
};

// The game block is found through its stub, as content names it.
const AotAbcDescriptor* const kCompiledDescriptors[] = {&LoadedGame::aotAbcDescriptor};
const AotAbcDescriptorTable kCompiledBlocks{kCompiledDescriptors, 1};

bool sameObject(const void* object, std::uintptr_t word) {
    return reinterpret_cast<std::uintptr_t>(object) == word;
}

class AvmCoreLoadingTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        runs = Runs{};
    }

    // body(core) on a core that read the library when it was made, as an
    // embedder's constructor does.
    template <class Body>
    void runWithLibrary(Body&& body) {
        run([&](TestCore& core) {
            core.initBuiltinPool(kLibrary);
            core.setCompiledBlocks(&kCompiledBlocks);
            body(core);
        });
    }
};

TEST_F(AvmCoreLoadingTest, TheLibraryIsTheBuiltinPoolWithItsTypesRecordedAndItsMethodsBuiltin) {
    runWithLibrary([](AvmCore& core) {
        PoolObject* pool = core.builtinPool();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->domain(), core.builtinDomain());
        ASSERT_NE(core.executionManager(), nullptr);
        EXPECT_EQ(core.builtinCompatibilityFlags(), core.createCompatibilityFlags(14));

        const BuiltinTraits& builtins = core.builtinTraits();
        Traits* object = pool->classTraits(LoadedLib::Object::kClassId)->instanceTraits();
        Traits* cls = pool->classTraits(LoadedLib::Class::kClassId)->instanceTraits();
        EXPECT_EQ(builtins.objectType, object);
        EXPECT_EQ(object->builtinType(), kBuiltinObject);
        EXPECT_EQ(builtins.classType, cls);
        EXPECT_EQ(builtins.objectClassType, pool->classTraits(LoadedLib::Object::kClassId));
        EXPECT_EQ(builtins.classClassType, pool->classTraits(LoadedLib::Class::kClassId));
        ASSERT_NE(builtins.voidType, nullptr);
        // Every class type is a Class, every script type an Object.
        for (uint32_t i = 0; i < pool->classCount(); i++)
            EXPECT_EQ(pool->classTraits(i)->base(), cls) << "class " << i;
        for (uint32_t i = 0; i < pool->scriptCount(); i++)
            EXPECT_EQ(pool->scriptTraits(i)->base(), object) << "script " << i;
        // Plain objects are the VM's own: script types start as large as a
        // ScriptInstance, class types as a ClassClosure.
        EXPECT_EQ(pool->scriptTraits(0)->instanceSize(), sizeof(ScriptInstance));
        EXPECT_EQ(pool->classTraits(LoadedLib::Error::kClassId)->instanceSize(), sizeof(ClassClosure));
        EXPECT_EQ(pool->classTraits(LoadedLib::Object::kClassId)->instanceSize(),
                  sizeof(LoadingBlocks::Natives::LoadingObjectClass));

        for (uint32_t i = 0; i < pool->methodCount(); i++)
            EXPECT_TRUE(pool->getMethodInfo(i)->hasFlag(MethodInfo::kBuiltin)) << "method " << i;
    });
}

TEST_F(AvmCoreLoadingTest, TheGlobalEnvironmentRunsEachInitializerOnceAndMakesErrorUnasked) {
    runWithLibrary([](AvmCore& core) {
        Toplevel* toplevel = core.createGlobalEnvironment();
        ASSERT_NE(toplevel, nullptr);
        ClassClosure* objectClass = toplevel->objectClass();
        BuiltinClassTable* classes = toplevel->builtinClasses();
        ASSERT_NE(objectClass, nullptr);
        ASSERT_NE(classes, nullptr);
        EXPECT_EQ(classes->count(), LoadedLib::kClassCount);
        ClassClosure* classClass = classes->peekClass(LoadedLib::Class::kClassId);
        ASSERT_NE(classClass, nullptr);
        EXPECT_EQ(classes->peekClass(LoadedLib::Object::kClassId), objectClass);

        ScriptEnvironment* main = toplevel->builtinEnvironment();
        PoolObject* pool = core.builtinPool();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->method(), pool->scriptTraits(pool->scriptCount() - 1)->initializer());
        ScriptInstance* global = main->global();
        ASSERT_NE(global, nullptr);

        // Object's and Class's class initializers, then the main script,
        // each once on its own object.
        EXPECT_EQ(runs.objectClass.count, 1);
        EXPECT_TRUE(sameObject(objectClass, runs.objectClass.receiver));
        EXPECT_EQ(runs.classClass.count, 1);
        EXPECT_TRUE(sameObject(classClass, runs.classClass.receiver));
        EXPECT_EQ(runs.builtinScript.count, 1);
        EXPECT_TRUE(sameObject(global, runs.builtinScript.receiver));

        // Error was made without any script asking for it, by the script
        // that defines it, which ran once.
        ClassClosure* error = classes->peekClass(kBuiltinClassError);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->instanceTraits(), pool->classTraits(LoadedLib::Error::kClassId)->instanceTraits());
        EXPECT_EQ(runs.classesScript.count, 1);
        EXPECT_EQ(toplevel->builtinClass(kBuiltinClassError), error);
        EXPECT_EQ(runs.classesScript.count, 1);
        EXPECT_EQ(runs.builtinScript.count, 1);

        // The prototype links of Object and Class.
        EXPECT_EQ(objectClass->delegate(), classClass->prototype());
        EXPECT_EQ(classClass->prototype()->delegate(), objectClass->prototype());
        EXPECT_EQ(classClass->delegate(), classClass->prototype());
        EXPECT_EQ(global->delegate(), objectClass->prototype());

        // The class objects' chains start at the global object.
        ScopeChain* objectClassScope = objectClass->dispatchTable()->scope();
        ASSERT_NE(objectClassScope, nullptr);
        EXPECT_EQ(objectClassScope->scope(0), global->toValue());
        ScopeChain* classScope = classClass->instanceTable()->scope();
        ASSERT_EQ(classScope->size(), 3u);
        EXPECT_EQ(classScope->scope(1), objectClass->toValue());
        EXPECT_EQ(classScope->scope(2), classClass->toValue());
    });
}

TEST_F(AvmCoreLoadingTest, VerifyingOnlyRunsNoInitializer) {
    runWithLibrary([](AvmCore& core) {
        core.config().verifyOnly = true;
        Toplevel* toplevel = core.createGlobalEnvironment();
        ASSERT_NE(toplevel->builtinEnvironment(), nullptr);
        EXPECT_NE(toplevel->builtinEnvironment()->global(), nullptr);
        EXPECT_EQ(runs.objectClass.count, 0);
        EXPECT_EQ(runs.classClass.count, 0);
        EXPECT_EQ(runs.builtinScript.count, 0);
        EXPECT_EQ(runs.classesScript.count, 0);
        EXPECT_EQ(toplevel->builtinClasses()->peekClass(kBuiltinClassError), nullptr);
    });
}

// The loading library is bound without the core library's hooks: what
// the VM would ask of that library stops the process with a clear message.
class AvmCoreLoadingDeathTest : public AvmCoreLoadingTest {};

TEST_F(AvmCoreLoadingDeathTest, ACoreWithoutTheLibraryHooksStopsAtTheirFirstUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    runWithLibrary([](AvmCore& core) {
        Toplevel* toplevel = core.createGlobalEnvironment();
        EXPECT_DEATH(toplevel->readObject(3, nullptr), "the core library's hooks are not installed");
    });
}

TEST_F(AvmCoreLoadingTest, ABlockOfThreeScriptsHandsBackTheLastAndRunsNothing) {
    runWithLibrary([](AvmCore& core) {
        Toplevel* toplevel = core.createGlobalEnvironment();
        DomainEnv* domainEnv = DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()),
                                                 toplevel->builtinEnvironment()->poolEnv()->domainEnv());
        std::array<uint8_t, kAotAbcStubSize> stub;
        CodeContext* context = CodeContext::create(core.gc(), domainEnv, compatibilityFlagsForVersion(9));
        ScriptEnvironment* main = core.loadAbcBlock(stubOf(core, LoadedGame::aotAbcDescriptor, stub), toplevel,
                                                    domainEnv, context, kApiVersionNewest);
        PoolObject* pool = LoadedGame::aotAbcDescriptor.pool;
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->poolEnv()->codeContext(), context);
        ASSERT_EQ(pool->scriptCount(), 3u);
        EXPECT_EQ(main->method(), pool->scriptTraits(2)->initializer());
        EXPECT_EQ(main->global(), nullptr);
        EXPECT_EQ(runs.first.count + runs.second.count + runs.main.count, 0);

        // Every script has its environment in the block's domain
        // environment and in its pool environment.
        PoolEnv* poolEnv = main->poolEnv();
        EXPECT_EQ(poolEnv->domainEnv(), domainEnv);
        for (uint32_t i = 0; i < 3; i++) {
            MethodInfo* init = pool->scriptTraits(i)->initializer();
            ScriptEnvironment* env = domainEnv->scriptEnvFor(init);
            ASSERT_NE(env, nullptr) << "script " << i;
            EXPECT_EQ(poolEnv->methodEnv(uint32_t(init->methodId())), env) << "script " << i;
            EXPECT_EQ(env->dispatchTable()->initializer(), env) << "script " << i;
            EXPECT_EQ(env->dispatchTable()->base(), toplevel->objectClass()->instanceTable());
        }
        EXPECT_EQ(domainEnv->scriptEnvFor(main->method()), main);

        // The caller runs the main script; a definition of another script
        // runs that one once, on first use.
        ScriptInstance* global = main->initGlobal();
        EXPECT_EQ(runs.main.count, 1);
        EXPECT_TRUE(sameObject(global, runs.main.receiver));
        EXPECT_EQ(global->delegate(), toplevel->objectClass()->prototype());
        Namespace* ns = pool->scriptTraits(0)->ns();
        const Multiname firstMark(ns, core.internCString("firstMark"));
        ScriptInstance* first = main->findDefinition(&firstMark);
        EXPECT_EQ(main->findDefinition(&firstMark), first);
        EXPECT_EQ(runs.first.count, 1);
        EXPECT_TRUE(sameObject(first, runs.first.receiver));
        EXPECT_EQ(runs.second.count, 0);
    });
}

TEST_F(AvmCoreLoadingTest, DescriptorsForgetTheirPoolsWhenTheCoreEnds) {
    runWithLibrary([](AvmCore& core) {
        core.createGlobalEnvironment();
        ASSERT_NE(LoadedLib::aotAbcDescriptor.pool, nullptr);
        EXPECT_EQ(LoadedLib::aotAbcDescriptor.scriptTraits[0], LoadedLib::aotAbcDescriptor.pool->scriptTraits(0));
    });
    // The descriptor is static data: it must not name objects of a
    // collector that is gone.
    EXPECT_EQ(LoadedLib::aotAbcDescriptor.pool, nullptr);
    for (uint32_t i = 0; i < LoadedLib::kScriptCount; i++)
        EXPECT_EQ(LoadedLib::aotAbcDescriptor.scriptTraits[i], nullptr);
}

TEST_F(AvmCoreLoadingTest, ABlockWithoutScriptsHasNoEntryPoint) {
    run([](TestCore& core) {
        // The block's bytes must outlive the core: its strings may point
        // into them.
        static const std::vector<uint8_t> bytes = HandBlock{}.bytes();
        static AotAbcDescriptor empty{};
        empty.identifier = AotAbcIdentifier{'t', 'e', 's', 't', '.', 'e', 'm', 'p', 't', 'y'};
        empty.abcBytes = bytes.data();
        empty.abcLength = uint32_t(bytes.size());
        const AotAbcDescriptor* descriptors[] = {&empty};
        const AotAbcDescriptorTable blocks{descriptors, 1};
        core.setCompiledBlocks(&blocks);

        // A toplevel without builtin classes raises the bare id.
        Toplevel* toplevel = core.createToplevel(nullptr);
        DomainEnv* domainEnv = DomainEnv::create(&core, Domain::create(&core, nullptr), nullptr);
        std::array<uint8_t, kAotAbcStubSize> stub;
        EXPECT_EQ(raisedVerifyErrorId(core,
                                [&] {
                                    core.loadAbcBlock(stubOf(core, empty, stub), toplevel, domainEnv, nullptr,
                                                      kApiVersionNewest);
                                }),
                  kErrorNoEntryPoint);
        core.setCompiledBlocks(nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif

// A library block parsed through its installer: every method gets its native
// entry, its compiled function or stays byte code, as the binding tables
// say; native classes get their engine sizes and flags, script classes the
// sizes they inherit; the descriptor learns the pool and its scripts.
#include <cstdio>
#include <cstdlib>

#include "ParserLibConstants.h"
#include "ParserLibGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/parserlib/ParserLibNatives.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

// The engine side and the compiled bodies of the test library. The tests
// look at which routine each method is bound to; none of them runs.
namespace {
[[noreturn]] void neverRuns() {
    std::fprintf(stderr, "a routine of the parser's test library ran\n");
    std::abort();
}
}  // namespace

namespace ParserBlocks::LibNatives {
using Nerith::ClassClosure;
using Nerith::DispatchTable;
ClassClosure* ObjectClass::createClassClosure(DispatchTable*) {
    neverRuns();
}
ClassClosure* NumberClass::createClassClosure(DispatchTable*) {
    neverRuns();
}
ClassClosure* BoxClass::createClassClosure(DispatchTable*) {
    neverRuns();
}
double BoxObject::scale(double) {
    neverRuns();
}
double Toplevel::measure(double) {
    neverRuns();
}
}  // namespace ParserBlocks::LibNatives

namespace ParserBlocks::Lib::Compiled {
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
TaggedValue Object::constructor(TaggedValue, MethodEnv*) {
    neverRuns();
}
TaggedValue Object::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Class::constructor(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Number::constructor(double, TaggedValue, MethodEnv*) {
    neverRuns();
}
TaggedValue Number::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue IShape::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Box::constructor(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Box::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
double Box::area(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Crate::constructor(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Crate::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Note::constructor(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Note::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
TaggedValue Script_Lib::scriptInitializer(ScriptInstance*, MethodEnv*) {
    neverRuns();
}
}  // namespace ParserBlocks::Lib::Compiled

namespace Nerith::testing {
namespace {

namespace Lib = ParserBlocks::Lib;
namespace Natives = ParserBlocks::LibNatives;

class NativeBindingTest : public ParserTest {
protected:
    // The library parsed as the core parses its own: tables filled first.
    static PoolObject* parseLibrary(AvmCore& core) {
        static const char* const packages[] = {"test.shapes", nullptr};
        NativeBindingInstaller installer(&core, packages, &Lib::aotAbcDescriptor, Lib::kMethodCount,
                                         Lib::kClassCount);
        installer.fillInClasses(Lib::nativeClassTable);
        installer.fillInMethods(Lib::nativeMethodTable);
        return installer.parseAndInit(testEnvironment(core), nullptr);
    }
};

enum class Implementation { Native, Compiled, Bytecode };

// The thunk the library's native table gives a method.
NativeThunk tableThunkOf(uint32_t method) {
    for (const NativeMethodEntry* entry = Lib::nativeMethodTable; entry->methodIndex >= 0; ++entry) {
        if (uint32_t(entry->methodIndex) == method)
            return entry->thunk;
    }
    return nullptr;
}

TEST_F(NativeBindingTest, EveryMethodGetsTheImplementationItsTablesGive) {
    const struct {
        uint32_t method;
        Implementation expected;
        uintptr_t handler;  // native methods
    } cases[] = {
        {Lib::Object::Method::constructor, Implementation::Compiled, 0},
        {Lib::Number::Method::classInitializer, Implementation::Compiled, 0},
        {Lib::IShape::Method::constructor, Implementation::Bytecode, 0},
        {Lib::IShape::Method::area, Implementation::Bytecode, 0},
        {Lib::Box::Method::area, Implementation::Compiled, 0},
        {Lib::Box::Method::scale, Implementation::Native, nativeHandlerOf(&Natives::BoxObject::scale).code},
        {Lib::Crate::Method::constructor, Implementation::Compiled, 0},
        {Lib::Script_Lib::Method::measure, Implementation::Native,
         nativeHandlerOf(&Natives::Toplevel::measure).code},
        {Lib::Script_Lib::Method::scriptInitializer, Implementation::Compiled, 0},
    };
    run([&](AvmCore& core) {
        PoolObject* pool = parseLibrary(core);
        ASSERT_EQ(pool->methodCount(), Lib::kMethodCount);
        for (const auto& c : cases) {
            MethodInfo* method = pool->getMethodInfo(c.method);
            switch (c.expected) {
                case Implementation::Native:
                    EXPECT_TRUE(method->isNative()) << c.method;
                    EXPECT_FALSE(method->isCompiled()) << c.method;
                    EXPECT_FALSE(method->hasBytecodeBody()) << c.method;
                    EXPECT_EQ(method->implementation(), c.handler) << c.method;
                    EXPECT_EQ(method->invoker(), reinterpret_cast<uintptr_t>(tableThunkOf(c.method)))
                        << c.method;
                    break;
                case Implementation::Compiled:
                    // Compiled methods are never interpreted: marked native.
                    EXPECT_TRUE(method->isCompiled()) << c.method;
                    EXPECT_TRUE(method->isNative()) << c.method;
                    EXPECT_FALSE(method->hasBytecodeBody()) << c.method;
                    EXPECT_EQ(method->implementation(),
                              reinterpret_cast<uintptr_t>(Lib::aotAbcDescriptor.compiledFunction(c.method)))
                        << c.method;
                    // The core library's own Number type does not exist while
                    // its methods are read: the general adapter throughout.
                    EXPECT_EQ(method->invoker(), reinterpret_cast<uintptr_t>(&aotInvokeAdapter)) << c.method;
                    break;
                case Implementation::Bytecode:
                    EXPECT_FALSE(method->isNative()) << c.method;
                    EXPECT_FALSE(method->isCompiled()) << c.method;
                    EXPECT_TRUE(method->hasBytecodeBody()) << c.method;
                    break;
            }
        }
        // The pool may hold natives and names versioned packages.
        EXPECT_TRUE(pool->mayHoldNatives());
        EXPECT_EQ(pool->apiVersion(), 36);
    });
}

TEST_F(NativeBindingTest, ClassesTakeTheirEngineSizesOrInheritThem) {
    const struct {
        uint32_t classId;
        uint16_t instanceSize;
        uint16_t instanceSlotOffset;
        uint16_t classSize;
    } cases[] = {
        // A native class without instance class: plain instances.
        {Lib::Object::kClassId, kTestPlainSizes.scriptObject, 0, uint16_t(sizeof(Natives::ObjectClass))},
        // A primitive's instances are its value.
        {Lib::Number::kClassId, sizeof(double), 0, uint16_t(sizeof(Natives::NumberClass))},
        {Lib::Box::kClassId, sizeof(Natives::BoxObject), Natives::BoxObject::kScriptSlotOffset,
         uint16_t(sizeof(Natives::BoxClass))},
        // A script class takes its nearest native ancestor's size, its own
        // slots after it.
        {Lib::Crate::kClassId, sizeof(Natives::BoxObject), 0, kTestPlainSizes.classObject},
        {Lib::Note::kClassId, kTestPlainSizes.scriptObject, 0, kTestPlainSizes.classObject},
    };
    run([&](AvmCore& core) {
        PoolObject* pool = parseLibrary(core);
        for (const auto& c : cases) {
            Traits* classType = pool->classTraits(c.classId);
            Traits* instanceType = classType->instanceTraits();
            EXPECT_EQ(instanceType->instanceSize(), c.instanceSize) << c.classId;
            EXPECT_EQ(instanceType->slotOffset(), c.instanceSlotOffset) << c.classId;
            EXPECT_EQ(classType->instanceSize(), c.classSize) << c.classId;
        }
        Traits* crate = pool->classTraits(Lib::Crate::kClassId)->instanceTraits();
        EXPECT_EQ(crate->base(), pool->classTraits(Lib::Box::kClassId)->instanceTraits());
        EXPECT_TRUE(pool->classTraits(Lib::IShape::kClassId)->instanceTraits()->isInterface());
        EXPECT_TRUE(pool->classTraits(Lib::Note::kClassId)->instanceTraits()->isDynamic());
        EXPECT_FALSE(crate->isDynamic());
    });
}

TEST_F(NativeBindingTest, TheDescriptorLearnsThePoolAndItsScripts) {
    run([&](AvmCore& core) {
        PoolObject* pool = parseLibrary(core);
        EXPECT_EQ(Lib::aotAbcDescriptor.pool, pool);
        EXPECT_EQ(pool->descriptor(), &Lib::aotAbcDescriptor);
        ASSERT_EQ(pool->scriptCount(), Lib::kScriptCount);
        EXPECT_EQ(Lib::aotAbcDescriptor.scriptTraits[0], pool->scriptTraits(0));
        // A second parse replaces the pool the descriptor names.
        PoolObject* again = parseLibrary(core);
        EXPECT_EQ(Lib::aotAbcDescriptor.pool, again);
    });
}

TEST_F(NativeBindingTest, ANumberReturnTypeChoosesTheNumberAdapterOnceTheTypeIsKnown) {
    run([&](AvmCore& core) {
        PoolObject* pool = parseLibrary(core);
        Traits* number = pool->classTraits(Lib::Number::kClassId)->instanceTraits();
        NativeBindingInstaller installer(&core, nullptr, &Lib::aotAbcDescriptor, 0, 0);
        Namespace* ns = core.publicNamespaceFor(36);
        const struct {
            const char* returnType;
            uint32_t method;
            const Traits* numberType;
            uintptr_t adapter;  // 0: no compiled function
        } cases[] = {
            {"Number", Lib::Box::Method::area, number, reinterpret_cast<uintptr_t>(&aotInvokeAdapterNumber)},
            {"Number", Lib::Box::Method::area, nullptr, reinterpret_cast<uintptr_t>(&aotInvokeAdapter)},
            {"int", Lib::Box::Method::area, number, reinterpret_cast<uintptr_t>(&aotInvokeAdapter)},
            {"Number", Lib::Box::Method::scale, number, 0},
            {"Number", Lib::kMethodCount, number, 0},
        };
        for (const auto& c : cases) {
            Multiname returnType(ns, core.internCString(c.returnType));
            MethodImplementation record{1, 1, 1};
            AotCompiledFunction function = nullptr;
            const bool found = installer.lookupCompiled(record, function, returnType, c.method, c.numberType);
            EXPECT_EQ(found, c.adapter != 0) << c.returnType << " " << c.method;
            EXPECT_EQ(record.invoker, c.adapter) << c.returnType << " " << c.method;
            EXPECT_EQ(record.handler, 0u);
            EXPECT_EQ(function, Lib::aotAbcDescriptor.compiledFunction(c.method));
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

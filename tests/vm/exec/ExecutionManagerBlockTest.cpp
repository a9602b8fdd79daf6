// A generated block's native and compiled package functions called through
// their generic entries: the generated thunks and invokers read the native
// argument area in the order of their signatures. The block
// (tests/vm/blocks/exec) is built only where the test build generates it.
#if __has_include("ExecBlockGlue.h")

#include <bit>

#include "ExecBlockConstants.h"
#include "ExecBlockGlue.h"
#include "tests/vm/support/NativeInvocationTestSupport.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/exec/ExecNatives.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"

namespace ExecBlocks::Natives {

bool ExecToplevel::three(std::int32_t count, Nerith::String* label, double scale) {
    lastCount = count;
    lastLabel = reinterpret_cast<std::uintptr_t>(label);
    lastScale = scale;
    return count > 0;
}

std::uint32_t ExecToplevel::gather(Nerith::TaggedValue first, Nerith::TaggedValue* rest,
                                   std::uint32_t restCount) {
    lastFirst = first;
    lastRest = restCount > 0 ? rest[restCount - 1] : 0;
    lastRestCount = restCount;
    return restCount + 1;
}

}  // namespace ExecBlocks::Natives

namespace ExecBlocks::Exec::Compiled {

using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

// The classes the block declares for its types: never constructed here.
TaggedValue Object::constructor(TaggedValue, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
#define EXEC_CLASS_INITIALIZER(Class)                                  \
    TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv*) { \
        return Nerith::kUndefinedValue;                                \
    }
EXEC_CLASS_INITIALIZER(Object)
EXEC_CLASS_INITIALIZER(Class)
EXEC_CLASS_INITIALIZER(String)
EXEC_CLASS_INITIALIZER(int_)
EXEC_CLASS_INITIALIZER(uint)
EXEC_CLASS_INITIALIZER(Boolean)
EXEC_CLASS_INITIALIZER(Number)
#undef EXEC_CLASS_INITIALIZER
TaggedValue Class::constructor(ScriptInstance*, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue String::constructor(Nerith::String*, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue int_::constructor(std::int32_t, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue uint::constructor(std::uint32_t, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue Boolean::constructor(bool, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue Number::constructor(double, MethodEnv*) {
    return Nerith::kUndefinedValue;
}
TaggedValue Script_Exec::scriptInitializer(ScriptInstance*, MethodEnv*) {
    return Nerith::kUndefinedValue;
}

// x * 2, plus one per extra argument; -1 when the label is missing.
double Script_Exec::twice(ScriptInstance*, double x, Nerith::String* label, TaggedValue*,
                          std::uint32_t restCount, MethodEnv*) {
    return label == nullptr ? -1 : x * 2 + restCount;
}

Nerith::String* Script_Exec::describe(ScriptInstance*, bool flag, MethodEnv* env) {
    return env->core()->internCString(flag ? "on" : "off");
}

}  // namespace ExecBlocks::Exec::Compiled

namespace Nerith::testing {
namespace {

namespace Exec = ExecBlocks::Exec;
using ExecBlocks::Natives::ExecToplevel;

class ExecutionManagerBlockTest : public CoreTest {
protected:
    struct Block {
        ExecToplevel* toplevel;
        DispatchTable* table;
        ScriptInstance* global;
    };

    template <class Body>
    void runWithBlock(Body&& body) {
        run([&](TestCore& core) {
            core.setExecutionManager(ExecutionManager::create(&core));
            NativeBindingInstaller installer(&core, nullptr, &Exec::aotAbcDescriptor, Exec::kMethodCount,
                                             Exec::kClassCount);
            installer.fillInClasses(Exec::nativeClassTable);
            installer.fillInMethods(Exec::nativeMethodTable);
            PoolObject* pool = installer.parseAndInit(testEnvironment(core), nullptr);
            // Without a core library nothing marks the block's own classes
            // as the builtin types their names stand for.
            const struct {
                uint32_t classId;
                BuiltinType builtin;
            } builtins[] = {
                {Exec::Object::kClassId, kBuiltinObject},   {Exec::String::kClassId, kBuiltinString},
                {Exec::int_::kClassId, kBuiltinInt},        {Exec::uint::kClassId, kBuiltinUint},
                {Exec::Boolean::kClassId, kBuiltinBoolean}, {Exec::Number::kClassId, kBuiltinNumber}};
            for (const auto& b : builtins)
                pool->classTraits(b.classId)->instanceTraits()->setBuiltinType(b.builtin);

            Block block;
            block.toplevel = new (core.gc(), Toplevel::kAllocFlags) ExecToplevel(&core);
            Traits* script = pool->scriptTraits(0);
            block.table = DispatchTable::create(block.toplevel, script, nullptr);
            ScopeShape* shape = ScopeShape::build(core.gc(), script, nullptr, nullptr, 0, nullptr, nullptr);
            PoolEnv* poolEnv = PoolEnv::create(pool, nullptr);
            block.table->bindMethods(
                ScopeChain::create(core.gc(), block.table, poolEnv, shape, nullptr, nullptr));
            block.global = ScriptInstance::createPlain(block.table, nullptr);
            body(core, block);
            core.setExecutionManager(nullptr);
        });
    }

    static MethodEnv* envOf(AvmCore& core, const Block& block, const char* name) {
        const Binding binding = block.table->traits()->getTraitsBindings()->findBinding(
            core.internCString(name), core.publicNamespaceFor(36));
        return block.table->methodEnv(bindingId(binding));
    }
};

TEST_F(ExecutionManagerBlockTest, NativeFunctionsAreCalledThroughTheirThunks) {
    runWithBlock([](TestCore& core, const Block& block) {
        MethodEnv* three = envOf(core, block, "three");
        const TaggedValue label = stringValue(core.internCString("x"));
        TaggedValue argv[] = {block.global->toValue(), core.doubleToValue(7.9), label, integerValue(3)};
        EXPECT_EQ(three->invoke(3, argv), kTrueValue);
        EXPECT_EQ(block.toplevel->lastCount, 7);
        EXPECT_EQ(block.toplevel->lastLabel, reinterpret_cast<uintptr_t>(stringOf(label)));
        EXPECT_EQ(block.toplevel->lastScale, 3.0);
        // The optional scale takes its default; a null label is no string.
        TaggedValue defaulted[] = {block.global->toValue(), integerValue(0), kNullObjectValue};
        EXPECT_EQ(three->invoke(2, defaulted), kFalseValue);
        EXPECT_EQ(block.toplevel->lastLabel, 0u);
        EXPECT_EQ(block.toplevel->lastScale, 1.5);
        EXPECT_EQ(raisedId(core, [&] { three->invoke(1, argv); }), kErrorArgumentCountMismatch);

        MethodEnv* gather = envOf(core, block, "gather");
        TaggedValue many[] = {block.global->toValue(), kUndefinedValue, integerValue(1), label};
        EXPECT_EQ(gather->invoke(3, many), integerValue(3));
        EXPECT_EQ(block.toplevel->lastFirst, kNullObjectValue);
        EXPECT_EQ(block.toplevel->lastRest, label);
        EXPECT_EQ(block.toplevel->lastRestCount, 2u);
    });
}

TEST_F(ExecutionManagerBlockTest, CompiledFunctionsAreCalledThroughTheirInvokers) {
    runWithBlock([](TestCore& core, const Block& block) {
        MethodEnv* twice = envOf(core, block, "twice");
        TaggedValue argv[] = {block.global->toValue(), core.doubleToValue(1.25), kUndefinedValue, kTrueValue,
                              kFalseValue};
        // The label's default "n" is a string.
        EXPECT_EQ(core.valueToNumber(twice->invoke(1, argv)), 2.5);
        EXPECT_EQ(core.valueToNumber(twice->invoke(4, argv)), -1.0) << "undefined for a String is null";
        argv[2] = stringValue(core.internCString("l"));
        EXPECT_EQ(core.valueToNumber(twice->invoke(4, argv)), 4.5) << "two extra arguments";
        EXPECT_EQ(raisedId(core, [&] { twice->invoke(0, argv); }), kErrorArgumentCountMismatch);

        MethodEnv* describe = envOf(core, block, "describe");
        TaggedValue flag[] = {block.global->toValue(), integerValue(2)};
        EXPECT_EQ(describe->invoke(1, flag), stringValue(core.internCString("on")));
        flag[1] = kUndefinedValue;
        EXPECT_EQ(describe->invoke(1, flag), stringValue(core.internCString("off")));
    });
}

}  // namespace
}  // namespace Nerith::testing

#endif

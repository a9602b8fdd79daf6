// Catching in compiled methods: which handler of a try region takes a
// thrown value (by position, then type; an untyped catch takes everything,
// a type not yet resolved nothing), the frame armed again for the handler,
// the exception thrown on when no handler takes it, and the catch scope
// each handler gets. Also the throwers compiled code calls.
#include <gtest/gtest.h>

#include <span>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/ScriptThrow.h"

namespace Nerith::testing {
namespace {

class CompiledCodeExceptionsTest : public CoreTest {};

// `value` thrown at `position` of a compiled method's try region: the index
// of the handler that took it, or -1 when it went on to the outer frame.
int32_t catchIn(AvmCore& core, MethodEnv* env, int32_t position, std::span<AotCatchHandler> handlers,
                TaggedValue value, TaggedValue* caught) {
    return tryCatch(
        &core, 0,
        [&]() -> int32_t {
            TryFrame frame;
            frame.beginTry(&core);
            try {
                core.throwValue(value);
            } catch (const ScriptThrow&) {
                const uint32_t index = aotFindCatchHandler(env, &frame, position, uint32_t(handlers.size()),
                                                           handlers.data(), caught);
                // The handler's code runs protected by the same frame.
                EXPECT_TRUE(frame.isLinked());
                EXPECT_EQ(core.innermostTryFrame(), &frame);
                frame.endTry();
                return int32_t(index);
            }
        },
        [](Exception*) { return -1; });
}

TEST_F(CompiledCodeExceptionsTest, TheFirstCoveringHandlerOfTheValuesTypeIsChosen) {
    run([](TestCore& core) {
        ClassFixture f(core);
        core.builtinTraits().objectType = f.object.instanceType;
        MethodEnv* env = classScopeEnv(f);
        // Thrown script objects need the trace of Error objects, which is
        // not built yet: the types here are builtin primitive types.
        Traits* unresolved = nullptr;
        Traits* intType = makeBuiltin(f.pool, 0, kBuiltinInt);
        Traits* stringType = makeBuiltin(f.pool, 0, kBuiltinString);
        Traits* scopeTypes[4] = {};
        AotCatchHandler handlers[] = {
            {0, 10, &unresolved, &scopeTypes[0], 0},
            {0, 10, &intType, &scopeTypes[1], 0},
            {5, 20, aotAnyTypeCell(), &scopeTypes[2], 0},
            {20, 30, &stringType, &scopeTypes[3], 0},
        };
        const TaggedValue text = stringValue(core.internCString("thrown"));
        struct Case {
            TaggedValue value;
            int32_t position;
            int32_t handler;
        };
        const Case cases[] = {
            // A cell not yet filled matches nothing, not even what its
            // type would take.
            {integerValue(5), 3, 1},
            {text, 3, -1},
            {text, 7, 2},
            {kNullObjectValue, 12, 2},
            {kUndefinedValue, 12, 2},
            {integerValue(5), 19, 2},
            {text, 25, 3},
            {kNullStringValue, 25, -1},
            {integerValue(5), 25, -1},
            {text, 30, -1},
            {integerValue(5), -1, -1},
        };
        for (const Case& c : cases) {
            TaggedValue caught = kUndefinedValue;
            const int32_t index = catchIn(core, env, c.position, handlers, c.value, &caught);
            EXPECT_EQ(index, c.handler) << &c - cases;
            if (index >= 0) {
                EXPECT_EQ(caught, c.value) << &c - cases;
            }
        }
        // A handler without a variable gets a plain Object as its scope.
        EXPECT_EQ(scopeTypes[0], nullptr);
        EXPECT_EQ(scopeTypes[2], f.object.instanceType);
        CallFrameRecord rec(env);
        const TaggedValue scope = aotNewObjectOfTraits(&rec, scopeTypes[2]);
        ASSERT_TRUE(isObjectValue(scope));
        EXPECT_EQ(scriptObjectOf(scope)->traits(), f.object.instanceType);
        EXPECT_EQ(scriptObjectOf(scope)->delegate(), f.objectClass->prototype());
    });
}

TEST_F(CompiledCodeExceptionsTest, ACatchVariableGetsAOneSlotScope) {
    run([](TestCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t thingName = block.qname(pub, "Thing");
        const uint32_t variableName = block.qname(pub, "e");
        const TestDeclaration thing = block.instance(thingName, 0, kInstanceSealed, {});
        const uint32_t typedDeclaration = block.u30(thingName);
        const uint32_t untypedDeclaration = block.u30(0);
        TestDeclaration script = classDeclaration(block);
        script.kind = TraitsPosKind::Script;
        PoolObject* pool = block.makePool(core);
        Toplevel* toplevel = newToplevel(core);
        Traits* thingType = makeTraits(pool, thing, nullptr, sizeof(ScriptInstance));
        Traits* scriptType = makeTraits(pool, script, nullptr, sizeof(ScriptInstance));
        scriptType->resolve(toplevel);
        DispatchTable* table = DispatchTable::create(toplevel, scriptType, nullptr);
        ScopeShape* shape = ScopeShape::build(core.gc(), scriptType, nullptr, nullptr, 0, nullptr, nullptr);
        ScopeChain* chain =
            ScopeChain::create(core.gc(), table, PoolEnv::create(pool, nullptr), shape, nullptr, nullptr);
        MethodEnv* env = newMethodEnv(core, scriptType->initializer(), chain);

        // The variable's type is read at the declaration; a handler
        // without one has an untyped variable.
        Traits* scopeTypes[3] = {};
        AotCatchHandler handlers[] = {
            {0, 1, aotAnyTypeCell(), &scopeTypes[0], variableName, typedDeclaration},
            {1, 2, aotAnyTypeCell(), &scopeTypes[1], variableName, untypedDeclaration},
            {2, 3, aotAnyTypeCell(), &scopeTypes[2], variableName},
        };
        String* e = core.internCString("e");
        Namespace* ns = pool->namespaceAt(pub);
        CallFrameRecord rec(env);
        for (int32_t position : {0, 1, 2}) {
            TaggedValue caught = kUndefinedValue;
            ASSERT_EQ(catchIn(core, env, position, handlers, kNullObjectValue, &caught), position);
            Traits* type = scopeTypes[position];
            ASSERT_NE(type, nullptr);
            EXPECT_EQ(type->posKind(), TraitsPosKind::Catch);
            EXPECT_EQ(type->getTraitsBindings()->findBinding(e, ns), makeBinding(BindingKind::Variable, 0));
            EXPECT_EQ(type->getTraitsBindings()->slotType(0), position == 0 ? thingType : nullptr);
            const TaggedValue scope = aotNewObjectOfTraits(&rec, type);
            ASSERT_TRUE(isObjectValue(scope));
            EXPECT_EQ(scriptObjectOf(scope)->traits(), type);
        }
        // The next catch at the same handler keeps its scope type.
        Traits* first = scopeTypes[0];
        TaggedValue caught = kUndefinedValue;
        ASSERT_EQ(catchIn(core, env, 0, handlers, integerValue(1), &caught), 0);
        EXPECT_EQ(scopeTypes[0], first);
    });
}

TEST_F(CompiledCodeExceptionsTest, ThrowersRaiseTheirErrors) {
    run([](TestCore& core) {
        ClassFixture f(core);
        MethodEnv* env = classScopeEnv(f);
        CallFrameRecord rec(env);
        EXPECT_EQ(raisedErrorId(core, [&] { aotThrow(&rec, integerValue(77)); }), 77);
        EXPECT_EQ(raisedErrorId(core, [&] { aotThrowNullReference(env); }), kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(core, [&] { aotThrowNullOrUndefined(env, kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
        EXPECT_EQ(raisedErrorId(core, [&] { aotThrowNullOrUndefined(env, kNullObjectValue); }),
                  kErrorNullObjectReference);
    });
}

}  // namespace
}  // namespace Nerith::testing

// Late-bound calls of compiled code (by name, with a null receiver, of a
// value, constructs, super calls, type application), definition and scope
// lookups, and the method environments of direct calls.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/NativeInvocationTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

// A function object that logs the receiver of each call. No fields of its
// own: it is sized by its type (Bag's).
class ReceiverLog : public ScriptInstance {
public:
    explicit ReceiverLog(DispatchTable* vtable) : ScriptInstance(vtable, nullptr) {}

    static std::vector<TaggedValue>& receivers() {
        static std::vector<TaggedValue> log;
        return log;
    }
    TaggedValue call(uint32_t argc, TaggedValue* argv) override {
        receivers().push_back(argv[0]);
        return integerValue(int32_t(argc));
    }
};

class CompiledCodeCallsTest : public EnvTest {
protected:
    static ReceiverLog* newFunction(EnvWorld& w) {
        ReceiverLog::receivers().clear();
        return new (w.core->gc(), w.bagType->totalSize()) ReceiverLog(w.bagTable);
    }
};

TEST_F(CompiledCodeCallsTest, CallsByNameGiveTheMethodItsReceiverAndTheCountAfterIt) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        const Multiname m = w.name("m");
        TaggedValue argv[3] = {self, integerValue(1), integerValue(2)};
        EXPECT_EQ(aotCallProperty(&rec, &m, 3, argv), integerValue(int32_t(w.mId)));
        TaggedValue nullArgv[1] = {self};
        EXPECT_EQ(aotCallPropertyNullReceiver(&rec, &m, 1, nullArgv), integerValue(int32_t(w.mId)));
        ASSERT_EQ(recordedCalls().size(), 2u);
        EXPECT_EQ(recordedCalls()[0].receiver, self);
        EXPECT_EQ(recordedCalls()[0].argc, 2u);
        // A method keeps the object it was found on.
        EXPECT_EQ(recordedCalls()[1].receiver, self);
        EXPECT_EQ(recordedCalls()[1].argc, 0u);
    });
}

TEST_F(CompiledCodeCallsTest, WithANullReceiverOnlyAValueFoundInASlotOrGetterIsCalledWithNull) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ReceiverLog* function = newFunction(w);
        ScriptInstance* derived = w.newDerived();
        const Multiname v = w.name("v"), f = w.name("f");
        const Binding slot =
            w.derivedType->getTraitsBindings()->findBinding(w.core->internCString("v"), w.publicNs);
        derived->storeSlotValue(slotIdOf(slot), function->toValue());
        ScriptInstance* bag = w.newBag();
        bag->setNamedProperty(w.str("f"), function->toValue());

        TaggedValue argv[1] = {derived->toValue()};
        aotCallPropertyNullReceiver(&rec, &v, 1, argv);
        argv[0] = derived->toValue();
        aotCallProperty(&rec, &v, 1, argv);
        argv[0] = bag->toValue();
        aotCallPropertyNullReceiver(&rec, &f, 1, argv);
        EXPECT_EQ(ReceiverLog::receivers(),
                  (std::vector<TaggedValue>{kNullObjectValue, derived->toValue(), bag->toValue()}));
    });
}

TEST_F(CompiledCodeCallsTest, CallErrors) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        const TaggedValue plain = w.newBag()->toValue();
        const Multiname v = w.name("v"), s = w.name("s"), missing = w.name("missing"), m = w.name("m");
        TaggedValue argv[2];
        auto with = [&](TaggedValue first) {
            argv[0] = first;
            argv[1] = kZeroValue;
            return argv;
        };
        const struct {
            const char* what;
            int32_t id;
            std::function<void()> call;
        } cases[] = {
            {"null receiver", kErrorNullObjectReference,
             [&] { aotCallProperty(&rec, &m, 1, with(kNullObjectValue)); }},
            {"undefined receiver", kErrorUndefinedTermHasNoProperties,
             [&] { aotCallPropertyNullReceiver(&rec, &m, 1, with(kUndefinedValue)); }},
            {"a slot holding no function", kErrorCallOfNonFunction,
             [&] { aotCallProperty(&rec, &v, 1, with(self)); }},
            {"the same with a null receiver", kErrorCallOfNonFunction,
             [&] { aotCallPropertyNullReceiver(&rec, &v, 1, with(self)); }},
            {"a setter", kErrorReadOfWriteOnlyProperty, [&] { aotCallProperty(&rec, &s, 1, with(self)); }},
            {"missing on a sealed type", kErrorPropertyNotFound,
             [&] { aotCallProperty(&rec, &missing, 1, with(self)); }},
            {"missing on a dynamic object", kErrorCallOfNonFunction,
             [&] { aotCallProperty(&rec, &missing, 1, with(plain)); }},
            {"call of a number", kErrorCallOfNonFunction,
             [&] { aotCall(&rec, integerValue(1), 2, with(kNullObjectValue)); }},
            {"call of a plain object", kErrorCallOfNonFunction,
             [&] { aotCall(&rec, plain, 1, with(kNullObjectValue)); }},
            {"construct of a string", kErrorConstructOfNonConstructor,
             [&] { aotConstruct(&rec, w.str("C"), 1, with(kNullObjectValue)); }},
            {"construct of a plain object", kErrorConstructOfNonConstructor,
             [&] { aotConstruct(&rec, plain, 1, with(kNullObjectValue)); }},
            {"type application to a number", kErrorTypeApplicationOnNonParameterizedType,
             [&] { aotApplyType(&rec, 2, with(integerValue(1))); }},
            {"type application to a plain object", kErrorTypeApplicationOnNonParameterizedType,
             [&] { aotApplyType(&rec, 2, with(plain)); }},
        };
        for (const auto& c : cases)
            EXPECT_EQ(raisedErrorId(*w.core, c.call), c.id) << c.what;
    });
}

TEST_F(CompiledCodeCallsTest, ACallOfAValuePassesTheArgumentsAfterTheReceiver) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        ReceiverLog* function = newFunction(w);
        TaggedValue argv[3] = {w.str("this"), integerValue(1), integerValue(2)};
        EXPECT_EQ(aotCall(&rec, function->toValue(), 3, argv), integerValue(2));
        EXPECT_EQ(ReceiverLog::receivers(), std::vector<TaggedValue>{w.str("this")});
    });
}

TEST_F(CompiledCodeCallsTest, SuperCallsGoThroughTheBaseBindings) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        const Multiname m = w.name("m"), s = w.name("s"), missing = w.name("missing"),
                        probe = w.name("probe");
        TaggedValue argv[2] = {self, kZeroValue};
        EXPECT_EQ(aotCallSuper(&rec, &m, 2, argv), integerValue(int32_t(w.mId)));
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, self);
        EXPECT_EQ(recordedCalls()[0].argc, 1u);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotCallSuper(&rec, &s, 1, argv); }),
                  kErrorReadOfWriteOnlyProperty);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotCallSuper(&rec, &missing, 1, argv); }),
                  kErrorMethodNotFound);
        // Derived's own method is not its base's.
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotCallSuper(&rec, &probe, 1, argv); }), kErrorMethodNotFound);
        argv[0] = kNullObjectValue;
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotCallSuper(&rec, &m, 1, argv); }),
                  kErrorNullObjectReference);
    });
}

TEST_F(CompiledCodeCallsTest, DefinitionsComeFromTheDomainAndRunTheirScriptOnce) {
    runWithEnvs([](EnvWorld& w) {
        Domain* domain = Domain::create(w.core, nullptr);
        w.pool->setDomain(domain);
        DomainEnv* domainEnv = DomainEnv::create(w.core, domain, nullptr);
        w.poolEnv = PoolEnv::create(w.pool, domainEnv);
        MethodInfo* init = w.bagType->initializer();
        ScriptEnvironment* script = newScriptEnvironment(*w.core, init, emptyChain(w, w.bagTable));
        DomainManager::of(w.core)->addScript(w.pool, w.core->internCString("Defined"), w.publicNs, init);
        domainEnv->addScriptEnv(init, script);

        MethodEnv* asker = asMethodEnv(newScriptEnvironment(*w.core, init, emptyChain(w, w.bagTable)));
        const Multiname defined = w.name("Defined"), missing = w.name("Missing");
        ScriptInstance* global = aotFindDefinition(&defined, asker);
        EXPECT_EQ(global, globalOf(script));
        EXPECT_EQ(aotFindDefinition(&defined, asker), global);
        EXPECT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotFindDefinition(&missing, asker); }),
                  kErrorUndefinedVariable);
        w.pool->setDomain(nullptr);
    });
}

TEST_F(CompiledCodeCallsTest, AStrictScopeSearchTriesWithScopesThenBindingsThenTheGlobal) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* global = w.newBag();
        global->setNamedProperty(w.str("y"), integerValue(2));
        ScriptInstance* derived = w.newDerived();
        ScriptInstance* with = w.newBag();
        with->setNamedProperty(w.str("v"), integerValue(1));

        TaggedValue scopes[3] = {global->toValue(), derived->toValue(), with->toValue()};
        auto find = [&](const char* text, int32_t withBase) {
            const Multiname name = w.name(text);
            return aotFindPropStrict(&name, env, withBase, 3, scopes);
        };
        // As a with-scope the top object's dynamic v hides Derived's slot.
        EXPECT_EQ(find("v", 2), with->toValue());
        EXPECT_EQ(find("v", -1), derived->toValue());
        EXPECT_EQ(find("y", 2), global->toValue());
        EXPECT_EQ(raisedErrorId(*w.core, [&] { find("nothing", 2); }), kErrorUndefinedVariable);
    });
}

TEST_F(CompiledCodeCallsTest, DirectCallsFindTheEnvironmentInTheReceiversTable) {
    runWithEnvs([](EnvWorld& w) {
        CallFrameRecord rec(w.probeEnv());
        const TaggedValue self = w.newDerived()->toValue();
        for (uint32_t slot = 0; slot < w.derivedTable->methodCount(); slot++)
            EXPECT_EQ(aotReceiverMethod(&rec, slot, self), w.derivedTable->methodEnv(slot)) << slot;
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotReceiverMethod(&rec, 0, kNullObjectValue); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { aotReceiverMethod(&rec, 0, kUndefinedValue); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

// The primitive kinds call the methods of the instance tables of String,
// Number and Namespace; each class here has a table of its own, so the
// environments tell them apart.
TEST_F(CompiledCodeCallsTest, PrimitivesCallTheMethodsOfTheirBuiltinClass) {
    runWithEnvs([](EnvWorld& w) {
        ClassFixture f(*w.core);
        BuiltinClassTable* classes = BuiltinClassTable::create(emptyScriptEnvironment(f), kBuiltinClassCount);
        DispatchTable* tables[3];
        for (DispatchTable*& table : tables) {
            table = DispatchTable::create(w.toplevel, w.derivedType, w.baseTable);
            table->bindMethods(emptyChain(w, table));
        }
        const uint32_t ids[3] = {kBuiltinClassString, kBuiltinClassNumber, kBuiltinClassNamespace};
        for (int i = 0; i < 3; i++) {
            DispatchTable* classTable = DispatchTable::create(f.toplevel, f.foo.classType, nullptr);
            classTable->setInstanceTable(tables[i]);
            classes->setClass(ids[i], new (w.core->gc(), f.foo.classType->totalSize())
                                          ClassClosure(classTable, ClassClosure::createPlainInstance));
        }
        w.toplevel->setBuiltinEnvironment(nullptr, classes);

        CallFrameRecord rec(w.probeEnv());
        const Binding probe =
            w.derivedType->getTraitsBindings()->findBinding(w.core->internCString("probe"), w.publicNs);
        const uint32_t slot = bindingId(probe);
        EXPECT_EQ(aotStringMethod(&rec, slot), tables[0]->methodEnv(slot));
        EXPECT_EQ(aotNumberMethod(&rec, slot), tables[1]->methodEnv(slot));
        EXPECT_EQ(aotNamespaceMethod(&rec, slot), tables[2]->methodEnv(slot));
        EXPECT_NE(tables[0]->methodEnv(slot), tables[2]->methodEnv(slot));
        EXPECT_EQ(aotReceiverMethod(&rec, slot, w.str("s")), tables[0]->methodEnv(slot));
        EXPECT_EQ(aotReceiverMethod(&rec, slot, integerValue(1)), tables[1]->methodEnv(slot));
        w.toplevel->setBuiltinEnvironment(nullptr, nullptr);
    });
}

class CompiledCodeInterfaceCallsTest : public ExecTest {};

TEST_F(CompiledCodeInterfaceCallsTest, InterfaceCallsReachEachImplementation) {
    runWithWorld([](ExecWorld& w) {
        ScriptInstance* wide = ScriptInstance::createPlain(w.wideTable, nullptr);
        TaggedValue argv[1] = {wide->toValue()};
        for (size_t i = 0; i < w.interfaceIds.size(); i++) {
            EXPECT_EQ(aotCallInterfaceMethod(w.method(w.interfaceIds[i]), wide, 0, argv),
                      integerValue(int32_t(w.implementationIds[i])))
                << "f" << i;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

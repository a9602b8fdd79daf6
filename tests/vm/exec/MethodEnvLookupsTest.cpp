// Where names are found: a script's global object made and its initializer
// run once, definitions of the domain, and the order of the scope search.
#include <gtest/gtest.h>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

class MethodEnvLookupsTest : public EnvTest {
protected:
    // A script environment whose "script" is Bag's initializer: its global
    // object is a Bag.
    static ScriptEnvironment* bagScript(EnvWorld& w) {
        MethodInfo* init = w.bagType->initializer();
        return new (w.core->gc(), MethodEnv::kAllocFlags) ScriptEnvironment(init, emptyChain(w, w.bagTable));
    }
};

TEST_F(MethodEnvLookupsTest, AScriptsGlobalIsMadeAndItsInitializerRunOnce) {
    runWithEnvs([](EnvWorld& w) {
        ScriptEnvironment* script = bagScript(w);
        EXPECT_EQ(script->global(), nullptr);
        ScriptInstance* global = script->initGlobal();
        ASSERT_NE(global, nullptr);
        EXPECT_EQ(global->dispatchTable(), w.bagTable);
        EXPECT_EQ(script->initGlobal(), global);
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].receiver, global->toValue());
    });
}

TEST_F(MethodEnvLookupsTest, ADefinitionRunsItsScriptOnFirstUse) {
    runWithEnvs([](EnvWorld& w) {
        Domain* domain = Domain::create(w.core, nullptr);
        w.pool->setDomain(domain);
        DomainEnv* domainEnv = DomainEnv::create(w.core, domain, nullptr);
        w.poolEnv = PoolEnv::create(w.pool, domainEnv);
        ScriptEnvironment* script = bagScript(w);
        MethodInfo* init = w.bagType->initializer();
        DomainManager::of(w.core)->addScript(w.pool, w.core->internCString("Defined"), w.publicNs, init);
        domainEnv->addScriptEnv(init, script);

        // An environment of this pool environment asks.
        MethodEnv* asker = bagScript(w);
        const Multiname defined = w.name("Defined"), missing = w.name("Missing");
        ScriptInstance* global = asker->findDefinition(&defined);
        EXPECT_EQ(global, script->global());
        EXPECT_EQ(asker->findDefinition(&defined), global);
        EXPECT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { asker->findDefinition(&missing); }), kErrorUndefinedVariable);
        w.pool->setDomain(nullptr);
    });
}

TEST_F(MethodEnvLookupsTest, TheScopeSearchTriesWithScopesThenBindingsThenTheGlobal) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* proto = w.newBag();
        proto->setNamedProperty(w.str("z"), integerValue(3));
        ScriptInstance* global = w.newBag(proto);
        global->setNamedProperty(w.str("y"), integerValue(2));
        ScriptInstance* derived = w.newDerived();
        ScriptInstance* with = w.newBag();
        with->setNamedProperty(w.str("x"), integerValue(1));

        const TaggedValue scopes[3] = {global->toValue(), derived->toValue(), with->toValue()};
        const TaggedValue* withBase = &scopes[2];
        auto find = [&](const char* text, bool strict) {
            const Multiname name = w.name(text);
            return env->findProperty(nullptr, scopes, 3, &name, strict, withBase);
        };
        EXPECT_EQ(find("x", true), with->toValue());
        EXPECT_EQ(find("v", true), derived->toValue());
        EXPECT_EQ(find("y", true), global->toValue());
        EXPECT_EQ(find("z", true), global->toValue());
        EXPECT_EQ(find("nothing", false), global->toValue());
        EXPECT_EQ(raisedErrorId(*w.core, [&] { find("nothing", true); }), kErrorUndefinedVariable);

        Multiname attribute = w.name("y");
        attribute.setAttr(true);
        EXPECT_EQ(env->findProperty(nullptr, scopes, 3, &attribute, false, withBase), kUndefinedValue);
        const Multiname anyName;
        EXPECT_EQ(env->findGlobalProperty(global, &anyName), nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing

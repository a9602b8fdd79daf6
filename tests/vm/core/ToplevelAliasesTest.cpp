// The class alias and shared-object registries of a toplevel without a
// builtin environment (aliases live under the toplevel's own key), and the
// object-encoding entry points' refusal of the player's encodings.
#include <functional>
#include <string>

#include "memory/GC.h"
#include "tests/memory/GCTestSupport.h"
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class ToplevelAliasesTest : public CoreTest {};

TEST_F(ToplevelAliasesTest, BadArgumentsRaiseTheirErrors) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        Toplevel* toplevel = f.toplevel;
        String* empty = core.emptyString();
        String* alias = latin1(core, "a");
        struct Case {
            const char* call;
            int32_t expected;
            std::function<void()> raise;
        };
        const Case cases[] = {
            {"register null class", kErrorNullParameter,
             [&] { toplevel->registerClassAlias(alias, nullptr); }},
            {"register null alias", kErrorNullParameter,
             [&] { toplevel->registerClassAlias(nullptr, f.objectClass); }},
            {"register empty alias", kErrorEmptyStringParameter,
             [&] { toplevel->registerClassAlias(empty, f.objectClass); }},
            {"get null alias", kErrorNullParameter, [&] { toplevel->getClassByAlias(nullptr); }},
            {"get empty alias", kErrorEmptyStringParameter, [&] { toplevel->getClassByAlias(empty); }},
            {"get unknown alias", kErrorClassNotFound, [&] { toplevel->getClassByAlias(alias); }},
            {"read encoding 0", kErrorInvalidArgumentValue, [&] { toplevel->readObject(0, nullptr); }},
            {"write encoding 2", kErrorInvalidArgumentValue,
             [&] { toplevel->writeObject(2, nullptr, kUndefinedValue); }},
        };
        for (const Case& c : cases)
            EXPECT_EQ(raisedErrorId(core, c.raise), c.expected) << c.call;
    });
}

TEST_F(ToplevelAliasesTest, ReRegisteringAnAliasMovesItToTheNewClass) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        Toplevel* toplevel = f.toplevel;
        ClassClosure* foo = f.makeFooClass();
        String* interned = core.internStringUTF8("point");
        // Registered and looked up through strings that are not the interned one.
        toplevel->registerClassAlias(latin1(core, "point"), f.objectClass);
        EXPECT_EQ(toplevel->getClassByAlias(latin1(core, "point")), f.objectClass);
        EXPECT_EQ(toplevel->getAliasOfClass(f.object.instanceType), interned);

        toplevel->registerClassAlias(latin1(core, "point"), foo);
        EXPECT_EQ(toplevel->getClassByAlias(interned), foo);
        EXPECT_EQ(toplevel->getClassOfAlias(interned), foo);
        EXPECT_EQ(toplevel->getAliasOfClass(f.foo.instanceType), interned);
        EXPECT_EQ(textOf(toplevel->getAliasOfClass(f.object.instanceType)), u"");

        core.gc()->collect();
        EXPECT_EQ(toplevel->getClassByAlias(interned), foo);
        EXPECT_EQ(toplevel->getAliasOfClass(f.foo.instanceType), interned);
    });
}

// Only a root holds the toplevel and the classes, and the collections below
// do not scan the stack: the alias tables live only if the toplevel's tracer
// reaches them. Enough aliases that the list of tables and the registry both
// grow; registered either before the mark or while it runs, after the
// toplevel has been traced. A lost alias would decode as Object.
TEST_F(ToplevelAliasesTest, AliasesSurviveCollectionsThatSeeOnlyTheToplevel) {
    constexpr int kAliases = 20;
    for (const bool duringMark : {false, true}) {
        SCOPED_TRACE(duringMark ? "registered during the mark" : "registered before the mark");
        run([&](AvmCore& core) {
            TXgc::GC* gc = core.gc();
            ClassFixture f(core);
            f.linkClassTable(f.closure.classTable, f.objectClass->toValue());
            auto* root = new TXgc::testing::TestRoot<3>(gc);
            ClassClosure* const classes[] = {f.makeFooClass(),
                                             ClassClosure::createClassObject(f.closure.classTable)};
            root->slots[0] = f.toplevel;
            root->slots[1] = classes[0];
            root->slots[2] = classes[1];
            auto aliasName = [&](int i) { return latin1(core, ("alias" + std::to_string(i)).c_str()); };

            if (duringMark) {
                gc->startIncrementalMark();
                for (int slice = 0; slice < 1000 && !TXgc::GC::isBlack(f.toplevel); slice++)
                    gc->incrementalMark();
                ASSERT_TRUE(TXgc::GC::isBlack(f.toplevel));
            }
            for (int i = 0; i < kAliases; i++)
                f.toplevel->registerClassAlias(aliasName(i), classes[i % 2]);
            // A stress collection may have finished the mark already.
            if (gc->isMarking())
                gc->finishIncrementalMark(false, true);
            gc->collect(false);
            gc->collect(false);

            for (int i = 0; i < kAliases; i++)
                EXPECT_EQ(f.toplevel->getClassOfAlias(aliasName(i)), classes[i % 2]) << "alias" << i;
            delete root;
        });
    }
}

TEST_F(ToplevelAliasesTest, AnUnknownAliasDecodesAsObject) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        EXPECT_EQ(f.toplevel->getClassOfAlias(latin1(core, "nobody")), f.objectClass);
    });
}

TEST_F(ToplevelAliasesTest, TheFirstSharedObjectOfAnIdStays) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ScriptInstance* first = ScriptInstance::createPlain(f.object.instanceTable, nullptr);
        ScriptInstance* second = ScriptInstance::createPlain(f.object.instanceTable, nullptr);
        // One id beyond the integer values, whose number would be a fresh box
        // at each call.
        const int32_t ids[] = {7, INT32_MAX};
        for (int32_t id : ids) {
            EXPECT_EQ(f.toplevel->lookupSharedObject(id), nullptr);
            f.toplevel->registerSharedObject(id, first);
            f.toplevel->registerSharedObject(id, second);
            EXPECT_EQ(f.toplevel->lookupSharedObject(id), first) << id;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

// The builtin class table: cells filled by setClass keep their first object
// and are answered without a lookup; the tracer marks every cell in one
// call, however many there are.
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/errors/ErrorIds.h"

namespace Nerith::testing {
namespace {

class BuiltinClassTableTest : public CoreTest {};

ClassClosure* newClass(ClassFixture& f) {
    return new (f.core.gc(), f.foo.classType->totalSize())
        ClassClosure(f.foo.classTable, ClassClosure::createPlainInstance);
}

TEST_F(BuiltinClassTableTest, SetClassKeepsTheFirstObjectAndGetClassAnswersIt) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ScriptEnvironment* env = emptyScriptEnvironment(f);
        BuiltinClassTable* table = BuiltinClassTable::create(env, kBuiltinClassCount);
        EXPECT_EQ(table->count(), 57u);
        EXPECT_EQ(table->scriptEnvironment(), env);
        for (uint32_t id = 0; id < table->count(); id++)
            EXPECT_EQ(table->peekClass(id), nullptr) << id;

        ClassClosure* first = newClass(f);
        ClassClosure* second = newClass(f);
        table->setClass(kBuiltinClassError, first);
        table->setClass(kBuiltinClassError, second);
        // The script defines no class: a lookup would not find this one.
        EXPECT_EQ(table->getClass(kBuiltinClassError), first);
        EXPECT_EQ(table->getClass(kBuiltinClassError), first);
        EXPECT_EQ(table->peekClass(kBuiltinClassTypeError), nullptr);
    });
}

TEST_F(BuiltinClassTableTest, FailedLookupLeavesTheCellEmpty) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        BuiltinClassTable* table = BuiltinClassTable::create(emptyScriptEnvironment(f), 1);
        for (int attempt = 0; attempt < 2; attempt++) {
            EXPECT_EQ(raisedErrorId(core, [&] { table->getClass(0); }), kErrorUndefinedVariable);
            EXPECT_EQ(table->peekClass(0), nullptr);
        }
    });
}

TEST_F(BuiltinClassTableTest, PlayerSizedTableIsTracedInOneCall) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        constexpr uint32_t kCells = 510;
        BuiltinClassTable* table = BuiltinClassTable::create(emptyScriptEnvironment(f), kCells);
        for (uint32_t id = 0; id < kCells; id++)
            table->setClass(id, newClass(f));
        EXPECT_FALSE(table->traceExact(core.gc(), 0));

        TXgc::GCWeakRef* last = core.gc()->getWeakRef(table->peekClass(kCells - 1));
        TXgc::GCWeakRef* env = core.gc()->getWeakRef(table->scriptEnvironment());
        core.gc()->collect();
        EXPECT_EQ(last->get(), table->peekClass(kCells - 1));
        EXPECT_NE(last->get(), nullptr);
        EXPECT_EQ(env->get(), table->scriptEnvironment());
    });
}

}  // namespace
}  // namespace Nerith::testing

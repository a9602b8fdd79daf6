// Method descriptions: how they are made, bound once to a type, and named in
// stack traces.
#include <string>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/PoolTestSupport.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

class MethodInfoTest : public CoreTest {};

TEST_F(MethodInfoTest, TheImplementationRecordDecidesHowTheMethodRuns) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);

        MethodInfo* bytecode = MethodInfo::create(0, pool, info, MethodInfo::kNeedRest, nullptr);
        EXPECT_EQ(bytecode->flags(), MethodInfo::kNeedRest | MethodInfo::kHasBytecodeBody);
        EXPECT_EQ(bytecode->state(), 0);

        const MethodImplementation record{0x1000, 8, 0x2000};
        MethodInfo* native = MethodInfo::create(1, pool, info, MethodInfo::kNative, &record);
        EXPECT_EQ(native->flags(),
                  MethodInfo::kNative | MethodInfo::kHasImplementationRecord | MethodInfo::kNeedsDxns);
        EXPECT_EQ(native->invoker(), 0x2000u);
        EXPECT_EQ(native->implementation(), 0x1000u);
        EXPECT_EQ(native->adjustment(), 8);
        EXPECT_EQ(native->bodyPosition(), 0u);

        const MethodImplementation adapter{0, 0, 0x3000};
        MethodInfo* compiled = MethodInfo::create(2, pool, info, 0, &adapter);
        compiled->markCompiled(0x4000);
        EXPECT_TRUE(compiled->isCompiled());
        EXPECT_TRUE(compiled->isNative());
        EXPECT_FALSE(compiled->hasBytecodeBody());
        EXPECT_EQ(compiled->implementation(), 0x4000u);
        EXPECT_EQ(compiled->invoker(), 0x3000u);
        fullCollection(core);
    });
}

TEST_F(MethodInfoTest, AMethodIsBoundToOneTypeOnly) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);
        MethodInfo* method = MethodInfo::create(0, pool, info, 0, nullptr);
        Traits* first = builtinTraits(pool, kBuiltinNone);
        Traits* second = builtinTraits(pool, kBuiltinNone);

        EXPECT_TRUE(method->bindToType(first));
        EXPECT_FALSE(method->bindToType(second));
        EXPECT_FALSE(method->bindToType(first));
        EXPECT_EQ(method->declaringTraits(), first);
        EXPECT_EQ(method->declaringScope(), nullptr);
        EXPECT_TRUE(method->hasFlag(MethodInfo::kBoundToType));
        EXPECT_EQ(method->state() & MethodInfo::kStateOffered, MethodInfo::kStateOffered);
        EXPECT_FALSE(method->isTypeInitializer());
        first->setInitializer(method);
        EXPECT_TRUE(method->isTypeInitializer());
    });
}

// A pool with method names kept, the names "x" and "" (an anonymous
// function) and the types A (class side "A$") and global.
struct NamedMethods {
    PoolObject* pool;
    uint32_t info;
    uint32_t x;
    uint32_t anonymous;
    Traits* instanceType;
    Traits* classType;
    Traits* scriptType;

    explicit NamedMethods(AvmCore& core) {
        BlockBuilder block;
        info = block.addMethodInfo({});
        x = block.addString("x");
        anonymous = block.addString("");
        const uint32_t ns = block.addNamespace(Namespace::kPublic, "");
        const uint32_t a = block.addString("A");
        const uint32_t aClass = block.addString("A$");
        const uint32_t global = block.addString("global");
        pool = block.build(core);
        pool->initMethodNames(16);
        instanceType = typeNamed(pool, ns, a, TraitsPosKind::Instance);
        classType = typeNamed(pool, ns, aClass, TraitsPosKind::Class);
        scriptType = typeNamed(pool, ns, global, TraitsPosKind::Script);
    }

    static Traits* typeNamed(PoolObject* pool, uint32_t ns, uint32_t name, TraitsPosKind kind) {
        Traits* type = Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, kind);
        type->setName(pool->namespaceAt(ns), pool->stringAt(name));
        return type;
    }

    MethodInfo* method(int32_t id, int32_t nameEntry) {
        MethodInfo* method = MethodInfo::create(id, pool, info, 0, nullptr);
        pool->setMethodInfo(uint32_t(id), method);
        pool->setMethodNameEntry(uint32_t(id), nameEntry);
        return method;
    }
};

TEST_F(MethodInfoTest, DisplayNamesOfMethodsAccessorsAndInitialisers) {
    run([](AvmCore& core) {
        NamedMethods names(core);
        MethodInfo* getter = names.method(1, int32_t(names.x));
        getter->setFlags(MethodInfo::kGetter);
        getter->bindToType(names.instanceType);
        MethodInfo* setter = names.method(2, int32_t(names.x));
        setter->setFlags(MethodInfo::kSetter);
        setter->bindToType(names.instanceType);
        MethodInfo* plain = names.method(3, int32_t(names.x));
        plain->bindToType(names.instanceType);
        MethodInfo* classInit = names.method(4, 0);
        classInit->bindToType(names.classType);
        names.classType->setInitializer(classInit);
        MethodInfo* scriptInit = names.method(5, 0);
        scriptInit->bindToType(names.scriptType);
        names.scriptType->setInitializer(scriptInit);
        MethodInfo* anonymous = names.method(6, int32_t(names.anonymous));
        MethodInfo* unnamed = names.method(7, 0);

        const struct {
            MethodInfo* method;
            const char* name;
        } cases[] = {
            {getter, "A/get x"},       {setter, "A/set x"},         {plain, "A/x"},
            {classInit, "A$cinit"},    {scriptInit, "global$init"}, {anonymous, "<anonymous>"},
            {unnamed, "MethodInfo-7"},
        };
        for (const auto& c : cases)
            EXPECT_EQ(textOf(c.method->displayName()), widen(c.name)) << c.name;
    });
}

TEST_F(MethodInfoTest, WithoutMethodNamesEveryMethodIsNamedByItsId) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);
        MethodInfo* method = MethodInfo::create(12, pool, info, 0, nullptr);
        method->bindToType(builtinTraits(pool, kBuiltinNone));
        EXPECT_EQ(textOf(method->displayName()), u"MethodInfo-12");

        struct Capture : TextOutput {
            void writeCString(const char* text) override { this->text += text; }
            void writeBytes(const char* bytes, size_t length) override { text.append(bytes, length); }
            std::string text;
        } capture;
        TextWriter writer(&capture);
        method->printName(writer);
        EXPECT_EQ(capture.text, "MethodInfo-12()");
    });
}

TEST_F(MethodInfoTest, SizeEstimateCountsDeclaredParameters) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t none = block.addMethodInfo({});
        const uint32_t three = block.addMethodInfo({.paramTypes = {0, 0, 0}});
        PoolObject* pool = block.build(core);
        EXPECT_EQ(MethodInfo::create(0, pool, none, 0, nullptr)->sizeEstimate(), 60u);
        EXPECT_EQ(MethodInfo::create(1, pool, three, 0, nullptr)->sizeEstimate(), 84u);
    });
}

// Fills handler `index` with types that only the table refers to.
__attribute__((noinline)) void fillHandler(PoolObject* pool, ExceptionHandlerTable* table, uint32_t index,
                                           TXgc::GCWeakRef** caught, TXgc::GCWeakRef** scope) {
    ExceptionHandler& handler = table->handler(index);
    handler.caughtType = builtinTraits(pool, kBuiltinNone);
    handler.scopeType = builtinTraits(pool, kBuiltinNone);
    handler.from = 4;
    handler.to = 9;
    handler.target = 12;
    *caught = weakRefTo(*pool->core(), handler.caughtType.get());
    *scope = weakRefTo(*pool->core(), handler.scopeType.get());
}

TEST_F(MethodInfoTest, TheHandlerTableKeepsTheTypesOfEveryHandler) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({});
        PoolObject* pool = block.build(core);
        MethodInfo* method = MethodInfo::create(0, pool, info, 0, nullptr);
        pool->setMethodInfo(0, method);
        // More handlers than the tracer visits in one step.
        ExceptionHandlerTable* table = ExceptionHandlerTable::create(core.gc(), 1200);
        method->setExceptionHandlers(table);
        TXgc::GCWeakRef* caught = nullptr;
        TXgc::GCWeakRef* scope = nullptr;
        fillHandler(pool, table, 1100, &caught, &scope);
        table = nullptr;
        TXgc::testing::scrubStack();
        fullCollection(core);
        fullCollection(core);
        EXPECT_FALSE(caught->isNull());
        EXPECT_FALSE(scope->isNull());
        const ExceptionHandler& handler = method->exceptionHandlers()->handler(1100);
        EXPECT_EQ(handler.caughtType.get(), caught->get());
        EXPECT_EQ(handler.from, 4);
        EXPECT_EQ(handler.to, 9);
        EXPECT_EQ(handler.target, 12);
        EXPECT_EQ(method->exceptionHandlers()->handler(0).caughtType.get(), nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing

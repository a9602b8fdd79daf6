// Method signatures: declared types resolved, optional parameters with their
// defaults, the frame sizes of the body, and the weak cache in the method.
#include "tests/vm/support/PoolTestSupport.h"
#include "vm/abc/MethodSignature.h"

namespace Nerith::testing {
namespace {

class MethodSignatureTest : public CoreTest {};

// A block with the type name "T" (which tests enter as a type of the pool),
// two int constants and one method of three parameters (T, untyped, T) that
// returns T, the last parameter optional with default 5.
struct TypedMethod {
    PoolObject* pool;
    Traits* type;
    Traits* declarer;
    MethodInfo* method;
    uint32_t body;

    TypedMethod(AvmCore& core, uint8_t flags, uint32_t initScope, uint32_t maxScope) {
        BlockBuilder block;
        const uint32_t typeName =
            block.addQName(block.addNamespace(Namespace::kPublic, ""), block.addString("T"));
        const uint32_t five = block.addInt(5);
        const uint32_t info = block.addMethodInfo({.returnType = typeName,
                                                   .paramTypes = {typeName, 0, typeName},
                                                   .flags = uint8_t(flags | MethodInfo::kHasOptional),
                                                   .optional = {{five, kConstantInt}}});
        body = block.addBody(3, 4, initScope, maxScope);
        pool = block.build(core);
        type = builtinTraits(pool, kBuiltinInt);
        Multiname name;
        pool->multinameAt(typeName, name, nullptr);
        pool->ownTypes()->put(name.name(), name.ns(), type);
        declarer = builtinTraits(pool, kBuiltinNone);
        method = MethodInfo::create(0, pool, info, flags | MethodInfo::kHasOptional, nullptr);
        method->setBodyPosition(body);
        method->bindToType(declarer);
    }
};

TEST_F(MethodSignatureTest, TypesCountsDefaultsAndFrame) {
    run([](AvmCore& core) {
        TypedMethod m(core, MethodInfo::kNeedRest, 1, 3);
        m.method->resolveTypes(nullptr);
        EXPECT_TRUE(m.method->hasFlag(MethodInfo::kSignatureResolved));
        MethodSignature* signature = m.method->signature();

        EXPECT_EQ(signature->returnType(), m.type);
        EXPECT_EQ(signature->receiverType(), m.declarer);
        EXPECT_EQ(signature->paramType(0), m.declarer);
        EXPECT_EQ(signature->paramType(1), m.type);
        EXPECT_EQ(signature->paramType(2), nullptr);
        EXPECT_EQ(signature->paramType(3), m.type);
        EXPECT_EQ(signature->paramCount(), 3);
        EXPECT_EQ(signature->optionalCount(), 1);
        EXPECT_EQ(signature->requiredParamCount(), 2);
        EXPECT_EQ(signature->defaultValue(0), integerValue(5));
        EXPECT_EQ(signature->defaultValueOfParam(3), integerValue(5));
        EXPECT_TRUE(signature->takesAnyArgs());
        EXPECT_FALSE(signature->isNative());
        EXPECT_EQ(signature->argumentAreaSize(), 4 * MethodSignature::kArgumentSlotSize);
        EXPECT_FALSE(m.method->hasFlag(MethodInfo::kAllParamsUntyped));

        // max_stack 3, local_count 4, scope depth 3 - 1: 3 + 4 + 2 + 1 = 10.
        EXPECT_EQ(signature->maxStack(), 3);
        EXPECT_EQ(signature->localCount(), 4);
        EXPECT_EQ(signature->scopeDepth(), 2);
        EXPECT_EQ(signature->frameSize(), 10);
        // The code follows the five u30 fields of the body.
        EXPECT_EQ(signature->codePosition(), m.body + 5);
    });
}

TEST_F(MethodSignatureTest, FrameSizeIsRoundedUpToEven) {
    run([](AvmCore& core) {
        TypedMethod m(core, 0, 0, 0);
        MethodSignature* signature = m.method->signature();
        EXPECT_EQ(signature->scopeDepth(), 0);
        EXPECT_EQ(signature->frameSize(), 8);  // 3 + 4 + 0 + 1
        EXPECT_FALSE(signature->takesAnyArgs());
    });
}

TEST_F(MethodSignatureTest, AScopeDepthBelowTheInitialOneIsNegative) {
    run([](AvmCore& core) {
        // Resolution with a toplevel raises 1107 for this body.
        TypedMethod m(core, 0, 2, 1);
        EXPECT_EQ(m.method->signature()->scopeDepth(), -1);
    });
}

TEST_F(MethodSignatureTest, UntypedParametersAndNativeMethods) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t info = block.addMethodInfo({.paramTypes = {0, 0}, .flags = MethodInfo::kNative});
        PoolObject* pool = block.build(core);
        const MethodImplementation record{0x10, 0, 0x20};
        MethodInfo* method = MethodInfo::create(0, pool, info, MethodInfo::kNative, &record);
        method->bindToType(builtinTraits(pool, kBuiltinNone));
        MethodSignature* signature = method->signature();
        EXPECT_TRUE(method->hasFlag(MethodInfo::kAllParamsUntyped));
        EXPECT_TRUE(signature->isNative());
        EXPECT_EQ(signature->returnType(), nullptr);
        EXPECT_EQ(signature->optionalCount(), 0);
        // A native method has no body to read.
        EXPECT_EQ(signature->codePosition(), 0u);
        EXPECT_EQ(signature->frameSize(), 2);
    });
}

TEST_F(MethodSignatureTest, TheMethodHoldsItsSignatureWeakly) {
    run([](AvmCore& core) {
        TypedMethod m(core, 0, 0, 1);
        MethodSignature* signature = m.method->signature();
        fullCollection(core);
        // Held from the stack here, so the same signature answers.
        EXPECT_EQ(m.method->signature(), signature);
        EXPECT_EQ(signature->defaultValue(0), integerValue(5));
    });
}

}  // namespace
}  // namespace Nerith::testing

// Default values of parameters: the declared type's zero for index 0, the
// constant otherwise, and undefined (without a toplevel) for a constant
// that does not fit the type or lies beyond its section.
#include <cmath>

#include "tests/vm/support/PoolTestSupport.h"

namespace Nerith::testing {
namespace {

class PoolDefaultValuesTest : public CoreTest {};

TEST_F(PoolDefaultValuesTest, IndexZeroGivesTheZeroOfTheDeclaredType) {
    run([](AvmCore& core) {
        PoolObject* pool = BlockBuilder().build(core);
        const struct {
            BuiltinType type;
            TaggedValue zero;
        } cases[] = {
            {kBuiltinBoolean, kFalseValue},     {kBuiltinInt, kZeroValue},
            {kBuiltinUint, kZeroValue},         {kBuiltinNumber, core.nanValue()},
            {kBuiltinString, kNullStringValue}, {kBuiltinNamespace, kNullNamespaceValue},
            {kBuiltinObject, kNullObjectValue}, {kBuiltinArray, kNullObjectValue},
        };
        for (const auto& c : cases)
            EXPECT_EQ(pool->defaultValueFor(nullptr, 0, kConstantInt, builtinTraits(pool, c.type)), c.zero)
                << int(c.type);
        EXPECT_EQ(pool->defaultValueFor(nullptr, 0, kConstantInt, nullptr), kUndefinedValue);
    });
}

TEST_F(PoolDefaultValuesTest, ConstantsThatFitTheirTypes) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t seven = block.addInt(7);
        const uint32_t big = block.addUint(0x80000000u);
        const uint32_t half = block.addDouble(0.5);
        const uint32_t text = block.addString("text");
        const uint32_t ns = block.addNamespace(Namespace::kPublic, "n");
        PoolObject* pool = block.build(core);
        Traits* intType = builtinTraits(pool, kBuiltinInt);
        Traits* uintType = builtinTraits(pool, kBuiltinUint);
        Traits* numberType = builtinTraits(pool, kBuiltinNumber);
        Traits* stringType = builtinTraits(pool, kBuiltinString);
        Traits* objectType = builtinTraits(pool, kBuiltinObject);
        Traits* namespaceType = builtinTraits(pool, kBuiltinNamespace);
        Traits* booleanType = builtinTraits(pool, kBuiltinBoolean);
        Traits* otherType = builtinTraits(pool, kBuiltinNone);

        EXPECT_EQ(pool->defaultValueFor(nullptr, seven, kConstantInt, intType), integerValue(7));
        EXPECT_EQ(pool->defaultValueFor(nullptr, seven, kConstantInt, numberType), integerValue(7));
        EXPECT_EQ(core.valueToNumber(pool->defaultValueFor(nullptr, big, kConstantUInt, uintType)),
                  2147483648.0);
        EXPECT_EQ(core.valueToNumber(pool->defaultValueFor(nullptr, half, kConstantDouble, numberType)), 0.5);
        EXPECT_EQ(pool->defaultValueFor(nullptr, text, kConstantUtf8, stringType),
                  stringValue(pool->stringAt(text)));
        EXPECT_EQ(pool->defaultValueFor(nullptr, ns, kConstantNamespace, namespaceType),
                  pool->namespaceAt(ns)->toValue());
        EXPECT_EQ(pool->defaultValueFor(nullptr, 1, kConstantTrue, booleanType), kTrueValue);
        EXPECT_EQ(pool->defaultValueFor(nullptr, 1, kConstantNull, otherType), kNullObjectValue);
        EXPECT_EQ(pool->defaultValueFor(nullptr, 1, kConstantFalse, objectType), kFalseValue);
        EXPECT_EQ(pool->defaultValueFor(nullptr, text, kConstantUtf8, nullptr),
                  stringValue(pool->stringAt(text)));
    });
}

TEST_F(PoolDefaultValuesTest, ALargeIntDefaultIsOneBoxedDouble) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t max = block.addInt(2147483647);
        PoolObject* pool = block.build(core);
        Traits* intType = builtinTraits(pool, kBuiltinInt);
        const TaggedValue first = pool->defaultValueFor(nullptr, max, kConstantInt, intType);
        fullCollection(core);
        const TaggedValue second = pool->defaultValueFor(nullptr, max, kConstantInt, intType);
        ASSERT_TRUE(isDoubleValue(first));
        EXPECT_EQ(doubleOf(first), 2147483647.0);
        EXPECT_EQ(second, first);
    });
}

TEST_F(PoolDefaultValuesTest, ValuesThatDoNotFitGiveUndefined) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t minusOne = block.addInt(-1);
        const uint32_t oneAndHalf = block.addDouble(1.5);
        const uint32_t huge = block.addDouble(1e20);
        const uint32_t text = block.addString("s");
        PoolObject* pool = block.build(core);
        Traits* intType = builtinTraits(pool, kBuiltinInt);
        Traits* uintType = builtinTraits(pool, kBuiltinUint);
        Traits* booleanType = builtinTraits(pool, kBuiltinBoolean);
        Traits* objectType = builtinTraits(pool, kBuiltinObject);
        Traits* otherType = builtinTraits(pool, kBuiltinNone);

        const struct {
            uint32_t index;
            uint8_t kind;
            Traits* type;
        } cases[] = {
            {oneAndHalf, kConstantDouble, intType},
            {minusOne, kConstantInt, uintType},
            {huge, kConstantDouble, intType},
            {text, kConstantUtf8, booleanType},
            {text, kConstantUtf8, otherType},
            {1, kConstantTrue, otherType},
            // Beyond the section, and a kind that is no constant kind.
            {text + 1, kConstantUtf8, objectType},
            {1, 0x02, objectType},
        };
        for (const auto& c : cases)
            EXPECT_EQ(pool->defaultValueFor(nullptr, c.index, c.kind, c.type), kUndefinedValue)
                << c.index << " kind " << int(c.kind);
    });
}

}  // namespace
}  // namespace Nerith::testing

// The VM core as built so far: its constant strings, the shared NaN box,
// the compatibility flags and the random generator, and the core as a root
// that keeps what it holds alive.
#include <cmath>
#include <cstring>
#include <string>

#include "memory/GC.h"
#include "tests/vm/support/PoolTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/numbers/RandomGenerator.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class AvmCoreTest : public CoreTest {};

TEST_F(AvmCoreTest, ConstantStringsHaveTheirTexts) {
    const struct {
        CoreString id;
        const char* text;
    } cases[] = {
        {kStrConstructor, "constructor"},
        {kStrUndefined, "undefined"},
        {kStrNull, "null"},
        {kStrTrue, "true"},
        {kStrFalse, "false"},
        {kStrObject, "object"},
        {kStrFunction, "function"},
        {kStrXml, "xml"},
        {kStrVoid, "void"},
        {kStrPrefix, "prefix"},
        {kStrNeedsDxns, "NeedsDxns"},
        {kStrAnonymous, "<anonymous>"},
        {kStrProcessingInstruction, "processing-instruction"},
        {kStrXmlNamespaceUri, "http://www.w3.org/XML/1998/namespace"},
        {kStrClassSuffix, "Class$"},
        {kStrVectorAny, "Vector.<*>"},
        {kStrOsr, "OSR"},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases)
            EXPECT_EQ(textOf(core.constant(c.id)), widen(c.text)) << c.text;
        EXPECT_EQ(textOf(core.workerStateName(0)), u"none");
        EXPECT_EQ(textOf(core.workerStateName(4)), u"running");
        EXPECT_EQ(textOf(core.workerStateName(9)), u"exception");
        // Every constant is a distinct string; the one-character ones are the
        // shared strings.
        for (uint32_t i = 0; i < kCoreStringCount; i++)
            for (uint32_t j = i + 1; j < kCoreStringCount; j++)
                EXPECT_NE(core.constant(CoreString(i)), core.constant(CoreString(j))) << i << " " << j;
        EXPECT_EQ(core.constant(kStrAsterisk), core.sharedStrings()->ascii('*'));
        EXPECT_EQ(core.constant(kStrZero), core.sharedStrings()->ascii('0'));
        EXPECT_EQ(core.emptyString(), core.sharedStrings()->empty());
        EXPECT_EQ(core.booleanString(0), core.constant(kStrFalse));
        EXPECT_EQ(core.booleanString(1), core.constant(kStrTrue));
    });
}

// Nothing on the stack refers to the constants or the NaN box here: only the
// core keeps them, through the root and the counts.
TEST_F(AvmCoreTest, WhatTheCoreHoldsSurvivesCollectionAndReaping) {
    run([](AvmCore& core) {
        const TaggedValue nan = core.nanValue();
        core.gc()->collect(false);
        core.gc()->zct().reap(false);
        for (uint32_t i = 0; i < kCoreStringCount; i++) {
            String* constant = core.constant(CoreString(i));
            EXPECT_FALSE(GC::isFree(constant)) << i;
            EXPECT_GE(refCountOf(constant), 1u) << i;
        }
        EXPECT_EQ(textOf(core.constant(kStrToLocaleString)), u"toLocaleString");
        EXPECT_EQ(textOf(core.workerStateName(2)), u"canstart");
        EXPECT_EQ(core.nanValue(), nan);
        ASSERT_TRUE(isDoubleValue(nan));
        EXPECT_FALSE(GC::isFree(pointerOf(nan)));
        EXPECT_TRUE(std::isnan(doubleOf(nan)));
    });
}

TEST_F(AvmCoreTest, CompatibilityFlagsStartClearAndCanBeSet) {
    run([](AvmCore& core) {
        EXPECT_EQ(core.currentCompatibilityFlags(), 0u);
        core.setBuiltinCompatibilityFlags(kCompatFixedPointPrinting);
        EXPECT_EQ(core.currentCompatibilityFlags(), kCompatFixedPointPrinting);
    });
}

TEST_F(AvmCoreTest, ApiSeriesAndItsBit) {
    TXgc::testing::runWithGC([](GC& gc) {
        AvmCore* core = new TestCore(&gc, 3);
        EXPECT_EQ(core->apiSeries(), 3);
        EXPECT_EQ(core->apiSeriesBit(), 8u);
        EXPECT_EQ(core->gc(), &gc);
        delete core;
    });
}

TEST_F(AvmCoreTest, RandomStateIsSeededAndRepeatableInTests) {
    run([](AvmCore& core) {
        CoreRandomState& random = core.randomState();
        EXPECT_EQ(random.core(), &core);
        EXPECT_EQ(random.generator().xorMask, 0x48000000u);
        random.seedForTesting(1);
        EXPECT_EQ(random.generator().value, 1u);
        const uint32_t first = nextRandom(random.generator());
        EXPECT_EQ(random.generator().value, 0x48000000u);
        random.seedForTesting(1);
        EXPECT_EQ(nextRandom(random.generator()), first);
    });
}

}  // namespace
}  // namespace Nerith::testing

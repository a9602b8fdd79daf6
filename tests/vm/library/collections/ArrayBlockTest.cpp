// The Array and Vector test block (tests/vm/blocks/arrays) loaded over the
// core library and run as content runs: each package function answers a
// text that is compared here. The ECMAScript cases give what a JavaScript
// engine gives for the same script; the others are where the core library
// differs from it.
#if __has_include("ArrayBlockGlue.h")

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "ArrayBlockConstants.h"
#include "ArrayBlockGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/exec/PoolEnv.h"
#include "vm/names/ApiVersions.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/MethodClosure.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Arrays;
namespace Globals = Block::Script_Arrays::Global;

const AotAbcDescriptor* const kDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kBlocks{kDescriptors, 1};

class ArrayBlockTest : public BlockTest {
protected:
    // The block runs at the level the game's code runs at.
    ArrayBlockTest() : BlockTest(kBlocks, Block::aotAbcDescriptor, kBuiltinCompatibilityVersion) {}

    static std::string textOf(const Loaded& block, TaggedValue value) {
        return text(block.core->valueToString(value));
    }
    static std::string answer(const Loaded& block, uint32_t nameIndex, std::vector<TaggedValue> args = {}) {
        return textOf(block, callGlobal(block, nameIndex, std::move(args)));
    }
    static Raised raisedBy(const Loaded& block, uint32_t nameIndex, std::vector<TaggedValue> args = {}) {
        return raised(*block.core, [&] { callGlobal(block, nameIndex, args); });
    }
};

struct Case {
    uint32_t function;
    const char* expected;
};

// Checked with node against the same script.
TEST_F(ArrayBlockTest, ScriptsGiveWhatECMAScriptGives) {
    runWithBlock([](const Loaded& block) {
        const Case cases[] = {
            {Globals::Name::sortWithHoles, "1|3|undefined|hole;4;false"},
            {Globals::Name::sortAsStrings, "1,10,9"},
            {Globals::Name::sortWithTypedComparators, "1|2|3|4|5;5|4|3|2|1;1|2|3|4|5;1|2|3|4|5;1|2|3|4|5;1|2|3|4|5.5"},
            {Globals::Name::joinNulls, "1,,,2"},
            {Globals::Name::spliceToTheEnd, "20|30|40;10"},
            {Globals::Name::unshiftOnAnObject, "5;a|b|p|hole|q"},
            {Globals::Name::storeAtTheLastName, "0;1"},
            {Globals::Name::sparseHugeLength, "100;5;7;undefined;7;9;7;9;false;4294967295;7-9----"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(answer(block, c.function), c.expected) << "function " << c.function;

        const TaggedValue three = integerValue(3);
        ScriptInstance* a = scriptObjectOf(callGlobal(block, Globals::Name::newArrayOf, {three}));
        EXPECT_EQ(a->getLengthValue(), 3u);
        EXPECT_FALSE(a->hasIndexedProperty(0));
        const Raised fraction = raisedBy(block, Globals::Name::newArrayOf, {block.core->doubleToValue(3.5)});
        EXPECT_EQ(fraction.name, "RangeError");
        EXPECT_EQ(fraction.id, kErrorArrayIndexNotInteger);
    });
}

// for (k in a) delete a[k] reaches every element and named property and
// leaves none behind (checked with node against the same script).
TEST_F(ArrayBlockTest, DeletingEachNameDuringForInLeavesNoneBehind) {
    runWithBlock([](const Loaded& block) {
        const struct {
            int32_t elements;
            const char* expected;
        } cases[] = {{5, "7;0;5"}, {40, "42;0;40"}, {100, "102;0;100"}};
        for (const auto& c : cases)
            EXPECT_EQ(answer(block, Globals::Name::deleteEachAsWalked, {integerValue(c.elements)}),
                      c.expected);
    });
}

TEST_F(ArrayBlockTest, ScriptsGiveWhatTheCoreLibraryGivesWhereItDiffers) {
    runWithBlock([](const Loaded& block) {
        const Case cases[] = {
            {Globals::Name::everyAnsweringOne, "false"},
            {Globals::Name::spliceWithoutArguments, "undefined"},
            {Globals::Name::sortNumericDescending, "10,9,1"},
            {Globals::Name::sortReturningIndexes, "1|2|0;30|10|20"},
            {Globals::Name::sortUnique, "0;2|1|2"},
            // Integers far apart sort by value; equal infinities are equal.
            {Globals::Name::sortFarApartAndInfinite, "-268435456|0|268435455;0;Infinity|-Infinity|Infinity"},
        };
        for (const Case& c : cases)
            EXPECT_EQ(answer(block, c.function), c.expected) << "function " << c.function;

        const Raised numeric = raisedBy(block, Globals::Name::sortNumericOverUndefined);
        EXPECT_EQ(numeric.name, "TypeError");
        EXPECT_EQ(numeric.id, kErrorCoercionFailed);
    });
}

TEST_F(ArrayBlockTest, VectorsKeepTheirLengthTypeAndElementKind) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue yes = kTrueValue;
        const TaggedValue no = kFalseValue;
        // A fixed vector of length 2 refuses every change of length.
        EXPECT_EQ(raisedBy(block, Globals::Name::vectorStore, {yes, integerValue(2)}).id,
                  kErrorIndexOutOfRange);
        EXPECT_EQ(raisedBy(block, Globals::Name::vectorPush, {yes}).id, kErrorFixedVectorLengthChange);
        EXPECT_EQ(raisedBy(block, Globals::Name::vectorSetLength, {yes, integerValue(3)}).id,
                  kErrorFixedVectorLengthChange);
        EXPECT_EQ(answer(block, Globals::Name::vectorStore, {yes, integerValue(1)}), "2;0,1");
        // One that may grow appends at its length, and only there.
        EXPECT_EQ(answer(block, Globals::Name::vectorStore, {no, integerValue(2)}), "3;0,0,1");
        EXPECT_EQ(raisedBy(block, Globals::Name::vectorStore, {no, integerValue(4)}).id,
                  kErrorIndexOutOfRange);
        EXPECT_EQ(raisedBy(block, Globals::Name::vectorStore, {no, integerValue(-1)}).name, "RangeError");
        EXPECT_EQ(answer(block, Globals::Name::vectorPush, {no}), "0,0,3");
        EXPECT_EQ(answer(block, Globals::Name::vectorSetLength, {no, integerValue(3)}), "0,0,0");
        // A length no element block can hold is an error, not the end of
        // the process.
        EXPECT_EQ(
            raisedBy(block, Globals::Name::vectorSetLength, {no, block.core->uintToValue(0xFFFFFFFFu)}).id,
            kErrorOutOfMemory);

        const Raised twoArguments = raisedBy(block, Globals::Name::convertWithTwoArguments);
        EXPECT_EQ(twoArguments.name, "ArgumentError");
        EXPECT_EQ(twoArguments.id, kErrorClassCoercionArgumentCount);
        EXPECT_EQ(answer(block, Globals::Name::convertAnArray), "1,2,3;true");
        EXPECT_EQ(answer(block, Globals::Name::uintVectorOfMinusOne), "4294967295");
        EXPECT_EQ(answer(block, Globals::Name::objectVectorOfUndefined), "null,null");
        EXPECT_EQ(callGlobal(block, Globals::Name::vectorOfMarkerTwice), kTrueValue);
        const Raised number = raisedBy(block, Globals::Name::markerVectorOfANumber);
        EXPECT_EQ(number.name, "TypeError");
        EXPECT_EQ(number.id, kErrorCoercionFailed);
        EXPECT_EQ(answer(block, Globals::Name::intVectorMethods), "2,3,10;3,10;2;2,3,10,2,3,10;10,2,3");

        // A declared Vector.<int> is the class's own type: a vector of it
        // is stored, an Array is refused.
        Traits* global = block.pool->scriptTraits(Block::Script_Arrays::kScriptId);
        global->resolve(block.toplevel);
        ScriptInstance* ints = block.toplevel->builtinClass(kBuiltinClassVectorInt)->constructNoArguments();
        block.global->storeSlotValue(Globals::Slot::ints, ints->toValue());
        EXPECT_EQ(block.global->getSlotValue(Globals::Slot::ints), ints->toValue());
        const Raised array = raised(*block.core, [&] {
            block.global->storeSlotValue(
                Globals::Slot::ints,
                block.toplevel->builtinClass(kBuiltinClassArray)->constructNoArguments()->toValue());
        });
        EXPECT_EQ(array.id, kErrorCoercionFailed);
    });
}

// Vector.<Marker> is one type in a domain, whether a declaration names it
// or script applies Vector to the class (in either order), and a class of
// the same name loaded into a second domain has a vector type of its own.
TEST_F(ArrayBlockTest, DeclaredAndAppliedVectorTypesAreOneTypePerDomain) {
    runWithEnvironment([](TestCore& core, Toplevel* toplevel) {
        auto loadedOf = [&](const LoadedBlock& loaded) {
            return Loaded{&core, toplevel, Block::aotAbcDescriptor.pool, loaded.global, loaded.domainEnv};
        };
        auto classOf = [](const Loaded& block, uint32_t function) {
            return scriptObjectOf(callGlobal(block, function))->asClassClosure();
        };
        // The id a store into the global's slot raises; kStored when none.
        constexpr int32_t kStored = -1;
        auto storeRaises = [](const Loaded& block, uint32_t slot, ScriptInstance* value) {
            return raised(*block.core, [&] { block.global->storeSlotValue(slot, value->toValue()); }).id;
        };
        withLoadedBlock(
            core, toplevel, kBlocks, Block::aotAbcDescriptor, kBuiltinCompatibilityVersion,
            [&](const LoadedBlock& loadedA) {
                const Loaded a = loadedOf(loadedA);
                ClassClosure* markersA = classOf(a, Globals::Name::vectorOfMarker);
                ClassClosure* nestedA = classOf(a, Globals::Name::vectorOfMarkerVectors);
                EXPECT_EQ(classOf(a, Globals::Name::vectorOfMarker), markersA);
                EXPECT_EQ(text(markersA->instanceTraits()->formatName()),
                          "__AS3__.vec::Vector.<arrays::Marker>");
                ScriptInstance* vectorA = markersA->constructNoArguments();
                ScriptInstance* nestedVectorA = nestedA->constructNoArguments();
                // What the class makes is of the declared types; other vectors
                // are not.
                EXPECT_EQ(storeRaises(a, Globals::Slot::markers, vectorA), kStored);
                EXPECT_EQ(a.global->getSlotValue(Globals::Slot::markers), vectorA->toValue());
                EXPECT_EQ(storeRaises(a, Globals::Slot::markerVectors, nestedVectorA), kStored);
                EXPECT_EQ(storeRaises(a, Globals::Slot::markers, nestedVectorA), kErrorCoercionFailed);
                ScriptInstance* ints = toplevel->builtinClass(kBuiltinClassVectorInt)->constructNoArguments();
                EXPECT_EQ(storeRaises(a, Globals::Slot::markers, ints), kErrorCoercionFailed);
                // Applied before it is declared: the block's pool asks for the
                // type of Vector.<Vector.<Vector.<Marker>>> after script made it.
                ClassClosure* deepA = VectorClass::getTypedVectorClass(toplevel, nestedA);
                EXPECT_EQ(a.pool->vectorTypeFor(toplevel, core.builtinTraits().vectorType,
                                                nestedA->instanceTraits()),
                          deepA->instanceTraits());

                withLoadedBlock(
                    core, toplevel, kBlocks, Block::aotAbcDescriptor, kBuiltinCompatibilityVersion,
                    [&](const LoadedBlock& loadedB) {
                        const Loaded b = loadedOf(loadedB);
                        ClassClosure* markersB = classOf(b, Globals::Name::vectorOfMarker);
                        EXPECT_NE(markersB, markersA);
                        EXPECT_NE(markersB->instanceTraits(), markersA->instanceTraits());
                        EXPECT_NE(classOf(b, Globals::Name::vectorOfMarkerVectors)->instanceTraits(),
                                  nestedA->instanceTraits());
                        EXPECT_EQ(storeRaises(b, Globals::Slot::markers, vectorA), kErrorCoercionFailed);
                        EXPECT_EQ(storeRaises(b, Globals::Slot::markerVectors, nestedVectorA),
                                  kErrorCoercionFailed);
                        EXPECT_EQ(storeRaises(b, Globals::Slot::markers, markersB->constructNoArguments()),
                                  kStored);
                    });
            });
    });
}

// The classes' set-up, run by the block's script at the block's level,
// decides: under the sealed-array fix a sealed subclass of Array holds no
// elements; before it, its instances keep what push gives them but show
// none. A dynamic class below the sealed one holds elements either way.
TEST_F(ArrayBlockTest, SealedSubclassesOfArrayFollowTheLevelOfTheirSetUp) {
    constexpr int32_t kBeforeTheFix = 3;
    for (const int32_t version : {kBuiltinCompatibilityVersion, kBeforeTheFix}) {
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            withLoadedBlock(
                core, toplevel, kBlocks, Block::aotAbcDescriptor, version, [&](const LoadedBlock& loaded) {
                    const Loaded block{&core, toplevel, Block::aotAbcDescriptor.pool, loaded.global,
                                       loaded.domainEnv};
                    ArrayObject* sealed =
                        scriptObjectOf(callGlobal(block, Globals::Name::newSealedList))->asArrayObject();
                    ArrayObject* open =
                        scriptObjectOf(callGlobal(block, Globals::Name::newOpenList))->asArrayObject();
                    ASSERT_NE(sealed, nullptr);
                    ASSERT_NE(open, nullptr);
                    const TaggedValue one[] = {integerValue(1)};
                    if (version == kBeforeTheFix) {
                        EXPECT_EQ(sealed->push(one, 1), 1u);
                        EXPECT_FALSE(sealed->hasIndexedProperty(0));
                    } else {
                        EXPECT_EQ(sealed->denseBase(), ArrayObject::kSealed);
                        EXPECT_EQ(raised(core, [&] { sealed->push(one, 1); }).id, kErrorCannotCreateProperty);
                    }
                    EXPECT_EQ(raised(core, [&] { sealed->setIndexedProperty(0, integerValue(2)); }).id,
                              kErrorCannotCreateProperty);
                    open->setIndexedProperty(0, integerValue(2));
                    EXPECT_EQ(open->getIndexedProperty(0), integerValue(2));
                });
        });
    }
}

// What a script can ask for that would once have stopped the process, or
// wrapped around, ends in an error it can catch.
TEST_F(ArrayBlockTest, LimitsEndInErrorsAScriptCatches) {
    runWithBlock([](const Loaded& block) {
        // A comparator that throws: the error propagates, the array is as it
        // was, and the sort's tables are released (the sanitizer run checks).
        const Raised thrown =
            raised(*block.core, [&] { callGlobal(block, Globals::Name::sortWithThrowingComparator); });
        EXPECT_EQ(thrown.name, "(not an object)");
        EXPECT_EQ(thrown.message, "3");

        const Raised push = raisedBy(block, Globals::Name::pushPastTheLastIndex);
        EXPECT_EQ(push.name, "RangeError");
        EXPECT_EQ(push.id, kErrorInvalidArrayLength);

        EXPECT_EQ(answer(block, Globals::Name::storeLength, {integerValue(1)}), "1;1");
        const Raised tooLong =
            raisedBy(block, Globals::Name::storeLength, {block.core->doubleToValue(4294967296.0)});
        EXPECT_EQ(tooLong.name, "RangeError");
        EXPECT_EQ(tooLong.id, kErrorInvalidArrayLength);

        // A cyclic array's join recurses through toString until the stack
        // check stops it.
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        block.core->setStackBoundary(here - 512 * 1024);
        EXPECT_EQ(raisedBy(block, Globals::Name::joinCyclic).id, kErrorStackOverflow);
        block.core->setStackBoundary(0);
    });
}

// What a call answers as a sort sees it: its number (bit for bit, so NaN
// and -0 count), or the error it raised.
struct Outcome {
    uint64_t bits = 0;
    Raised error;
};

bool operator==(const Outcome& x, const Outcome& y) {
    return x.bits == y.bits && x.error.name == y.error.name && x.error.id == y.error.id &&
           x.error.message == y.error.message;
}

template <class Call>
Outcome outcomeOf(AvmCore& core, Call&& call) {
    Outcome outcome;
    double number = 0;
    outcome.error = raised(core, [&] { number = call(); });
    if (outcome.error.name.empty())
        std::memcpy(&outcome.bits, &number, sizeof number);
    return outcome;
}

// A comparator's calls after the first take a path prepared once; for
// every kind of parameter and result it answers what the general call
// answers, conversions and errors included.
TEST_F(ArrayBlockTest, ARepeatedCallAnswersWhatTheGeneralCallAnswers) {
    runWithBlock([](const Loaded& block) {
        AvmCore& core = *block.core;
        ArrayObject* comparators = scriptObjectOf(callGlobal(block, Globals::Name::comparatorsOfEveryKind))
                                       ->asArrayObject();
        ASSERT_NE(comparators, nullptr);
        ArrayObject* receiver = ArrayClass::ofToplevel(block.toplevel)->newArray();
        const TaggedValue arguments[] = {
            integerValue(3),
            integerValue(-2),
            core.doubleToValue(2.5),
            core.doubleToValue(std::nan("")),
            stringValue(core.internCString("7")),
            stringValue(core.internCString("x")),
            kUndefinedValue,
            kNullObjectValue,
            kTrueValue,
            receiver->toValue(),
        };
        for (uint32_t c = 0; c < comparators->getLength(); c++) {
            auto* function = static_cast<FunctionObject*>(scriptObjectOf(comparators->getIndexedProperty(c)));
            TaggedValue first[3] = {receiver->toValue(), integerValue(1), integerValue(2)};
            outcomeOf(core, [&] { return function->callForNumber(2, first); });
            const std::optional<RepeatedNativeCall> repeated =
                function->prepareRepeatedCall(2, receiver->toValue());
            ASSERT_TRUE(repeated.has_value()) << "comparator " << c;
            for (const TaggedValue a : arguments) {
                for (const TaggedValue b : arguments) {
                    TaggedValue argv[3] = {receiver->toValue(), a, b};
                    const Outcome general = outcomeOf(core, [&] { return function->callForNumber(2, argv); });
                    const TaggedValue args[2] = {a, b};
                    const Outcome fast = outcomeOf(core, [&] { return repeated->invokeForNumber(args); });
                    EXPECT_TRUE(fast == general)
                        << "comparator " << c << " on " << textOf(block, a) << ", " << textOf(block, b) << ": "
                        << fast.error.name << " " << fast.error.id << " against " << general.error.name << " "
                        << general.error.id;
                }
            }
        }
        // A weak closure can lose its receiver between two calls: each call
        // takes the general path.
        auto* closure = scriptObjectOf(comparators->getIndexedProperty(comparators->getLength() - 1))
                            ->asMethodClosure();
        ASSERT_NE(closure, nullptr);
        EXPECT_FALSE(closure->weaken()->prepareRepeatedCall(2, receiver->toValue()).has_value());
    });
}

// Sorts whose later comparisons take the prepared path: results that are
// fractions, NaN, text or a Boolean, a comparator that writes into the
// array, and one that throws on a later call. Fractions order from level 4;
// below it only a result of at least 1 in size does. NaN and false leave
// pairs equal, in the order the sort leaves equal entries; the writes into
// the array are overwritten by the sorted elements.
TEST_F(ArrayBlockTest, SortsByOddComparatorsKeepTheirOrder) {
    constexpr int32_t kBeforeFractions = 3;
    const struct {
        int32_t version;
        const char* orders;
    } levels[] = {
        {kBuiltinCompatibilityVersion, "1|2|3|5|8|9;1|3|8|5|9|2;1|2|3|5|8|9;1|5|9|3|8|2;1|2|3|5|8|9"},
        {kBeforeFractions, "1|3|2|5|8|9;1|3|8|5|9|2;1|2|3|5|8|9;1|5|9|3|8|2;1|2|3|5|8|9"},
    };
    for (const auto& level : levels) {
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            withLoadedBlock(
                core, toplevel, kBlocks, Block::aotAbcDescriptor, level.version, [&](const LoadedBlock& loaded) {
                    const Loaded block{&core, toplevel, Block::aotAbcDescriptor.pool, loaded.global,
                                       loaded.domainEnv};
                    EXPECT_EQ(answer(block, Globals::Name::sortByOddResults), level.orders)
                        << "level " << level.version;
                    const Raised thrown = raisedBy(block, Globals::Name::sortThrowingOnTheFourthCall);
                    EXPECT_EQ(thrown.name, "(not an object)");
                    EXPECT_EQ(thrown.message, "fourth");
                });
        });
    }
}

// The same scripts with a collection before every allocation.
TEST_F(ArrayBlockTest, ACollectionAtEveryAllocationChangesNothing) {
    TXgc::CollectorSettings stressed;
    stressed.stress = true;
    runWithBlock(
        [](const Loaded& block) {
            EXPECT_EQ(answer(block, Globals::Name::sortWithHoles), "1|3|undefined|hole;4;false");
            EXPECT_EQ(answer(block, Globals::Name::unshiftOnAnObject), "5;a|b|p|hole|q");
            EXPECT_EQ(answer(block, Globals::Name::sortReturningIndexes), "1|2|0;30|10|20");
            EXPECT_EQ(answer(block, Globals::Name::sparseHugeLength),
                      "100;5;7;undefined;7;9;7;9;false;4294967295;7-9----");
            EXPECT_EQ(callGlobal(block, Globals::Name::vectorOfMarkerTwice), kTrueValue);
            EXPECT_EQ(answer(block, Globals::Name::intVectorMethods), "2,3,10;3,10;2;2,3,10,2,3,10;10,2,3");
        },
        stressed);
}

}  // namespace
}  // namespace Nerith::testing

#endif

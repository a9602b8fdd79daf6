// A block whose bodies are written on the compiled-body layer
// (tests/vm/blocks/compiled), loaded over the core library as content is and
// run as script code runs: its script initializer makes the classes, then
// instances are made, read and called through the VM's generic entries and
// the layer's own paths.
#if __has_include("CompiledBlockGlue.h")

#include <array>

#include "CompiledBlockConstants.h"
#include "CompiledBlockGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/BlockTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/names/ApiVersions.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/debugger/Debugger.h"
#include "vm/exec/CompiledBody.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/objects/ObjectClass.h"

namespace Nerith::testing {
namespace {

namespace Block = CompiledBlocks::Shapes;
namespace Globals = Block::Script_Shapes::Global;

const AotAbcDescriptor* const kCompiledDescriptors[] = {&Block::aotAbcDescriptor};
const AotAbcDescriptorTable kCompiledBlocks{kCompiledDescriptors, 1};

// The flags the block's code runs with: those of an older content version
// than the library's, so that the block's frames are seen to decide.
constexpr int32_t kBlockContentVersion = 9;

class CompiledBlockTest : public BlockTest {
protected:
    CompiledBlockTest() : BlockTest(kCompiledBlocks, Block::aotAbcDescriptor, kBlockContentVersion) {}

    static TaggedValue get(const Loaded& block, TaggedValue object, uint32_t nameIndex) {
        return block.toplevel->getProperty(object, blockName(block, nameIndex),
                                           block.toplevel->dispatchTableOfValue(object));
    }
    static void set(const Loaded& block, TaggedValue object, uint32_t nameIndex, TaggedValue value) {
        block.toplevel->setProperty(object, blockName(block, nameIndex), value,
                                    block.toplevel->dispatchTableOfValue(object));
    }
    static TaggedValue classObject(const Loaded& block, uint32_t nameIndex) {
        return get(block, block.global->toValue(), nameIndex);
    }
    // new C(args...).
    static TaggedValue make(const Loaded& block, uint32_t nameIndex, std::vector<TaggedValue> args = {}) {
        args.insert(args.begin(), kUndefinedValue);
        return block.toplevel->constructValue(classObject(block, nameIndex), uint32_t(args.size() - 1),
                                              args.data());
    }
    // The id of the script error `body` raised, -1 when it returned.
    template <class F>
    static int32_t raisedId(const Loaded& block, F&& body) {
        return raised(*block.core, std::forward<F>(body)).id;
    }
    static double number(const Loaded& block, TaggedValue value) { return block.core->valueToNumber(value); }
    static bool hasText(TaggedValue value, const char* text) {
        return isStringValue(value) && stringOf(value) != nullptr && narrowTextOf(stringOf(value)) == text;
    }
    static TaggedValue string(const Loaded& block, const char* characters) {
        return stringValue(block.core->internCString(characters));
    }
};

namespace Shape = Block::Shape;
namespace Square = Block::Square;

// Every slot field the bodies use lies where the VM's layout put the slot.
TEST_F(CompiledBlockTest, SlotFieldsLieWhereTheTypesPutTheirSlots) {
    runWithBlock([](const Loaded& block) {
        Traits* shape = block.pool->classTraits(Shape::kClassId);
        Traits* square = block.pool->classTraits(Square::kClassId);
        Traits* failure = block.pool->classTraits(Block::Failure::kClassId);
        Traits* script = block.pool->scriptTraits(Block::Script_Shapes::kScriptId);
        const struct {
            const char* what;
            Traits* type;
            uint32_t slot;
            uint32_t fieldOffset;
        } cases[] = {
            {"Shape.label", shape->instanceTraits(), Shape::Instance::Slot::label,
             slotField<String*>(Shape::Instance::kAnchor, Shape::Instance::Offset::label).offset()},
            {"Shape.sides", shape->instanceTraits(), Shape::Instance::Slot::sides,
             slotField<int32_t>(Shape::Instance::kAnchor, Shape::Instance::Offset::sides).offset()},
            {"Shape.scale", shape->instanceTraits(), Shape::Instance::Slot::scale,
             slotField<double>(Shape::Instance::kAnchor, Shape::Instance::Offset::scale).offset()},
            {"Shape.tag", shape->instanceTraits(), Shape::Instance::Slot::tag,
             slotField<TaggedValue>(Shape::Instance::kAnchor, Shape::Instance::Offset::tag).offset()},
            {"Shape.visible", shape->instanceTraits(), Shape::Instance::Slot::visible,
             slotField<bool>(Shape::Instance::kAnchor, Shape::Instance::Offset::visible).offset()},
            {"Square.side", square->instanceTraits(), Square::Instance::Slot::side,
             slotField<double>(Square::Instance::kAnchor, Square::Instance::Offset::side).offset()},
            {"Square.next", square->instanceTraits(), Square::Instance::Slot::next,
             slotField<ScriptInstance*>(Square::Instance::kAnchor, Square::Instance::Offset::next).offset()},
            {"Failure.code", failure->instanceTraits(), Block::Failure::Instance::Slot::code,
             slotField<int32_t>(Block::Failure::Instance::kAnchor, Block::Failure::Instance::Offset::code)
                 .offset()},
            {"Shape$.KIND", shape, Shape::Static::Slot::KIND,
             slotField<String*>(Shape::Static::kAnchor, Shape::Static::Offset::KIND).offset()},
            {"Shape$.made", shape, Shape::Static::Slot::made,
             slotField<int32_t>(Shape::Static::kAnchor, Shape::Static::Offset::made).offset()},
            {"Square$.SIDES", square, Square::Static::Slot::SIDES,
             slotField<int32_t>(Square::Static::kAnchor, Square::Static::Offset::SIDES).offset()},
            {"global Failure", script, Globals::Slot::Failure,
             slotField<ScriptInstance*>(Globals::kAnchor, Globals::Offset::Failure).offset()},
        };
        for (const auto& c : cases) {
            c.type->resolve(block.toplevel);
            EXPECT_EQ(c.fieldOffset, c.type->getTraitsBindings()->slotOffset(c.slot)) << c.what;
        }
    });
}

TEST_F(CompiledBlockTest, ClassesHaveTheirFieldsConstantsAndStatics) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue box = make(block, Globals::Name::Shape, {string(block, "box")});
        EXPECT_TRUE(hasText(get(block, box, Shape::Instance::Name::label), "box"));
        EXPECT_EQ(get(block, box, Shape::Instance::Name::sides), integerValue(0));
        EXPECT_EQ(get(block, box, Shape::Instance::Name::visible), kTrueValue);
        EXPECT_EQ(get(block, box, Shape::Instance::Name::tag), kUndefinedValue);
        EXPECT_EQ(number(block, get(block, box, Shape::Instance::Name::size)), 1.0)
            << "scale's initial value";
        // The label's default.
        const TaggedValue plain = make(block, Globals::Name::Shape);
        EXPECT_TRUE(hasText(get(block, plain, Shape::Instance::Name::label), "shape"));

        const TaggedValue shapeClass = classObject(block, Globals::Name::Shape);
        EXPECT_TRUE(hasText(get(block, shapeClass, Shape::Static::Name::KIND), "shape"));
        EXPECT_EQ(get(block, classObject(block, Globals::Name::Square), Square::Static::Name::SIDES),
                  integerValue(4));
        // Every construction counts, a square's too (through its super call).
        make(block, Globals::Name::Square, {integerValue(2)});
        EXPECT_EQ(get(block, shapeClass, Shape::Static::Name::made), integerValue(3));
        EXPECT_EQ(raisedId(block,
                           [&] { set(block, shapeClass, Shape::Static::Name::KIND, kNullObjectValue); }),
                  kErrorWriteToReadOnlyProperty)
            << "a constant stays";
    });
}

TEST_F(CompiledBlockTest, AccessorsOverridesAndSuperCalls) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue square = make(block, Globals::Name::Square, {block.core->doubleToValue(1.5)});
        // area() reads the inherited getter by a direct call.
        EXPECT_EQ(number(block, callMethod(block, square, Shape::Instance::Name::area)), 2.25);
        // The store by name runs the setter, with the value coerced to Number.
        set(block, square, Shape::Instance::Name::size, string(block, "2"));
        EXPECT_EQ(number(block, get(block, square, Shape::Instance::Name::size)), 2.0);
        EXPECT_EQ(number(block, callMethod(block, square, Shape::Instance::Name::area)), 4.5);
        // The override calls the base's describe.
        EXPECT_TRUE(hasText(callMethod(block, square, Shape::Instance::Name::describe), "square of 4"));
        const TaggedValue shape = make(block, Globals::Name::Shape, {string(block, "blob")});
        EXPECT_TRUE(hasText(callMethod(block, shape, Shape::Instance::Name::describe), "blob"));

        // Through the interface the receiver's own area runs.
        EXPECT_EQ(number(block, callGlobal(block, Globals::Name::areaOf, {square})), 4.5);
        EXPECT_EQ(number(block, callGlobal(block, Globals::Name::areaOf, {shape})), 0.0);
    });
}

TEST_F(CompiledBlockTest, LateBoundAccessAndCalls) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue square = make(block, Globals::Name::Square, {integerValue(3)});
        EXPECT_TRUE(
            hasText(callGlobal(block, Globals::Name::lateBound, {square, integerValue(3)}), "square of 4"));
        EXPECT_EQ(number(block, get(block, square, Shape::Instance::Name::size)), 3.0);
        EXPECT_EQ(number(block, callMethod(block, square, Shape::Instance::Name::area)), 27.0);
        // A value without the property: the late-bound read raises.
        EXPECT_EQ(
            raisedId(block,
                     [&] {
                         callGlobal(block, Globals::Name::lateBound, {kNullObjectValue, integerValue(1)});
                     }),
            kErrorNullObjectReference);
    });
}

TEST_F(CompiledBlockTest, RestArgumentsDefaultsAndTheArgumentCount) {
    runWithBlock([](const Loaded& block) {
        EXPECT_EQ(callGlobal(block, Globals::Name::total, {integerValue(1)}), integerValue(11));
        EXPECT_EQ(callGlobal(block, Globals::Name::total, {integerValue(1), integerValue(2)}),
                  integerValue(3));
        EXPECT_EQ(callGlobal(block, Globals::Name::total,
                             {integerValue(1), integerValue(2), kNullObjectValue, string(block, "x")}),
                  integerValue(5));
        EXPECT_EQ(raisedId(block, [&] { callGlobal(block, Globals::Name::total); }),
                  kErrorArgumentCountMismatch);
        EXPECT_EQ(raisedId(block, [&] { callGlobal(block, Globals::Name::recurse); }),
                  kErrorArgumentCountMismatch);
        EXPECT_EQ(raisedId(block,
                           [&] {
                               callGlobal(block, Globals::Name::recurse, {integerValue(1), integerValue(2)});
                           }),
                  kErrorArgumentCountMismatch);
    });
}

TEST_F(CompiledBlockTest, AClosureKeepsItsActivation) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue first = callGlobal(block, Globals::Name::counter, {integerValue(5)});
        const TaggedValue second = callGlobal(block, Globals::Name::counter, {integerValue(-1)});
        TaggedValue argv[] = {kUndefinedValue};
        EXPECT_EQ(block.toplevel->callValue(first, 0, argv), integerValue(5));
        EXPECT_EQ(block.toplevel->callValue(first, 0, argv), integerValue(6));
        EXPECT_EQ(block.toplevel->callValue(second, 0, argv), integerValue(-1));
        EXPECT_EQ(block.toplevel->callValue(first, 0, argv), integerValue(7));
    });
}

TEST_F(CompiledBlockTest, ForEachVisitsEveryValue) {
    runWithBlock([](const Loaded& block) {
        auto* objectClass = static_cast<ObjectClass*>(block.toplevel->objectClass());
        const TaggedValue object = objectClass->createEmptyObject()->toValue();
        block.toplevel->setPublicProperty(object, block.core->internCString("a"), integerValue(1));
        block.toplevel->setPublicProperty(object, block.core->internCString("b"),
                                          block.core->doubleToValue(2.5));
        block.toplevel->setPublicProperty(object, block.core->internCString("c"), string(block, "4"));
        EXPECT_EQ(number(block, callGlobal(block, Globals::Name::sumValues, {object})), 7.5);
        EXPECT_EQ(
            number(block, callGlobal(block, Globals::Name::sumValues, {make(block, Globals::Name::Shape)})),
            0.0)
            << "a sealed object's slots are not enumerated";
        EXPECT_EQ(number(block, callGlobal(block, Globals::Name::sumValues, {kNullObjectValue})), 0.0);

        // An array's elements in index order, holes skipped.
        auto* arrayClass = static_cast<ArrayClass*>(block.toplevel->builtinClass(kBuiltinClassArray));
        const TaggedValue values[] = {integerValue(1), block.core->doubleToValue(0.5), string(block, "10")};
        ArrayObject* array = arrayClass->newArrayFromValues(values, 3);
        block.toplevel->setPublicProperty(array->toValue(), block.core->internCString("7"), integerValue(100));
        EXPECT_EQ(number(block, callGlobal(block, Globals::Name::sumValues, {array->toValue()})), 111.5);
    });
}

TEST_F(CompiledBlockTest, AThrownErrorIsCaughtByItsClause) {
    runWithBlock([](const Loaded& block) {
        CallFrameRecord* head = block.core->frameListHead();
        TryFrame* tryHead = block.core->innermostTryFrame();
        EXPECT_EQ(callGlobal(block, Globals::Name::guarded, {integerValue(1)}), integerValue(7))
            << "the typed clause, its variable in the catch scope";
        EXPECT_EQ(callGlobal(block, Globals::Name::guarded, {integerValue(2)}), integerValue(-1))
            << "a string passes the typed clause and lands in the untyped one";
        EXPECT_EQ(callGlobal(block, Globals::Name::guarded, {integerValue(0)}), integerValue(0));
        EXPECT_EQ(block.core->frameListHead(), head);
        EXPECT_EQ(block.core->innermostTryFrame(), tryHead);
    });
}

TEST_F(CompiledBlockTest, AStoreOfTheWrongTypeRaisesACoercionError) {
    runWithBlock([](const Loaded& block) {
        const TaggedValue square = make(block, Globals::Name::Square, {integerValue(1)});
        const TaggedValue other = make(block, Globals::Name::Square, {integerValue(2)});
        const TaggedValue shape = make(block, Globals::Name::Shape);
        callGlobal(block, Globals::Name::link, {square, other});
        EXPECT_EQ(get(block, square, Square::Instance::Name::next), other);
        EXPECT_EQ(raisedId(block,
                           [&] {
                               callGlobal(block, Globals::Name::link, {square, shape});
                           }),
                  kErrorCoercionFailed);
        EXPECT_EQ(raisedId(block,
                           [&] {
                               callGlobal(block, Globals::Name::link, {shape, other});
                           }),
                  kErrorCoercionFailed)
            << "a Shape is no Square argument";
        EXPECT_EQ(get(block, square, Square::Instance::Name::next), other);
        callGlobal(block, Globals::Name::link, {square, kNullObjectValue});
        EXPECT_EQ(get(block, square, Square::Instance::Name::next), kNullObjectValue);
    });
}

// A throw inside a compiled frame captures a stack trace, which needs the
// code context of the pool's environment (not built yet).
TEST_F(CompiledBlockTest, UnboundedRecursionRaisesStackOverflow) {
    runWithBlock([](const Loaded& block) {
        EXPECT_EQ(callGlobal(block, Globals::Name::recurse, {integerValue(50)}), integerValue(50));
        // A limit well inside the thread's stack.
        const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        block.core->setStackBoundary(here - 512 * 1024);
        EXPECT_EQ(
            raisedId(block, [&] { callGlobal(block, Globals::Name::recurse, {integerValue(-1)}); }),
            kErrorStackOverflow);
        EXPECT_EQ(block.core->stackOverflows, 1) << "the embedder hears of it first";
        EXPECT_EQ(block.core->stackLimit(), here - 512 * 1024) << "the limit is back";
        EXPECT_EQ(callGlobal(block, Globals::Name::recurse, {integerValue(50)}), integerValue(50));
        block.core->setStackBoundary(0);
    });
}

// The same script run with a collection before every allocation gives the
// same results.
TEST_F(CompiledBlockTest, ACollectionAtEveryAllocationChangesNothing) {
    auto scenario = [](std::vector<double>& results) {
        return [&results](const Loaded& block) {
            const TaggedValue square = make(block, Globals::Name::Square, {integerValue(3)});
            results.push_back(number(block, callMethod(block, square, Shape::Instance::Name::area)));
            results.push_back(hasText(callGlobal(block, Globals::Name::lateBound, {square, integerValue(2)}),
                                      "square of 4"));
            results.push_back(number(block, callGlobal(block, Globals::Name::areaOf, {square})));
            const TaggedValue counter = callGlobal(block, Globals::Name::counter, {integerValue(1)});
            TaggedValue argv[] = {kUndefinedValue};
            block.toplevel->callValue(counter, 0, argv);
            results.push_back(number(block, block.toplevel->callValue(counter, 0, argv)));
            results.push_back(number(block, callGlobal(block, Globals::Name::guarded, {integerValue(1)})));
            results.push_back(number(block, callGlobal(block, Globals::Name::guarded, {integerValue(2)})));
            results.push_back(number(
                block, callGlobal(block, Globals::Name::total, {integerValue(1), integerValue(2), square})));
            results.push_back(number(
                block, get(block, classObject(block, Globals::Name::Shape), Shape::Static::Name::made)));
        };
    };
    std::vector<double> plain;
    runWithBlock(scenario(plain));
    TXgc::CollectorSettings stressed;
    stressed.stress = true;
    std::vector<double> underStress;
    runWithBlock(scenario(underStress), stressed);
    EXPECT_EQ(plain, (std::vector<double>{9, 1, 18, 2, 7, -1, 4, 1}));
    EXPECT_EQ(underStress, plain);
}


// A compiled-in block's debug table gives a debugger that watches its load
// the block's records: each file, the methods with code in it and the lines
// that carry code (so only those take breakpoints).
TEST_F(CompiledBlockTest, ItsDebugTableGivesAWatchingDebuggerTheBlocksRecords) {
    class QuietDebugger : public Debugger {
    public:
        using Debugger::Debugger;
        void enterDebugger() override {}
    };
    const int32_t shapeLines[] = {12, 14};
    const int32_t squareLines[] = {40};
    const int32_t mainLines[] = {3};
    // Method 1 has no entry, nor does any past the table.
    const AotMethodDebugLines methods[] = {
        {"shapes/Shape.as", shapeLines, 2}, {}, {"shapes/Square.as", squareLines, 1}, {"shapes/Shape.as", mainLines, 1}};
    const AotDebugTable table{methods, 4};
    Block::aotAbcDescriptor.debugTable = &table;
    runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
        QuietDebugger debugger(&core, 0);
        withLoadedBlock(core, toplevel, kCompiledBlocks, Block::aotAbcDescriptor, kBlockContentVersion,
                        [&](const LoadedBlock&) {
                            PoolObject* pool = Block::aotAbcDescriptor.pool;
                            ASSERT_EQ(debugger.abcCount(), 1u);
                            DebugBlockRecord* record = debugger.recordOf(pool);
                            ASSERT_NE(record, nullptr);
                            EXPECT_EQ(record->blockSize(), pool->abcLength());
                            EXPECT_EQ(record->sourceCount(), 2u);
                            DebugSourceRecord* shape = record->sourceNamed("shapes/Shape.as");
                            DebugSourceRecord* square = record->sourceNamed("shapes/Square.as");
                            ASSERT_NE(shape, nullptr);
                            ASSERT_NE(square, nullptr);
                            ASSERT_EQ(shape->methodCount(), 2u);
                            EXPECT_EQ(shape->methodAt(0), pool->getMethodInfo(0));
                            EXPECT_EQ(shape->methodAt(1), pool->getMethodInfo(3));
                            ASSERT_EQ(square->methodCount(), 1u);
                            EXPECT_EQ(square->methodAt(0), pool->getMethodInfo(2));
                            for (int32_t line : {3, 12, 14})
                                EXPECT_TRUE(shape->carriesCode(line)) << line;
                            EXPECT_FALSE(shape->carriesCode(13));
                            EXPECT_FALSE(shape->carriesCode(40));
                            EXPECT_TRUE(debugger.setBreakpoint(square, 40));
                            EXPECT_FALSE(debugger.setBreakpoint(shape, 13));
                        });
    });
    Block::aotAbcDescriptor.debugTable = nullptr;
}

}  // namespace
}  // namespace Nerith::testing

#endif

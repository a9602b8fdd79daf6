// A DoABC payload without installer: a 24-byte version-0 stub naming a
// compiled-in block selects and parses that block; any other payload, a stub
// naming no block, or real byte code without installer is refused with 1107.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ParserGameConstants.h"
#include "ParserGameGlue.h"
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "vm/abc/AbcStubSelection.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/MethodInfo.h"
#include "vm/types/Traits.h"

namespace {
[[noreturn]] void neverRunningStub() {
    std::fprintf(stderr, "a compiled body of the parser's test game ran\n");
    std::abort();
}
}  // namespace

// The compiled bodies of the test game: the tests only look at which
// function each method is bound to.
namespace ParserBlocks::Game::Compiled {
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;
TaggedValue Object::constructor(TaggedValue, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Object::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Class::constructor(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Class::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Number::constructor(double, TaggedValue, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Number::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue IMovable::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Piece::constructor(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Piece::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
double Piece::value(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Runner::constructor(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Runner::classInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Runner::move(ScriptInstance*, double, MethodEnv*) {
    neverRunningStub();
}
double Runner::run(ScriptInstance*, double, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Runner::run_function1(TaggedValue, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Script_Game::scriptInitializer(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
TaggedValue Script_Game::start(ScriptInstance*, MethodEnv*) {
    neverRunningStub();
}
}  // namespace ParserBlocks::Game::Compiled

namespace Nerith::testing {
namespace {

namespace Game = ParserBlocks::Game;

// A stand-in for a second compiled-in block: only its identifier is read.
AotAbcDescriptor otherBlock() {
    AotAbcDescriptor block{};
    const char name[] = "test.parser.other";
    std::copy(name, name + sizeof name - 1, block.identifier.begin());
    return block;
}

class StubSelectionTest : public ParserTest {
protected:
    std::vector<uint8_t> gameStub() const {
        AotAbcStub stub;
        stub.identifier = Game::aotAbcDescriptor.identifier;
        const auto bytes = stub.toBytes();
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(StubSelectionTest, AStubSelectsAndParsesItsBlock) {
    AotAbcDescriptor other = otherBlock();
    const AotAbcDescriptor* blocks[] = {&other, &Game::aotAbcDescriptor};
    const AotAbcDescriptorTable table{blocks, 2};
    run([&](AvmCore& core) {
        const ExactBytes& stub = exact(gameStub());
        PoolObject* pool = nullptr;
        ASSERT_EQ(
            raisedVerifyErrorId(
                core,
                [&] { pool = AbcParser::decode(testEnvironment(core, &table), stub.wrap(core), nullptr); }),
            0);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->descriptor(), &Game::aotAbcDescriptor);
        EXPECT_EQ(Game::aotAbcDescriptor.pool, pool);
        EXPECT_EQ(pool->methodCount(), Game::kMethodCount);
        // A content block binds no natives.
        EXPECT_FALSE(pool->mayHoldNatives());

        for (uint32_t m = 0; m < Game::kMethodCount; m++) {
            MethodInfo* method = pool->getMethodInfo(m);
            if (AotCompiledFunction function = Game::aotAbcDescriptor.compiledFunction(m)) {
                EXPECT_TRUE(method->isCompiled()) << m;
                EXPECT_EQ(method->implementation(), reinterpret_cast<uintptr_t>(function)) << m;
                EXPECT_EQ(method->invoker(), reinterpret_cast<uintptr_t>(&aotInvokeAdapter)) << m;
            } else {
                // Only the methods of interfaces have no function.
                EXPECT_TRUE(method->hasBytecodeBody()) << m;
                EXPECT_TRUE(method->declaringTraits()->isInterface()) << m;
            }
        }

        // A compiled method's activation goes to the descriptor's table.
        MethodInfo* run = pool->getMethodInfo(Game::Runner::Method::run);
        ASSERT_NE(run->activationTraits(), nullptr);
        EXPECT_EQ(Game::aotAbcDescriptor.activationTraits[Game::Runner::Method::run],
                  run->activationTraits());
        EXPECT_EQ(run->activationTraits()->posKind(), TraitsPosKind::Activation);

        Traits* runner = pool->classTraits(Game::Runner::kClassId)->instanceTraits();
        EXPECT_EQ(runner->base(), pool->classTraits(Game::Piece::kClassId)->instanceTraits());
        EXPECT_TRUE(runner->isFinal());
        EXPECT_EQ(Game::aotAbcDescriptor.scriptTraits[0], pool->scriptTraits(0));
    });
}

TEST_F(StubSelectionTest, EveryOtherPayloadWithoutInstallerIsRefused) {
    const AotAbcDescriptor* blocks[] = {&Game::aotAbcDescriptor};
    const AotAbcDescriptorTable table{blocks, 1};
    const std::vector<uint8_t> stub = gameStub();
    const std::vector<uint8_t> block(Game::aotAbcDescriptor.abcBytes,
                                     Game::aotAbcDescriptor.abcBytes + Game::aotAbcDescriptor.abcLength);
    const struct {
        const char* what;
        std::vector<uint8_t> payload;
        const AotAbcDescriptorTable* blocks;
    } cases[] = {
        {"one identifier byte changed",
         [&] {
             auto p = stub;
             p[4 + 7] ^= 1;
             return p;
         }(),
         &table},
        {"the last identifier byte changed",
         [&] {
             auto p = stub;
             p[23] ^= 0x40;
             return p;
         }(),
         &table},
        {"23 bytes", {stub.begin(), stub.end() - 1}, &table},
        {"25 bytes",
         [&] {
             auto p = stub;
             p.push_back(0);
             return p;
         }(),
         &table},
        {"a stub beyond the table's count", stub, nullptr},
        {"24 bytes of version 46.16",
         [&] {
             auto p = stub;
             p[0] = 16;
             p[2] = 46;
             return p;
         }(),
         &table},
        {"a real block", block, &table},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            const ExactBytes& bytes = exact(c.payload);
            EXPECT_EQ(
                raisedVerifyErrorId(
                    core,
                    [&] { AbcParser::decode(testEnvironment(core, c.blocks), bytes.wrap(core), nullptr); }),
                1107)
                << c.what;
        }
        // The search stops at the table's count.
        const AotAbcDescriptorTable none{blocks, 0};
        EXPECT_EQ(selectStubBlock(stub, &none), nullptr);
        EXPECT_EQ(selectStubBlock(stub, &table), &Game::aotAbcDescriptor);
    });
}

TEST_F(StubSelectionTest, TheVersionWordIsCheckedFirst) {
    const struct {
        std::vector<uint8_t> payload;
        int32_t id;
    } cases[] = {
        {{16, 0, 46}, 1107},
        {{15, 0, 46, 0, 0}, 1042},
        {{0, 0, 48, 0}, 1042},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            const ExactBytes& bytes = exact(c.payload);
            EXPECT_EQ(raisedVerifyErrorId(
                          core, [&] { AbcParser::decode(testEnvironment(core), bytes.wrap(core), nullptr); }),
                      c.id);
            EXPECT_EQ(AbcParser::checkVersion(c.payload), c.id);
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

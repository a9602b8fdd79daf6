// The verifier over assembled bodies: each broken body fails with the id of
// the rule it breaks, sound bodies pass, merges give the common base, and a
// failure leaves its typecheck trace on the console once.
#include <functional>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/MethodSignature.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using AbcAsm::Label;

struct BodyCase {
    const char* what;
    std::function<void(BodyAssembler&, BlockAssembler&)> write;
    BodyLimits limits;
    int32_t expectedId;  // 0: accepted
    std::vector<const char*> parameterTypes = {};
};

int32_t verifyId(AvmCore& core, Toplevel* toplevel, MethodInfo* method) {
    return raised(core, [&] {
               NullSink sink;
               ByteCodeVerifier verifier(method, toplevel);
               verifier.run(&sink);
           })
        .id;
}

class ByteCodeVerifierTest : public AssembledBlockTest {
protected:
    // The id verifying the function `body` writes raises (-1: none).
    int32_t verifyFunction(const BodyCase& body) {
        BlockAssembler block;
        BodyAssembler code;
        body.write(code, block);
        AbcGen::AbcMethod signature;
        for (const char* type : body.parameterTypes)
            signature.parameterTypes.push_back(type != nullptr ? block.publicName(type) : 0);
        const uint32_t index = block.function("f", signature, code, body.limits);
        int32_t id = -2;
        runWithBlock(block, [&](AvmCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            id = verifyId(core, toplevel, loaded.pool->getMethodInfo(index));
        });
        return id;
    }
};

const BodyLimits kSmall{.maxStack = 4, .localCount = 3, .initScopeDepth = 0, .maxScopeDepth = 2};

TEST_F(ByteCodeVerifierTest, BrokenBodiesFailWithTheirRulesIds) {
    const BodyCase cases[] = {
        {"falls off the end", [](BodyAssembler& c, BlockAssembler&) { c.pushByte(1).op(Opcode::pop); }, kSmall,
         kErrorCodeFallsOffEnd},
        {"branches back into an instruction",
         [](BodyAssembler& c, BlockAssembler&) {
             // pushbyte 5 at 0, pop at 2, jump at 3 back to offset 1.
             c.pushByte(5).op(Opcode::pop).raw({0x10, 0xFA, 0xFF, 0xFF});
         },
         kSmall, kErrorInvalidBranchTarget},
        {"reaches a block with depths 1 and 2",
         [](BodyAssembler& c, BlockAssembler&) {
             const Label join = c.newLabel();
             c.pushByte(1).op(Opcode::pushtrue).branch(Opcode::iffalse, join).pushByte(2);
             c.place(join).op(Opcode::returnvoid);
         },
         kSmall, kErrorStackDepthUnbalanced},
        {"has a handler ending past its target",
         [](BodyAssembler& c, BlockAssembler&) {
             const Label from = c.newLabel(), target = c.newLabel(), to = c.newLabel();
             c.place(from).op(Opcode::nop).place(target).op(Opcode::nop).place(to).op(Opcode::returnvoid);
             c.handler(from, to, target);
         },
         kSmall, kErrorIllegalExceptionHandlerRange},
        {"reads register 5 of 3", [](BodyAssembler& c, BlockAssembler&) { c.op(Opcode::getlocal, 5).op(Opcode::returnvalue); },
         kSmall, kErrorInvalidRegister},
        {"runs hasnext2 on one register",
         [](BodyAssembler& c, BlockAssembler&) { c.op(Opcode::hasnext2, 1, 1).op(Opcode::returnvalue); }, kSmall,
         kErrorHasNext2RegistersNotDistinct, {"int"}},
        {"reads a slot of an untyped value",
         [](BodyAssembler& c, BlockAssembler&) { c.op(Opcode::getlocal1).op(Opcode::getslot, 1).op(Opcode::returnvalue); },
         kSmall, kErrorIllegalEarlyBinding, {nullptr}},
        {"calls a dispatch id", [](BodyAssembler& c, BlockAssembler&) {
             c.op(Opcode::getlocal0).op(Opcode::callmethod, 1, 0).op(Opcode::returnvalue);
         },
         kSmall, kErrorIllegalEarlyBinding},
        {"calls dispatch id 0", [](BodyAssembler& c, BlockAssembler&) {
             c.op(Opcode::getlocal0).op(Opcode::callmethod, 0, 0).op(Opcode::returnvalue);
         },
         kSmall, kErrorZeroDispId},
        {"makes a catch scope without handlers",
         [](BodyAssembler& c, BlockAssembler&) { c.op(Opcode::newcatch, 0).op(Opcode::returnvalue); }, kSmall,
         kErrorCorruptAbc},
        {"overflows its stack",
         [](BodyAssembler& c, BlockAssembler&) { c.pushByte(1).pushByte(2).op(Opcode::returnvoid); },
         BodyLimits{.maxStack = 1, .localCount = 1}, kErrorStackOverflow},
        {"pops an empty scope stack", [](BodyAssembler& c, BlockAssembler&) { c.op(Opcode::popscope).op(Opcode::returnvoid); },
         kSmall, kErrorScopeStackUnderflow},
        {"holds a refused byte", [](BodyAssembler& c, BlockAssembler&) { c.raw({0x22}).op(Opcode::returnvoid); }, kSmall,
         kErrorIllegalOpcode},
        {"ends inside an operand", [](BodyAssembler& c, BlockAssembler&) { c.raw({0x2C, 0x80}); }, kSmall,
         kErrorLastInstructionExceedsCodeSize},
        {"switches on a value not known to be int",
         [](BodyAssembler& c, BlockAssembler&) {
             const Label out = c.newLabel();
             c.op(Opcode::getlocal1).lookupSwitch(out, {out}).place(out).op(Opcode::returnvoid);
         },
         kSmall, kErrorIllegalOperandType, {nullptr}},
        {"loops, switches and catches",
         [](BodyAssembler& c, BlockAssembler&) {
             const Label top = c.newLabel(), done = c.newLabel(), from = c.newLabel(), to = c.newLabel(),
                         handler = c.newLabel(), a = c.newLabel();
             c.pushByte(0).op(Opcode::setlocal1);
             c.place(top).op(Opcode::label).op(Opcode::getlocal1).pushByte(10).branch(Opcode::ifge, done);
             c.place(from).op(Opcode::inclocal_i, 1).op(Opcode::getlocal1).op(Opcode::pushnull).op(Opcode::throw_);
             c.place(to).place(handler).op(Opcode::pop).branch(Opcode::jump, top);
             c.place(done).op(Opcode::getlocal1).op(Opcode::convert_i).lookupSwitch(a, {a, a});
             c.place(a).op(Opcode::getlocal1).op(Opcode::returnvalue);
             c.handler(from, to, handler);
         },
         kSmall, -1, {"int"}},
    };
    for (const BodyCase& body : cases)
        EXPECT_EQ(verifyFunction(body), body.expectedId) << "a body that " << body.what;
}

TEST_F(ByteCodeVerifierTest, MergesGiveTheCommonBase) {
    BlockAssembler block;
    BodyAssembler code;
    code.op(Opcode::returnvoid);
    const uint32_t index = block.function("f", {}, code, kSmall);
    runWithBlock(block, [&](AvmCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
        const ByteCodeVerifier verifier(loaded.pool->getMethodInfo(index), toplevel);
        const BuiltinTraits& types = core.builtinTraits();
        // Builtin classes 20 and 24: RangeError and TypeError, both Errors.
        Traits* rangeError = toplevel->builtinClass(20)->instanceTraits();
        Traits* typeError = toplevel->builtinClass(24)->instanceTraits();
        EXPECT_EQ(verifier.commonBase(types.stringType, types.intType), nullptr);
        EXPECT_EQ(verifier.commonBase(rangeError, typeError), types.errorType);
        EXPECT_EQ(verifier.commonBase(types.nullType, types.arrayType), types.arrayType);
        EXPECT_EQ(verifier.commonBase(types.arrayType, types.nullType), types.arrayType);
        EXPECT_EQ(verifier.commonBase(types.nullType, types.intType), nullptr);
    });
}

TEST_F(ByteCodeVerifierTest, AFailureWritesItsTypecheckTraceOnce) {
    const BodyCase body{"falls off the end", [](BodyAssembler& c, BlockAssembler&) { c.pushByte(1).op(Opcode::pop); },
                        kSmall, kErrorCodeFallsOffEnd};
    EXPECT_EQ(verifyFunction(body), kErrorCodeFallsOffEnd);
    EXPECT_EQ(console.count("typecheck "), 1u) << console.text();
}

}  // namespace
}  // namespace Nerith::testing

namespace Nerith::testing {
namespace {

TEST_F(ByteCodeVerifierTest, VerifyAllModeVerifiesTheWholePoolAtLoad) {
    for (const bool broken : {false, true}) {
        BlockAssembler block;
        BodyAssembler good, bad;
        good.pushByte(1).op(Opcode::returnvalue);
        if (broken)
            bad.pushByte(1).op(Opcode::pop);
        else
            bad.op(Opcode::returnvoid);
        const uint32_t first = block.function("first", {}, good, kSmall);
        const uint32_t second = block.function("second", {}, bad, kSmall);
        const ExactBytes& bytes = keep(block.bytes());
        runWithEnvironment([&](TestCore& core, Toplevel* toplevel) {
            core.config().verifyAll = true;
            AssembledBlock loaded;
            const Raised error = raised(core, [&] { loaded = loadAssembled(core, toplevel, bytes); });
            core.config().verifyAll = false;
            if (broken) {
                EXPECT_EQ(error.id, kErrorCodeFallsOffEnd);
                return;
            }
            ASSERT_EQ(error.name, "");
            EXPECT_TRUE(loaded.pool->getMethodInfo(first)->hasFlag(MethodInfo::kVerified));
            EXPECT_TRUE(loaded.pool->getMethodInfo(second)->hasFlag(MethodInfo::kVerified));
        });
    }
}

}  // namespace
}  // namespace Nerith::testing

namespace Nerith::testing {
namespace {

// Keeps the methods the verifier bound calls to.
class BoundCallSink : public NullSink {
public:
    void emitBoundCall(const TypeFrame*, uint32_t, uint8_t, MethodInfo* method, uint32_t, uint32_t,
                       Traits*) override {
        methods.push_back(method);
    }
    std::vector<MethodInfo*> methods;
};

TEST_F(ByteCodeVerifierTest, MathMaxOnTwoIntsIsToldAsItsNumericForm) {
    BlockAssembler block;
    BodyAssembler code;
    const uint32_t math = block.publicName("Math"), max = block.publicName("max");
    code.op(Opcode::getlocal0).op(Opcode::pushscope);
    code.op(Opcode::getlex, math).pushByte(1).pushByte(2).op(Opcode::callproperty, max, 2).op(Opcode::pop);
    code.op(Opcode::getlex, math).pushByte(1).pushByte(2).pushByte(3).op(Opcode::callproperty, max, 3);
    code.op(Opcode::returnvalue);
    const uint32_t index = block.function("f", {}, code, BodyLimits{.maxStack = 5, .localCount = 1});
    runWithBlock(block, [&](AvmCore&, Toplevel* toplevel, AssembledBlock& loaded) {
        BoundCallSink sink;
        ByteCodeVerifier verifier(loaded.pool->getMethodInfo(index), toplevel);
        verifier.run(&sink);
        // _max(x, y) takes two numbers and nothing more; max takes the rest.
        ASSERT_EQ(sink.methods.size(), 2u);
        EXPECT_NE(sink.methods[0], sink.methods[1]);
        EXPECT_FALSE(sink.methods[0]->signature()->takesAnyArgs());
        EXPECT_EQ(sink.methods[0]->signature()->paramCount(), 2);
        EXPECT_TRUE(sink.methods[1]->signature()->takesAnyArgs());
    });
}

}  // namespace
}  // namespace Nerith::testing

namespace Nerith::testing {
namespace {

// A block with class C (base Object) made by its main script with the scope
// stack [global, Object]; `same` makes it again over the same scopes,
// `other` over one scope more.
TEST_F(ByteCodeVerifierTest, NewclassAcceptsOnlyTheRecordedShapes) {
    BlockAssembler block;
    const uint32_t className = block.publicName("C"), objectName = block.publicName("Object");
    BodyAssembler empty;
    empty.op(Opcode::returnvoid);
    BodyAssembler construct;
    construct.op(Opcode::getlocal0).op(Opcode::constructsuper, 0).op(Opcode::returnvoid);
    const uint32_t instanceInit = block.method({});
    block.body(instanceInit, construct, kSmall);
    const uint32_t classInit = block.method({});
    block.body(classInit, empty, kSmall);
    AbcGen::AbcInstance instance;
    instance.name = className;
    instance.superName = objectName;
    instance.flags = AbcGen::kInstanceSealed;
    instance.initializer = instanceInit;
    block.file().instances.push_back(instance);
    block.file().classes.push_back(AbcGen::AbcClass{classInit, {}});
    AbcGen::AbcTrait classTrait;
    classTrait.name = className;
    classTrait.kind = AbcGen::TraitKind::Class;
    classTrait.classIndex = 0;
    block.scriptTrait(classTrait);

    auto makeClass = [&](BodyAssembler& code, int globalScopes) {
        for (int i = 0; i < globalScopes; i++)
            code.op(Opcode::getlocal0).op(Opcode::pushscope);
        code.op(Opcode::getlex, objectName).op(Opcode::pushscope).op(Opcode::getlex, objectName);
        code.op(Opcode::newclass, 0);
    };
    const BodyLimits limits{.maxStack = 3, .localCount = 1, .initScopeDepth = 0, .maxScopeDepth = 3};
    BodyAssembler init;
    init.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::getscopeobject, 0);
    init.op(Opcode::getlex, objectName).op(Opcode::pushscope).op(Opcode::getlex, objectName);
    init.op(Opcode::newclass, 0).op(Opcode::popscope).op(Opcode::initproperty, className).op(Opcode::returnvoid);
    block.scriptInitializer(init, limits);
    BodyAssembler same, other;
    makeClass(same, 1);
    same.op(Opcode::returnvalue);
    makeClass(other, 2);
    other.op(Opcode::returnvalue);
    const uint32_t sameIndex = block.function("same", {}, same, limits);
    const uint32_t otherIndex = block.function("other", {}, other, limits);
    runWithBlock(block, [&](AvmCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
        initGlobal(loaded.main);
        EXPECT_EQ(verifyId(core, toplevel, loaded.pool->getMethodInfo(sameIndex)), -1);
        EXPECT_EQ(verifyId(core, toplevel, loaded.pool->getMethodInfo(otherIndex)), kErrorCorruptAbc);
    });
}

}  // namespace
}  // namespace Nerith::testing

namespace Nerith::testing {
namespace {

// Keeps the scope lookups the verifier told with an operand.
class ScopeLookupSink : public NullSink {
public:
    void emitWithOperand(const TypeFrame*, uint32_t, uint8_t opcode, uint32_t operand, Traits*) override {
        lookups.emplace_back(Opcode(opcode), operand);
    }
    std::vector<std::pair<Opcode, uint32_t>> lookups;
};

// A name of the script that made the function is found in the function's
// captured global, the outermost captured scope.
TEST_F(ByteCodeVerifierTest, ANameOfTheFunctionsOwnScriptIsBoundToItsCapturedGlobal) {
    BlockAssembler block;
    const uint32_t g = block.publicName("g");
    AbcGen::AbcTrait slot;
    slot.name = g;
    slot.kind = AbcGen::TraitKind::Slot;
    block.scriptTrait(slot);
    BodyAssembler innerCode;
    innerCode.op(Opcode::findpropstrict, g).op(Opcode::pop).op(Opcode::returnvoid);
    const uint32_t inner = block.method({});
    block.body(inner, innerCode, kSmall);
    BodyAssembler init;
    init.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::newfunction, inner).op(Opcode::pop);
    init.op(Opcode::returnvoid);
    block.scriptInitializer(
        init, BodyLimits{.maxStack = 2, .localCount = 1, .initScopeDepth = 0, .maxScopeDepth = 1});
    runWithBlock(block, [&](AvmCore&, Toplevel* toplevel, AssembledBlock& loaded) {
        initGlobal(loaded.main);
        ScopeLookupSink sink;
        ByteCodeVerifier verifier(loaded.pool->getMethodInfo(inner), toplevel);
        verifier.run(&sink);
        EXPECT_EQ(sink.lookups, (std::vector<std::pair<Opcode, uint32_t>>{{Opcode::getouterscope, 0}}));
    });
}

}  // namespace
}  // namespace Nerith::testing

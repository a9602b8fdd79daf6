// Interpreted methods: arguments and their defaults, returns coerced to the
// declared type, exceptions resumed at their handlers, calls between
// interpreted and compiled code both ways, and the time-out interrupt
// ending an endless loop. Blocks are assembled here and loaded over the core
// library with an installer of no natives.
#include <functional>
#include <string>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using AbcAsm::Label;

const BodyLimits kLimits{.maxStack = 6, .localCount = 4, .initScopeDepth = 0, .maxScopeDepth = 2};

using Call = std::function<TaggedValue(const char*, std::vector<TaggedValue>)>;

class InterpreterTest : public AssembledBlockTest {
protected:
    // body(core, call) with the block loaded and its main script run;
    // call(name, arguments) calls one of its package functions.
    template <class Body>
    void runScript(BlockAssembler& block, Body&& body) {
        runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            ScriptInstance* global = initGlobal(loaded.main);
            const Call call = [&, &loaded = loaded](const char* name, std::vector<TaggedValue> args) {
                // The block's own name record: its namespace is the one the
                // function was defined in.
                const Multiname& function = loaded.pool->buildNameTable()->at(block.publicName(name));
                const TaggedValue receiver = global->toValue();
                args.insert(args.begin(), receiver);
                return toplevel->callPropertyWithBinding(receiver, &function, uint32_t(args.size() - 1),
                                                         args.data(), toplevel->dispatchTableOfValue(receiver));
            };
            body(core, call);
        });
    }

    static AbcGen::AbcMethod signature(BlockAssembler& block, std::vector<const char*> parameters,
                                       const char* returns) {
        AbcGen::AbcMethod method;
        for (const char* type : parameters)
            method.parameterTypes.push_back(type != nullptr ? block.publicName(type) : 0);
        method.returnType = returns != nullptr ? block.publicName(returns) : 0;
        return method;
    }
};

TEST_F(InterpreterTest, MissingOptionalArgumentsSeeTheirDefaults) {
    BlockAssembler block;
    AbcGen::AbcMethod sum = signature(block, {"int", "int"}, "int");
    sum.flags = AbcGen::kMethodHasOptional;
    sum.optionalValues.push_back(AbcGen::AbcValue{block.pool().intIndex(7), AbcGen::ConstantKind::Int});
    BodyAssembler code;
    code.op(Opcode::getlocal1).op(Opcode::getlocal2).op(Opcode::add_i).op(Opcode::returnvalue);
    block.function("sum", sum, code, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) {
        EXPECT_EQ(call("sum", {core.intToValue(3)}), core.intToValue(10));
        EXPECT_EQ(call("sum", {core.intToValue(3), core.intToValue(4)}), core.intToValue(7));
    });
}

TEST_F(InterpreterTest, ReturnsAreCoercedToTheDeclaredType) {
    BlockAssembler block;
    BodyAssembler three, twelve;
    three.pushByte(3).op(Opcode::returnvalue);
    twelve.op(Opcode::pushstring, block.stringIndex("12")).op(Opcode::returnvalue);
    block.function("three", signature(block, {}, "Number"), three, kLimits);
    block.function("twelve", signature(block, {}, "int"), twelve, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) {
        // An int is a Number as it is: still the integer value.
        EXPECT_EQ(call("three", {}), core.intToValue(3));
        EXPECT_EQ(call("twelve", {}), core.intToValue(12));
    });
}

TEST_F(InterpreterTest, AnExceptionResumesAtItsHandlerAndASecondIsCaughtAgain) {
    BlockAssembler block;
    BodyAssembler code;
    const Label from1 = code.newLabel(), to1 = code.newLabel(), handler1 = code.newLabel();
    const Label from2 = code.newLabel(), to2 = code.newLabel(), handler2 = code.newLabel();
    // count = 0; try { with a scope pushed: throw "x" } catch: count++;
    // try { throw 5 } catch (e): return e + count.
    code.pushByte(0).op(Opcode::setlocal1);
    code.place(from1).op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::pushstring, block.stringIndex("x"));
    code.op(Opcode::throw_).place(to1);
    code.place(handler1).op(Opcode::pop).op(Opcode::inclocal_i, 1);
    code.place(from2).pushByte(5).op(Opcode::throw_).place(to2);
    code.place(handler2).op(Opcode::getlocal1).op(Opcode::add).op(Opcode::returnvalue);
    code.handler(from1, to1, handler1).handler(from2, to2, handler2);
    block.function("twice", signature(block, {}, nullptr), code, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) { EXPECT_EQ(call("twice", {}), core.intToValue(6)); });
}

TEST_F(InterpreterTest, InterpretedAndCompiledCodeCallEachOther) {
    BlockAssembler block;
    // Math.max(3, 9): a compiled method called from byte code.
    BodyAssembler max;
    max.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::getlex, block.publicName("Math")).pushByte(3).pushByte(9);
    max.op(Opcode::callproperty, block.publicName("max"), 2).op(Opcode::returnvalue);
    block.function("max", signature(block, {}, nullptr), max, kLimits);
    // [3, 1, 2].sort(descending).join(): the library's sort calls the
    // interpreted comparator.
    BodyAssembler descending;
    descending.op(Opcode::getlocal2).op(Opcode::getlocal1).op(Opcode::subtract).op(Opcode::returnvalue);
    block.function("descending", signature(block, {nullptr, nullptr}, "Number"), descending, kLimits);
    BodyAssembler sorted;
    sorted.op(Opcode::getlocal0).op(Opcode::pushscope).pushByte(3).pushByte(1).pushByte(2).op(Opcode::newarray, 3);
    sorted.op(Opcode::getlex, block.publicName("descending"));
    sorted.op(Opcode::callproperty, block.publicName("sort"), 1);
    sorted.op(Opcode::callproperty, block.publicName("join"), 0).op(Opcode::returnvalue);
    block.function("sorted", signature(block, {}, "String"), sorted, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) {
        EXPECT_EQ(call("max", {}), core.intToValue(9));
        EXPECT_EQ(text(core.valueToString(call("sorted", {}))), "3,2,1");
    });
}

TEST_F(InterpreterTest, AnEndlessLoopEndsWithTheTimeOutError) {
    BlockAssembler block;
    BodyAssembler code;
    const Label top = code.newLabel();
    code.place(top).op(Opcode::label).branch(Opcode::jump, top);
    block.function("forever", signature(block, {}, nullptr), code, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) {
        Toplevel* toplevel = nullptr;
        core.onInterrupt = [&](MethodEnv* env, InterruptKind) {
            toplevel = env->toplevel();
            toplevel->throwError(kErrorScriptTimeout);
        };
        core.requestInterrupt(kScriptTimeoutInterrupt);
        const Raised error = raised(core, [&] { call("forever", {}); });
        EXPECT_EQ(error.id, kErrorScriptTimeout);
        core.onInterrupt = nullptr;
    });
}

TEST_F(InterpreterTest, ABodyThatFailsVerificationRaisesItsVerifyError) {
    BlockAssembler block;
    BodyAssembler code;
    code.pushByte(1).op(Opcode::pop);
    block.function("broken", signature(block, {}, nullptr), code, kLimits);
    runScript(block, [&](TestCore& core, const Call& call) {
        const Raised error = raised(core, [&] { call("broken", {}); });
        EXPECT_EQ(error.name, "VerifyError");
        EXPECT_EQ(error.id, kErrorCodeFallsOffEnd);
    });
}

}  // namespace
}  // namespace Nerith::testing

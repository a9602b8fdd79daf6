// A table of interpreted functions over the run-time services compiled code
// uses (operators, strings, objects and properties, closures, try and catch,
// for-in): each gives the result the same script gives compiled.
#include <functional>
#include <string>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;
using AbcAsm::Label;

const BodyLimits kBehaviourLimits{.maxStack = 6, .localCount = 4, .initScopeDepth = 0, .maxScopeDepth = 2};

struct Behaviour {
    const char* what;
    std::function<void(BodyAssembler&, BlockAssembler&)> write;
    std::vector<int32_t> arguments;
    const char* expected;  // the result as a string
};

// A name given on the stack, over the public namespace and the core
// library's AS3 one.
uint32_t lateName(BlockAssembler& block) {
    AbcGen::ConstantPool& pool = block.pool();
    return pool.lateNameIndex(pool.namespaceSetIndex(
        {pool.namespaceIndex(AbcAsm::kPackageNamespace, ""), pool.namespaceIndex(0x08, "http://zarvo.net/nerith/builtin")}));
}

class InterpreterBehaviourTest : public AssembledBlockTest {};

TEST_F(InterpreterBehaviourTest, FunctionsGiveTheirScriptsResults) {
    const Behaviour cases[] = {
        {"(a * b - 7) / 2",
         [](BodyAssembler& c, BlockAssembler&) {
             c.op(Opcode::getlocal1).op(Opcode::getlocal2).op(Opcode::multiply).pushByte(7).op(Opcode::subtract);
             c.pushByte(2).op(Opcode::divide).op(Opcode::returnvalue);
         },
         {6, 5}, "11.5"},
        {"(a % 7) << 2 ^ 3, a >>> 28 for a negative",
         [](BodyAssembler& c, BlockAssembler&) {
             c.op(Opcode::getlocal1).pushByte(7).op(Opcode::modulo).pushByte(2).op(Opcode::lshift);
             c.pushByte(3).op(Opcode::bitxor_).op(Opcode::getlocal2).pushByte(28).op(Opcode::urshift);
             c.op(Opcode::add).op(Opcode::returnvalue);
         },
         {23, -1}, "26"},
        {"\"a\" + 1 + 2 and typeof",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("a")).pushByte(1).op(Opcode::add).pushByte(2).op(Opcode::add);
             c.pushByte(1).op(Opcode::typeof).op(Opcode::add).op(Opcode::returnvalue);
         },
         {}, "a12number"},
        {"o = {x: 3}; o.y = 4; o.x + o.y",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("x")).pushByte(3).op(Opcode::newobject, 1).op(Opcode::setlocal1);
             c.op(Opcode::getlocal1).pushByte(4).op(Opcode::setproperty, b.publicName("y"));
             c.op(Opcode::getlocal1).op(Opcode::getproperty, b.publicName("x"));
             c.op(Opcode::getlocal1).op(Opcode::getproperty, b.publicName("y")).op(Opcode::add);
             c.op(Opcode::returnvalue);
         },
         {}, "7"},
        {"a closure called",
         [](BodyAssembler& c, BlockAssembler& b) {
             BodyAssembler inner;
             inner.op(Opcode::getlocal1).pushByte(40).op(Opcode::add).op(Opcode::returnvalue);
             AbcGen::AbcMethod signature;
             signature.parameterTypes.push_back(0);
             const uint32_t method = b.method(signature);
             b.body(method, inner, kBehaviourLimits);
             c.op(Opcode::newfunction, method).op(Opcode::pushnull).pushByte(2).op(Opcode::call, 1);
             c.op(Opcode::returnvalue);
         },
         {}, "42"},
        {"null.x caught as a TypeError",
         [](BodyAssembler& c, BlockAssembler& b) {
             const Label from = c.newLabel(), to = c.newLabel(), handler = c.newLabel();
             c.place(from).op(Opcode::pushnull).op(Opcode::getproperty, b.publicName("x")).op(Opcode::returnvalue);
             c.place(to).place(handler).op(Opcode::getproperty, b.publicName("errorID")).op(Opcode::returnvalue);
             c.handler(from, to, handler, b.publicName("TypeError"));
         },
         {}, "1009"},
        {"for each value of {a: 1, b: 2}",
         [](BodyAssembler& c, BlockAssembler& b) {
             const Label top = c.newLabel(), done = c.newLabel();
             c.op(Opcode::pushstring, b.stringIndex("a")).pushByte(1);
             c.op(Opcode::pushstring, b.stringIndex("b")).pushByte(2).op(Opcode::newobject, 2).op(Opcode::setlocal1);
             c.pushByte(0).op(Opcode::setlocal2).pushByte(0).op(Opcode::setlocal3);
             c.place(top).op(Opcode::label).op(Opcode::hasnext2, 1, 2).branch(Opcode::iffalse, done);
             c.op(Opcode::getlocal3).op(Opcode::getlocal1).op(Opcode::getlocal2).op(Opcode::nextvalue);
             c.op(Opcode::add).op(Opcode::setlocal3).branch(Opcode::jump, top);
             c.place(done).op(Opcode::getlocal3).op(Opcode::returnvalue);
         },
         {}, "3"},
        {"new C(21).twice() of a class with a slot, a constructor and a method",
         [](BodyAssembler& c, BlockAssembler& b) {
             const uint32_t className = b.publicName("C"), objectName = b.publicName("Object");
             const uint32_t n = b.publicName("n"), twice = b.publicName("twice"), intName = b.publicName("int");
             const BodyLimits limits{.maxStack = 3, .localCount = 2, .initScopeDepth = 0, .maxScopeDepth = 4};
             BodyAssembler construct, twiceBody, classInit, init;
             construct.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::getlocal0).op(Opcode::constructsuper, 0);
             construct.op(Opcode::getlocal0).op(Opcode::getlocal1).op(Opcode::setproperty, n).op(Opcode::returnvoid);
             twiceBody.op(Opcode::getlocal0).op(Opcode::getproperty, n).pushByte(2).op(Opcode::multiply_i);
             twiceBody.op(Opcode::returnvalue);
             classInit.op(Opcode::returnvoid);
             AbcGen::AbcMethod constructor;
             constructor.parameterTypes = {intName};
             const uint32_t instanceInit = b.method(constructor);
             b.body(instanceInit, construct, limits);
             AbcGen::AbcMethod twiceSignature;
             twiceSignature.returnType = intName;
             const uint32_t twiceMethod = b.method(twiceSignature);
             b.body(twiceMethod, twiceBody, limits);
             const uint32_t classMethod = b.method({});
             b.body(classMethod, classInit, limits);
             AbcGen::AbcInstance instance;
             instance.name = className;
             instance.superName = objectName;
             instance.flags = AbcGen::kInstanceSealed;
             instance.initializer = instanceInit;
             AbcGen::AbcTrait slot;
             slot.name = n;
             slot.kind = AbcGen::TraitKind::Slot;
             slot.typeName = intName;
             AbcGen::AbcTrait method;
             method.name = twice;
             method.kind = AbcGen::TraitKind::Method;
             method.methodIndex = twiceMethod;
             instance.traits = {slot, method};
             b.file().instances.push_back(instance);
             b.file().classes.push_back(AbcGen::AbcClass{classMethod, {}});
             AbcGen::AbcTrait classTrait;
             classTrait.name = className;
             classTrait.kind = AbcGen::TraitKind::Class;
             b.scriptTrait(classTrait);
             init.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::getscopeobject, 0);
             init.op(Opcode::getlex, objectName).op(Opcode::pushscope).op(Opcode::getlex, objectName);
             init.op(Opcode::newclass, 0).op(Opcode::popscope).op(Opcode::initproperty, className);
             init.op(Opcode::returnvoid);
             b.scriptInitializer(init, limits);
             c.op(Opcode::getlocal0).op(Opcode::pushscope).op(Opcode::findpropstrict, className).pushByte(21);
             c.op(Opcode::constructprop, className, 1).op(Opcode::callproperty, twice, 0).op(Opcode::returnvalue);
         },
         {}, "42"},
        {"a switch over 0, 1 and the default",
         [](BodyAssembler& c, BlockAssembler& b) {
             const Label zero = c.newLabel(), one = c.newLabel(), other = c.newLabel();
             c.op(Opcode::getlocal1).lookupSwitch(other, {zero, one});
             c.place(zero).op(Opcode::pushstring, b.stringIndex("zero")).op(Opcode::returnvalue);
             c.place(one).op(Opcode::pushstring, b.stringIndex("one")).op(Opcode::returnvalue);
             c.place(other).op(Opcode::pushstring, b.stringIndex("other")).op(Opcode::returnvalue);
         },
         {1}, "one"},
        {"o[k] = 5; o[k] + o[\"x\"] by runtime names",
         [](BodyAssembler& c, BlockAssembler& b) {
             const uint32_t late = lateName(b);
             c.op(Opcode::pushstring, b.stringIndex("x")).pushByte(3).op(Opcode::newobject, 1).op(Opcode::setlocal1);
             c.op(Opcode::getlocal1).op(Opcode::pushstring, b.stringIndex("k")).pushByte(5);
             c.op(Opcode::setproperty, late).op(Opcode::getlocal1).op(Opcode::pushstring, b.stringIndex("k"));
             c.op(Opcode::getproperty, late).op(Opcode::getlocal1).op(Opcode::pushstring, b.stringIndex("x"));
             c.op(Opcode::getproperty, late).op(Opcode::add).op(Opcode::returnvalue);
         },
         {}, "8"},
        {"\"abc\"[\"charAt\"](1) by a runtime name",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("abc")).op(Opcode::pushstring, b.stringIndex("charAt"));
             c.pushByte(1).op(Opcode::callproperty, lateName(b), 1).op(Opcode::returnvalue);
         },
         {}, "b"},
        {"o.public::[ns]x by a runtime namespace, and a string as a namespace",
         [](BodyAssembler& c, BlockAssembler& b) {
             AbcGen::ConstantPool& pool = b.pool();
             const uint32_t x = pool.lateNamespaceNameIndex(pool.stringIndex("x"));
             const Label from = c.newLabel(), to = c.newLabel(), handler = c.newLabel();
             c.op(Opcode::pushstring, b.stringIndex("x")).pushByte(3).op(Opcode::newobject, 1).op(Opcode::setlocal1);
             c.op(Opcode::getlocal1).op(Opcode::pushnamespace, pool.namespaceIndex(0x08, ""));
             c.op(Opcode::getproperty, x).op(Opcode::setlocal2);
             c.place(from).op(Opcode::getlocal1).op(Opcode::pushstring, b.stringIndex("ns"));
             c.op(Opcode::getproperty, x).op(Opcode::returnvalue);
             c.place(to).place(handler).op(Opcode::getproperty, b.publicName("errorID"));
             c.op(Opcode::getlocal2).op(Opcode::add).op(Opcode::returnvalue);
             c.handler(from, to, handler, b.publicName("TypeError"));
         },
         {}, "1083"},
        {"an attribute value escaped",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("a\"<&>\t\n")).op(Opcode::esc_xattr).op(Opcode::returnvalue);
         },
         {}, "a&quot;&lt;&amp;>&#x9;&#xA;"},
        {"domain memory: a byte stored and read back sign-extended, and a word read past the end",
         [](BodyAssembler& c, BlockAssembler& b) {
             const Label from = c.newLabel(), to = c.newLabel(), handler = c.newLabel();
             c.pushByte(-2).pushByte(8).op(Opcode::si8).pushByte(8).op(Opcode::li8).op(Opcode::sxi8);
             c.op(Opcode::setlocal1).pushByte(7).op(Opcode::li16).op(Opcode::setlocal2);
             c.place(from).op(Opcode::pushint, b.pool().intIndex(1021)).op(Opcode::li32).op(Opcode::returnvalue);
             c.place(to).place(handler).op(Opcode::getproperty, b.publicName("errorID"));
             c.op(Opcode::getlocal1).op(Opcode::add).op(Opcode::getlocal2).op(Opcode::add).op(Opcode::returnvalue);
             c.handler(from, to, handler, b.publicName("RangeError"));
         },
         {}, "66528"},
    };
    for (const Behaviour& behaviour : cases) {
        BlockAssembler block;
        BodyAssembler code;
        behaviour.write(code, block);
        AbcGen::AbcMethod signature;
        for (size_t i = 0; i < behaviour.arguments.size(); i++)
            signature.parameterTypes.push_back(block.publicName("int"));
        const uint32_t name = block.publicName("f");
        block.function("f", signature, code, kBehaviourLimits);
        std::string result;
        runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            const TaggedValue global = initGlobal(loaded.main)->toValue();
            std::vector<TaggedValue> argv{global};
            for (int32_t argument : behaviour.arguments)
                argv.push_back(core.intToValue(argument));
            const TaggedValue value = toplevel->callPropertyWithBinding(
                global, &loaded.pool->buildNameTable()->at(name), uint32_t(argv.size() - 1), argv.data(),
                toplevel->dispatchTableOfValue(global));
            result = text(core.valueToString(value));
        });
        EXPECT_EQ(result, behaviour.expected) << behaviour.what;
    }
}

}  // namespace
}  // namespace Nerith::testing

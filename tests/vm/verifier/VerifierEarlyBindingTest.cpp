// What the verifier tells the sink for the forms it binds early: fused loads,
// lookups of names defined nowhere, conversions by a class's call, String's
// cheaper methods, getters, setters and slot writes, and the element type of
// an index read of a typed vector; and the declared-type check of the first
// pushscope.
#include <functional>
#include <string>
#include <vector>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/MethodSignature.h"
#include "vm/errors/ErrorIds.h"
#include "vm/types/Traits.h"
#include "vm/verifier/ByteCodeVerifier.h"
#include "vm/verifier/InstructionSink.h"
#include "vm/verifier/OpcodeTable.h"
#include "vm/verifier/TypeFrame.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;
using AbcAsm::BodyLimits;

std::string utf8(String* value) {
    return value != nullptr ? text(value) : std::string("*");
}

// Each notification as one text: the opcode's name (with "/2" for two
// operands), "call(PARAMETER TYPES)" for a bound call, "drop" for a drop below the
// top, and "TYPE" after the instruction for a getproperty's result.
class RecordingSink : public NullSink {
public:
    void emit(const TypeFrame*, uint32_t, uint8_t opcode, Traits*) override { told.push_back(opcodeInfo(opcode).name); }
    void emitWithOperand(const TypeFrame*, uint32_t, uint8_t opcode, uint32_t, Traits*) override {
        told.push_back(opcodeInfo(opcode).name);
    }
    void emitWithTwoOperands(const TypeFrame*, uint32_t, uint8_t opcode, uint32_t, uint32_t, Traits*) override {
        told.push_back(std::string(opcodeInfo(opcode).name) + "/2");
    }
    void emitBoundCall(const TypeFrame*, uint32_t, uint8_t, MethodInfo* method, uint32_t, uint32_t,
                       Traits*) override {
        std::string text = "call(";
        MethodSignature* signature = method->signature();
        for (int32_t i = 1; i <= signature->paramCount(); i++)
            text += (i > 1 ? "," : "") + (signature->paramType(i) != nullptr ? utf8(signature->paramType(i)->name()) : "*");
        told.push_back(text + ")");
    }
    void emitDropBelowTop(const TypeFrame*, uint32_t, uint32_t) override { told.push_back("drop"); }
    void instructionDone(const TypeFrame* frame, uint32_t, uint8_t opcode) override {
        if (opcode == uint8_t(Opcode::getproperty)) {
            Traits* type = const_cast<TypeFrame*>(frame)->stackTop().traits;
            told.push_back(type != nullptr ? utf8(type->name()) : "*");
        }
    }
    std::vector<std::string> told;
};

struct FormCase {
    const char* what;
    std::function<void(BodyAssembler&, BlockAssembler&)> write;
    std::vector<std::string> expected;  // in order, others may come between
    std::vector<std::string> absent = {};
};

bool inOrder(const std::vector<std::string>& told, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const std::string& item : told) {
        if (at < expected.size() && item == expected[at])
            at++;
    }
    return at == expected.size();
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += item + "; ";
    return text;
}

// A name of the core library's AS3 namespace.
uint32_t as3Name(BlockAssembler& block, const char* name) {
    AbcGen::ConstantPool& pool = block.pool();
    return pool.qnameIndex(pool.namespaceIndex(0x08, "http://zarvo.net/nerith/builtin"), pool.stringIndex(name));
}

class VerifierEarlyBindingTest : public AssembledBlockTest {};

TEST_F(VerifierEarlyBindingTest, BoundFormsAreToldToTheSink) {
    const FormCase cases[] = {
        {"a byte load and its sign extension",
         [](BodyAssembler& c, BlockAssembler&) {
             c.pushByte(0).op(Opcode::li8).op(Opcode::sxi8).op(Opcode::returnvalue);
         },
         {"lix8", "returnvalue"}, {"li8", "sxi8"}},
        {"a half-word load and its sign extension",
         [](BodyAssembler& c, BlockAssembler&) {
             c.pushByte(0).op(Opcode::li16).op(Opcode::sxi16).op(Opcode::returnvalue);
         },
         {"lix16"}, {"li16", "sxi16"}},
        {"a load extended to another width",
         [](BodyAssembler& c, BlockAssembler&) {
             c.pushByte(0).op(Opcode::li8).op(Opcode::sxi16).op(Opcode::returnvalue);
         },
         {"li8", "sxi16"}, {"lix8"}},
        {"strict and plain lookups of a name defined nowhere",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::getlocal0).op(Opcode::pushscope);
             c.op(Opcode::findpropstrict, b.publicName("nowhere")).op(Opcode::pop);
             c.op(Opcode::findproperty, b.publicName("nowhere")).op(Opcode::returnvalue);
         },
         {"findpropglobalstrict", "findpropglobal"}},
        {"int(x) and String(x)",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::getlocal0).op(Opcode::pushscope);
             c.op(Opcode::getlex, b.publicName("int")).op(Opcode::pop);
             c.op(Opcode::findpropstrict, b.publicName("int")).pushByte(5);
             c.op(Opcode::callproperty, b.publicName("int"), 1).op(Opcode::pop);
             c.op(Opcode::findpropstrict, b.publicName("String")).pushByte(5);
             c.op(Opcode::callproperty, b.publicName("String"), 1).op(Opcode::returnvalue);
         },
         {"convert_i", "drop", "convert_s", "drop"}},
        {"indexOf on a String with a String",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("abc")).op(Opcode::pushstring, b.stringIndex("b"));
             c.op(Opcode::callproperty, as3Name(b, "indexOf"), 1).op(Opcode::returnvalue);
         },
         {"call(String,int)"}},
        {"indexOf on a String with an untyped value",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("abc")).op(Opcode::getlocal1);
             c.op(Opcode::callproperty, as3Name(b, "indexOf"), 1).op(Opcode::returnvalue);
         },
         {"call(String,Number)"}},
        {"a String's length and an Array's length set",
         [](BodyAssembler& c, BlockAssembler& b) {
             c.op(Opcode::pushstring, b.stringIndex("abc")).op(Opcode::getproperty, b.publicName("length"));
             c.op(Opcode::pop).op(Opcode::newarray, 0).pushByte(3);
             c.op(Opcode::setproperty, b.publicName("length")).op(Opcode::returnvoid);
         },
         {"getproperty/2", "int", "call(*)"}},
        {"an index read of a Vector.<int> and of an untyped value",
         [](BodyAssembler& c, BlockAssembler& b) {
             AbcGen::ConstantPool& pool = b.pool();
             const uint32_t late = pool.lateNameIndex(
                 pool.namespaceSetIndex({pool.namespaceIndex(AbcAsm::kPackageNamespace, "")}));
             const uint32_t vectorOfInt = pool.typeNameIndex(
                 pool.qnameIndex(pool.namespaceIndex(AbcAsm::kPackageNamespace, "__AS3__.vec"),
                                 pool.stringIndex("Vector")),
                 b.publicName("int"));
             c.op(Opcode::pushnull).op(Opcode::coerce, vectorOfInt).pushByte(0).op(Opcode::getproperty, late);
             c.op(Opcode::pop).op(Opcode::getlocal1).pushByte(0).op(Opcode::getproperty, late);
             c.op(Opcode::returnvalue);
         },
         {"int", "*"}},
    };
    for (const FormCase& form : cases) {
        BlockAssembler block;
        BodyAssembler code;
        form.write(code, block);
        AbcGen::AbcMethod signature;
        signature.parameterTypes = {0};
        const uint32_t index = block.function(
            "f", signature, code, BodyLimits{.maxStack = 4, .localCount = 2, .initScopeDepth = 0, .maxScopeDepth = 2});
        runWithBlock(block, [&](AvmCore&, Toplevel* toplevel, AssembledBlock& loaded) {
            RecordingSink sink;
            ByteCodeVerifier verifier(loaded.pool->getMethodInfo(index), toplevel);
            verifier.run(&sink);
            EXPECT_TRUE(inOrder(sink.told, form.expected)) << form.what << ": " << joined(sink.told);
            for (const std::string& item : form.absent)
                EXPECT_FALSE(inOrder(sink.told, {item})) << form.what << ": " << joined(sink.told);
        });
    }
}

// A script slot written by its initializer is a slot write; the initializer's
// first scope must be its global, so anything else fails with 1058.
TEST_F(VerifierEarlyBindingTest, AScriptsSlotWriteAndItsFirstScope) {
    for (const bool global : {true, false}) {
        BlockAssembler block;
        const uint32_t g = block.publicName("g");
        AbcGen::AbcTrait slot;
        slot.name = g;
        slot.kind = AbcGen::TraitKind::Slot;
        slot.typeName = block.publicName("int");
        block.scriptTrait(slot);
        BodyAssembler init;
        if (global)
            init.op(Opcode::getlocal0);
        else
            init.op(Opcode::newarray, 0);
        init.op(Opcode::pushscope).op(Opcode::getlocal0).pushByte(1).op(Opcode::setproperty, g).op(Opcode::returnvoid);
        block.scriptInitializer(init, BodyLimits{.maxStack = 2, .localCount = 1, .initScopeDepth = 0, .maxScopeDepth = 1});
        runWithBlock(block, [&](AvmCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            RecordingSink sink;
            MethodInfo* method = loaded.main->method();
            const Raised error = raised(core, [&] {
                ByteCodeVerifier verifier(method, toplevel);
                verifier.run(&sink);
            });
            if (global) {
                EXPECT_EQ(error.name, "");
                EXPECT_TRUE(inOrder(sink.told, {"setslot/2"})) << joined(sink.told);
            } else {
                EXPECT_EQ(error.id, kErrorIllegalOperandType);
            }
        });
    }
}

}  // namespace
}  // namespace Nerith::testing

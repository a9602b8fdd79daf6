// The "interp" trace under verbose-only rules: a rule by printed name or
// pattern, or by method number, selects which interpreted methods trace
// their entry, instructions and exit.
#include <string>

#include "tests/vm/verifier/AssembledBlockSupport.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/core/VerboseOptions.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith::testing {
namespace {

using AbcAsm::BlockAssembler;
using AbcAsm::BodyAssembler;

class InterpreterTraceTest : public AssembledBlockTest {};

TEST_F(InterpreterTraceTest, VerboseOnlyRulesSelectTheTracedMethods) {
    struct Rule {
        const char* rules;
        bool tracesFirst;
        bool tracesSecond;
    };
    // A block whose pool keeps no method names prints "MethodInfo-" and the
    // method id: first is 0, second 1.
    for (const Rule rule : {Rule{"MethodInfo-0", true, false}, Rule{"\"%Info-[1]%\"", false, true},
                            Rule{"nothing", false, false}}) {
        BlockAssembler block;
        BodyAssembler first, second;
        first.pushByte(1).op(Opcode::returnvalue);
        second.pushByte(2).op(Opcode::returnvalue);
        block.function("first", {}, first, {});
        block.function("second", {}, second, {});
        console = ConsoleCapture();
        runWithBlock(block, [&](TestCore& core, Toplevel* toplevel, AssembledBlock& loaded) {
            const TaggedValue global = initGlobal(loaded.main)->toValue();
            core.config().verbose = kVerboseInterp;
            core.config().verboseOnlyRules = rule.rules;
            for (const char* name : {"first", "second"}) {
                TaggedValue argv[1] = {global};
                toplevel->callPropertyWithBinding(global, &loaded.pool->buildNameTable()->at(block.publicName(name)),
                                                  0, argv, toplevel->dispatchTableOfValue(global));
            }
            core.config().verbose = 0;
            core.config().verboseOnlyRules = nullptr;
        });
        const std::string& text = console.text();
        EXPECT_EQ(text.find("interp MethodInfo-0") != std::string::npos, rule.tracesFirst) << rule.rules << "\n" << text;
        EXPECT_EQ(text.find("interp MethodInfo-1") != std::string::npos, rule.tracesSecond) << rule.rules << "\n" << text;
        if (rule.tracesFirst) {
            EXPECT_NE(text.find("pushbyte 1"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace Nerith::testing

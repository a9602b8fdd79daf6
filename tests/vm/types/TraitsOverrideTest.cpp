// Resolution compares every override and interface implementation with the
// method it stands in for: mismatches are reported on the console and end
// in a VerifyError when a toplevel is given; an Object receiver is let
// through with a mark.
#include <string>

#include "tests/vm/support/ObjectTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/strings/StringBuffer.h"
#include "vm/types/TraitsBindings.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith::testing {
namespace {

// Base.m returns int; Sub.m overrides it returning `*`.
struct ReturnMismatch {
    TestDeclaration baseDecl, subDecl;
    uint32_t intName;

    explicit ReturnMismatch(TestBlock& block) {
        const uint32_t pub = block.ns("");
        intName = block.qname(pub, "int");
        const uint32_t m = block.qname(pub, "m");
        baseDecl = block.instance(block.qname(pub, "Base"), 0, kInstanceSealed,
                                  {TestTrait::function(TraitTag::Method, m, block.method({}, intName))});
        subDecl =
            block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, m, block.method(), kTraitAttrOverride)});
    }
    Traits* make(PoolObject* pool) const {
        makeBuiltin(pool, intName, kBuiltinInt);
        return makeTraits(pool, subDecl, makeTraits(pool, baseDecl, nullptr));
    }
};

std::string bufferText(const StringBuffer& buffer) {
    return std::string(buffer.data(), buffer.length());
}

TEST_F(TraitsTest, MismatchedOverrideIsReported) {
    run([](AvmCore& core) {
        TestBlock block;
        ReturnMismatch decls(block);
        PoolObject* pool = block.makePool(core);
        StringBuffer console(core.gc());
        core.setConsoleStream(&console);
        Traits* sub = decls.make(pool);
        // Without a toplevel the type still resolves.
        sub->resolve(nullptr);
        core.setConsoleStream(nullptr);
        EXPECT_TRUE(sub->isResolved());
        const std::string report = bufferText(console);
        EXPECT_EQ(report.rfind("\nreturn types dont match\n   virt int ", 0), 0u) << report;
        EXPECT_NE(report.find("\n   over * "), std::string::npos) << report;
    });
}

TEST_F(TraitsTest, MismatchedOverrideRaisesWithAToplevel) {
    run([](AvmCore& core) {
        TestBlock block;
        ReturnMismatch decls(block);
        PoolObject* pool = block.makePool(core);
        EXPECT_EQ(raisedErrorId(core, [&] { decls.make(pool)->resolve(verifyingToplevel(core)); }), 1053);
    });
}

// A base typed Object (whose methods take any receiver) overridden in a
// class: accepted, and the override is marked as taking an unmatched
// receiver.
TEST_F(TraitsTest, ObjectReceiverOverrideIsMarked) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t m = block.qname(pub, "m");
        const uint32_t objectM = block.method();
        const uint32_t subM = block.method();
        const TestDeclaration objectDecl = block.instance(
            block.qname(pub, "Object"), 0, 0, {TestTrait::function(TraitTag::Method, m, objectM)});
        const TestDeclaration subDecl =
            block.instance(block.qname(pub, "Sub"), 0, 0,
                           {TestTrait::function(TraitTag::Method, m, subM, kTraitAttrOverride)});
        PoolObject* pool = block.makePool(core);
        Traits* object = makeTraits(pool, objectDecl, nullptr);
        object->setBuiltinType(kBuiltinObject);
        Traits* sub = makeTraits(pool, subDecl, object);
        sub->resolve(verifyingToplevel(core));
        constexpr uint32_t kUnmatchedReceiver = 0x1000;
        EXPECT_TRUE(pool->getMethodInfo(subM)->hasFlag(kUnmatchedReceiver));
        EXPECT_FALSE(pool->getMethodInfo(objectM)->hasFlag(kUnmatchedReceiver));
    });
}

// The traits verbose switch traces building and resolution. x takes slot
// id 2 (of two traits), so slot 1 is left to the layout.
TEST_F(TraitsTest, VerboseTraitsOutput) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const TestDeclaration decl =
            block.instance(block.qname(pub, "A"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "x"), 0, 2),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "m"), block.method())});
        PoolObject* pool = block.makePool(core);
        StringBuffer console(core.gc());
        core.setConsoleStream(&console);
        core.config().verbose = kVerboseTraits;
        makeTraits(pool, decl, nullptr)->resolve(nullptr);
        core.config().verbose = 0;
        core.setConsoleStream(nullptr);
        const std::string output = bufferText(console);
        for (const char* line :
             {"Generate TraitsBindings for A\n", "A bindings\n", "x:10\n", "m:1\n", "A end bindings \n",
              "WARNING: slot 1 on A not defined by compiler.  Using *\n",
              "Resolved ::A, type:instance,domain:@"}) {
            EXPECT_NE(output.find(line), std::string::npos) << line << "\nin:\n" << output;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing

// What the parser records beyond structure: the definitions a block
// registers (kept by the pool while there is no domain), the metadata that
// changes a method (NeedsDxns, ExecPolicy), and the verify-only mode, which
// accepts native methods without entry and ends the process on the first
// VerifyError.
#include <cstdio>
#include <string>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/HandBlock.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

constexpr uint32_t kTextC = 2, kTextM = 3, kTextNeedsDxns = 4, kTextExecPolicy = 5, kTextOsr = 6, kTextX = 7,
                   kTextV = 8, kTextPolicy = 9;
constexpr uint32_t kPublicNs = 1, kPrivateNs = 2;
constexpr uint32_t kNameC = 1, kNameM = 2, kNameX = 3, kNameV = 4;
// Methods: 0 C's constructor, 1 C's class initialiser, 2 the script
// initialiser, 3 C's method m, 4 the script's function x.
constexpr uint32_t kMethodM = 3, kMethodX = 4;

Raw body(uint32_t method) {
    return Raw{method, 1, 1, 0, 1, 1}.u8(0x47).u30(0).u30(0);
}

// public class C { function m(); }, a private function x and a public
// variable v in one script; `osr` is the text of m's ExecPolicy.
HandBlock definitionsBlock(const std::string& osr) {
    HandBlock block;
    block.strings = {"", "C", "m", "NeedsDxns", "ExecPolicy", "OSR", "x", "v", osr};
    block.namespaces = {Raw().u8(kHandPackageNs).u30(1), Raw().u8(kHandPrivateNs).u30(0)};
    block.multinames = {
        Raw().u8(kHandQName).u30(kPublicNs).u30(kTextC), Raw().u8(kHandQName).u30(kPublicNs).u30(kTextM),
        Raw().u8(kHandQName).u30(kPrivateNs).u30(kTextX), Raw().u8(kHandQName).u30(kPublicNs).u30(kTextV)};
    for (int i = 0; i < 5; i++)
        block.methods.push_back(Raw{0, 0, 0}.u8(0));
    // 0: [NeedsDxns]; 1: [ExecPolicy(OSR=...)], keys then values.
    block.metadata = {Raw{kTextNeedsDxns, 0}, Raw{kTextExecPolicy, 1, kTextOsr, kTextPolicy}};
    // m carries both entries (kind method | has metadata).
    block.instances = {Raw{kNameC, 0}
                           .u8(0x01)
                           .u30(0)
                           .u30(0)
                           .u30(1)
                           .u30(kNameM)
                           .u8(0x41)
                           .u30(0)
                           .u30(kMethodM)
                           .u30(2)
                           .u30(0)
                           .u30(1)};
    block.classes = {Raw{1, 0}};
    block.scripts = {Raw{2, 3}
                         .u30(kNameC)
                         .u8(4)
                         .u30(0)
                         .u30(0)
                         .u30(kNameX)
                         .u8(1)
                         .u30(0)
                         .u30(kMethodX)
                         .u30(kNameV)
                         .u8(0)
                         .u30(0)
                         .u30(0)
                         .u30(0)};
    for (uint32_t m = 0; m < 5; m++)
        block.bodies.push_back(body(m));
    return block;
}

class AbcParserDefinitionsTest : public ParserTest {};

TEST_F(AbcParserDefinitionsTest, AScriptRegistersItsDefinitionsWithThePool) {
    run([&](AvmCore& core) {
        const ExactBytes& bytes = exact(definitionsBlock("5").bytes());
        PoolObject* pool = parseContentBlock(core, bytes);
        MethodInfo* script = pool->scriptTraits(0)->initializer();
        Traits* c = pool->classTraits(0)->instanceTraits();
        Namespace* ns = pool->namespaceAt(kPublicNs);
        Namespace* privateNs = pool->namespaceAt(kPrivateNs);
        String* nameC = core.internCString("C");
        String* nameX = core.internCString("x");
        String* nameV = core.internCString("v");
        EXPECT_EQ(pool->ownScripts()->get(nameC, ns), script);
        EXPECT_EQ(pool->ownScripts()->get(nameV, ns), script);
        // A private definition is entered under its own namespace.
        EXPECT_EQ(pool->ownScripts()->get(nameX, privateNs), script);
        EXPECT_EQ(pool->ownScripts()->get(nameX, ns), nullptr);
        EXPECT_EQ(pool->ownTypes()->get(nameC, ns), c);
        // Type names of the block resolve to its own types.
        EXPECT_EQ(pool->typeFromNameIndex(kNameC, nullptr, false), c);
        EXPECT_EQ(pool->getMethodInfo(kMethodX)->declaringTraits(), pool->scriptTraits(0));
        EXPECT_EQ(pool->scriptTraits(0)->posKind(), TraitsPosKind::Script);
        EXPECT_TRUE(pool->scriptTraits(0)->isFinal());
    });
}

TEST_F(AbcParserDefinitionsTest, MetadataChangesTheMethodItIsOn) {
    const struct {
        const char* osr;
        bool osrEnabled;
        int32_t threshold;  // of m; -1: left alone
    } cases[] = {
        {"5", true, 5},
        {"0", true, 0},
        {"12", false, -1},
    };
    run([&](AvmCore& core) {
        for (const auto& c : cases) {
            core.config().osrEnabled = c.osrEnabled;
            const ExactBytes& bytes = exact(definitionsBlock(c.osr).bytes());
            PoolObject* pool = parseContentBlock(core, bytes);
            MethodInfo* m = pool->getMethodInfo(kMethodM);
            EXPECT_TRUE(m->hasFlag(MethodInfo::kNeedsDxns)) << c.osr;
            EXPECT_FALSE(pool->getMethodInfo(kMethodX)->hasFlag(MethodInfo::kNeedsDxns)) << c.osr;
            if (c.threshold >= 0) {
                EXPECT_EQ(m->adjustment(), c.threshold) << c.osr;
                EXPECT_EQ((m->state() & MethodInfo::kStateOsr) != 0, c.threshold != 0) << c.osr;
            } else {
                EXPECT_EQ(m->adjustment(), 0) << c.osr;
                EXPECT_EQ(m->state() & MethodInfo::kStateOsr, 0) << c.osr;
            }
        }
        const ExactBytes& unparsable = exact(definitionsBlock("soon").bytes());
        EXPECT_EQ(raisedVerifyErrorId(core, [&] { parseContentBlock(core, unparsable); }), 1107);
    });
}

// A block whose method m is native (and has no body).
HandBlock nativeMethodBlock() {
    HandBlock block = definitionsBlock("5");
    block.methods[kMethodM] = Raw{0, 0, 0}.u8(0x20);
    block.bodies.erase(block.bodies.begin() + kMethodM);
    return block;
}

TEST_F(AbcParserDefinitionsTest, VerifyOnlyModeAcceptsNativeMethodsWithoutEntry) {
    run([&](AvmCore& core) {
        const ExactBytes& bytes = exact(nativeMethodBlock().bytes());
        core.config().verifyOnly = true;
        PoolObject* pool = parseContentBlock(core, bytes);
        EXPECT_TRUE(pool->mayHoldNatives());
        EXPECT_TRUE(pool->getMethodInfo(kMethodM)->isNative());
        // ExecPolicy leaves native methods alone.
        EXPECT_EQ(pool->getMethodInfo(kMethodM)->state() & MethodInfo::kStateOsr, 0);
        core.config().verifyOnly = false;
        EXPECT_EQ(raisedVerifyErrorId(core, [&] { parseContentBlock(core, bytes); }), 1079);
    });
}

class StderrOutput : public TextOutput {
public:
    void writeCString(const char* text) override { std::fputs(text, stderr); }
    void writeBytes(const char* bytes, size_t length) override { std::fwrite(bytes, 1, length, stderr); }
};

TEST_F(AbcParserDefinitionsTest, VerifyOnlyModeEndsAtTheFirstVerifyError) {
    HandBlock block = definitionsBlock("5");
    block.bodies.push_back(body(kMethodM));
    const std::vector<uint8_t> duplicateBody = block.bytes();
    EXPECT_EXIT(run([&](AvmCore& core) {
                    StderrOutput output;
                    core.setConsoleStream(&output);
                    core.config().verifyOnly = true;
                    const ExactBytes& bytes = exact(duplicateBody);
                    parseContentBlock(core, bytes);
                }),
                ::testing::ExitedWithCode(1), "VERIFY FAILED: .*1121");
}

}  // namespace
}  // namespace Nerith::testing

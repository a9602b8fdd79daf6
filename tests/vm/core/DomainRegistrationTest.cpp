// What a block parsed into a domain registers: its public class and script
// definitions go to the domain, its private ones stay with the pool, and a
// block loaded into a child domain that defines the same names again sees
// the base domain's definitions instead of its own.
#include <cstdint>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/blocks/HandBlock.h"
#include "vm/abc/AbcParser.h"
#include "vm/core/Domain.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

constexpr uint32_t kRegTextC = 2, kRegTextX = 3, kRegTextV = 4;
constexpr uint32_t kRegPublicNs = 1, kRegPrivateNs = 2;
constexpr uint32_t kRegNameC = 1, kRegNameX = 2, kRegNameV = 3;
constexpr uint32_t kRegMethodCount = 4;  // C's two initialisers, the script's, function x

// public class C {}, with a private function x and a public variable v in
// the script that defines C.
HandBlock definitionsBlock() {
    HandBlock block;
    block.strings = {"", "C", "x", "v"};
    block.namespaces = {Raw().u8(kHandPackageNs).u30(1), Raw().u8(kHandPrivateNs).u30(0)};
    block.multinames = {Raw().u8(kHandQName).u30(kRegPublicNs).u30(kRegTextC),
                        Raw().u8(kHandQName).u30(kRegPrivateNs).u30(kRegTextX),
                        Raw().u8(kHandQName).u30(kRegPublicNs).u30(kRegTextV)};
    for (uint32_t m = 0; m < kRegMethodCount; m++)
        block.methods.push_back(Raw{0, 0, 0}.u8(0));
    // Sealed, no interfaces, initialiser 0, no traits.
    block.instances = {Raw{kRegNameC, 0}.u8(0x01).u30(0).u30(0).u30(0)};
    block.classes = {Raw{1, 0}};
    // Initialiser 2; class C in slot 0, method x, slot v.
    block.scripts = {Raw{2, 3}
                         .u30(kRegNameC)
                         .u8(4)
                         .u30(0)
                         .u30(0)
                         .u30(kRegNameX)
                         .u8(1)
                         .u30(0)
                         .u30(3)
                         .u30(kRegNameV)
                         .u8(0)
                         .u30(0)
                         .u30(0)
                         .u30(0)};
    for (uint32_t m = 0; m < kRegMethodCount; m++)
        block.bodies.push_back(Raw{m, 1, 1, 0, 1, 1}.u8(0x47).u30(0).u30(0));
    return block;
}

class DomainRegistrationTest : public ParserTest {
protected:
    static PoolObject* parseInto(AvmCore& core, const ExactBytes& bytes, Domain* domain) {
        NativeBindingInstaller installer(&core, nullptr, nullptr, 0, 0);
        AbcParseEnvironment env = testEnvironment(core);
        env.domain = domain;
        return AbcParser::decode(env, bytes.wrap(core), &installer);
    }
};

TEST_F(DomainRegistrationTest, ABlockDefinesItsPublicNamesInItsDomainAndKeepsPrivateOnes) {
    run([&](AvmCore& core) {
        const ExactBytes& bytes = exact(definitionsBlock().bytes());
        Domain* root = Domain::create(&core, nullptr);
        Domain* child = Domain::create(&core, root);
        PoolObject* base = parseInto(core, bytes, root);
        PoolObject* content = parseInto(core, bytes, child);
        String* nameC = core.internCString("C");
        String* nameX = core.internCString("x");
        String* nameV = core.internCString("v");
        Namespace* ns = base->namespaceAt(kRegPublicNs);
        MethodInfo* baseScript = base->scriptTraits(0)->initializer();
        MethodInfo* contentScript = content->scriptTraits(0)->initializer();
        Traits* baseC = base->classTraits(0)->instanceTraits();

        EXPECT_EQ(root->definedTypes()->get(nameC, ns), baseC);
        EXPECT_EQ(root->definedScripts()->get(nameC, ns), baseScript);
        EXPECT_EQ(root->definedScripts()->get(nameV, ns), baseScript);
        EXPECT_EQ(base->ownScripts()->get(nameX, base->namespaceAt(kRegPrivateNs)), baseScript);
        EXPECT_EQ(root->definedScripts()->get(nameX, base->namespaceAt(kRegPrivateNs)), nullptr);

        // The content block's C, its script's definitions and its type name
        // all resolve to the base domain's.
        EXPECT_EQ(content->typeFromNameIndex(kRegNameC, nullptr, false), baseC);
        EXPECT_NE(content->classTraits(0)->instanceTraits(), baseC);
        EXPECT_EQ(child->definedTypes()->count(), 0u);
        EXPECT_EQ(child->definedScripts()->count(), 0u);
        EXPECT_EQ(content->ownTypes()->count(), 0u);
        // Its private function is its own.
        EXPECT_EQ(content->ownScripts()->get(nameX, content->namespaceAt(kRegPrivateNs)), contentScript);
    });
}

}  // namespace
}  // namespace Nerith::testing

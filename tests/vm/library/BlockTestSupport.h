// Loading a test block of compiled bodies over the core library, as content
// is loaded: through its stub, into a domain of its own under the library's,
// with the compatibility flags of a content version; its main script runs.
#pragma once

#include <array>
#include <vector>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"

namespace Nerith::testing {

struct LoadedBlock {
    DomainEnv* domainEnv;
    ScriptInstance* global;
};

// Loads `descriptor`, one of `blocks`, and runs its main script; the error
// it raised, if any (BlockTestSupport.cpp).
Raised loadTestBlock(TestCore& core, Toplevel* toplevel, const AotAbcDescriptor& descriptor,
                     int32_t contentVersion, LoadedBlock& loaded);

// Loads `descriptor`, one of `blocks`, then body(loaded). Loading or a body
// that raises fails the test; the core forgets the blocks afterwards.
template <class Body>
void withLoadedBlock(TestCore& core, Toplevel* toplevel, const AotAbcDescriptorTable& blocks,
                     const AotAbcDescriptor& descriptor, int32_t contentVersion, Body&& body) {
    core.setCompiledBlocks(&blocks);
    LoadedBlock loaded{};
    const Raised error = loadTestBlock(core, toplevel, descriptor, contentVersion, loaded);
    EXPECT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
    if (error.name.empty()) {
        const Raised escaped = raised(core, [&] { body(loaded); });
        EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
    }
    core.setCompiledBlocks(nullptr);
}

// What a test sees of its loaded block.
struct LoadedTestBlock {
    TestCore* core;
    Toplevel* toplevel;
    PoolObject* pool;
    ScriptInstance* global;
    DomainEnv* domainEnv;
};

// A fixture over one test block: runWithBlock loads it at the content
// version the fixture names and runs body(block); the helpers reach the
// block's definitions late-bound by name, as script code reaches them.
class BlockTest : public CoreLibraryTest {
protected:
    using Loaded = LoadedTestBlock;

    BlockTest(const AotAbcDescriptorTable& blocks, const AotAbcDescriptor& descriptor, int32_t contentVersion)
        : m_blocks(blocks), m_descriptor(descriptor), m_contentVersion(contentVersion) {}

    template <class Body>
    void runWithBlock(Body&& body, const TXgc::CollectorSettings& settings = TXgc::CollectorSettings()) {
        runWithEnvironment(
            [&](TestCore& core, Toplevel* toplevel) {
                withLoadedBlock(
                    core, toplevel, m_blocks, m_descriptor, m_contentVersion, [&](const LoadedBlock& loaded) {
                        body(Loaded{&core, toplevel, m_descriptor.pool, loaded.global, loaded.domainEnv});
                    });
            },
            settings);
    }

    // The name record of one of the block's multinames.
    static const Multiname* blockName(const Loaded& block, uint32_t nameIndex);
    // receiver.name(args...), late-bound.
    static TaggedValue callMethod(const Loaded& block, TaggedValue receiver, uint32_t nameIndex,
                                  std::vector<TaggedValue> args = {});
    // A package function of the block.
    static TaggedValue callGlobal(const Loaded& block, uint32_t nameIndex,
                                  std::vector<TaggedValue> args = {});
    // A definition of the block (a package function, a class) as a value.
    static TaggedValue definition(const Loaded& block, uint32_t nameIndex);

private:
    const AotAbcDescriptorTable& m_blocks;
    const AotAbcDescriptor& m_descriptor;
    const int32_t m_contentVersion;
};

}  // namespace Nerith::testing

// Loading a test block of compiled bodies over the core library, as content
// is loaded: through its stub, into a domain of its own under the library's,
// with the compatibility flags of a content version; its main script runs.
#pragma once

#include <array>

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

}  // namespace Nerith::testing

// Loading a test block of compiled bodies over the core library, as content
// is loaded: through its stub, into a domain of its own under the library's,
// with the compatibility flags of a content version; its main script runs.
#pragma once

#include <array>

#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/names/ApiVersions.h"

namespace Nerith::testing {

struct LoadedBlock {
    DomainEnv* domainEnv;
    ScriptInstance* global;
};

// Loads `descriptor`, one of `blocks`, then body(loaded). Loading or a body
// that raises fails the test; the core forgets the blocks afterwards.
template <class Body>
void withLoadedBlock(TestCore& core, Toplevel* toplevel, const AotAbcDescriptorTable& blocks,
                     const AotAbcDescriptor& descriptor, int32_t contentVersion, Body&& body) {
    core.setCompiledBlocks(&blocks);
    DomainEnv* domainEnv = DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()),
                                             toplevel->builtinEnvironment()->poolEnv()->domainEnv());
    CodeContext* context = CodeContext::create(core.gc(), domainEnv, core.createCompatibilityFlags(contentVersion));
    std::array<uint8_t, kAotAbcStubSize> stub;
    ScriptInstance* global = nullptr;
    const Raised error = raised(core, [&] {
        ScriptEnvironment* main =
            core.loadAbcBlock(stubOf(core, descriptor, stub), toplevel, domainEnv, context, kApiVersionNewest);
        global = main->initGlobal();
    });
    EXPECT_EQ(error.name, "") << "loading the block raised " << error.id << " " << error.message;
    if (error.name.empty()) {
        const Raised escaped = raised(core, [&] { body(LoadedBlock{domainEnv, global}); });
        EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
    }
    core.setCompiledBlocks(nullptr);
}

}  // namespace Nerith::testing

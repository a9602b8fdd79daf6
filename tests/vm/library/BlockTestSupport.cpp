#include "tests/vm/library/BlockTestSupport.h"

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/core/CodeContext.h"
#include "vm/core/CompatibilityFlags.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/names/ApiVersions.h"

namespace Nerith::testing {

Raised loadTestBlock(TestCore& core, Toplevel* toplevel, const AotAbcDescriptor& descriptor,
                     int32_t contentVersion, LoadedBlock& loaded) {
    DomainEnv* domainEnv =
        DomainEnv::create(&core, Domain::create(&core, core.builtinDomain()), builtinDomainEnv(toplevel));
    CodeContext* context = CodeContext::create(core.gc(), domainEnv, core.createCompatibilityFlags(contentVersion));
    std::array<uint8_t, kAotAbcStubSize> stub;
    loaded = LoadedBlock{domainEnv, nullptr};
    return raised(core, [&] {
        ScriptEnvironment* main =
            core.loadAbcBlock(stubOf(core, descriptor, stub), toplevel, domainEnv, context, kApiVersionNewest);
        loaded.global = initGlobal(main);
    });
}

}  // namespace Nerith::testing

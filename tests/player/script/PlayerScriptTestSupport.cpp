#include "tests/player/script/PlayerScriptTestSupport.h"

#include <array>

#include <vector>
#include "tests/vm/blocks/AbcParserTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/names/ApiVersions.h"
#include "vm/names/Multiname.h"
#include "vm/values/TaggedValue.h"

namespace player_script_testing {

Nerith::TaggedValue ContentBlock::call(uint32_t name, std::initializer_list<Nerith::TaggedValue> args) const {
    std::vector<Nerith::TaggedValue> argv{global->toValue()};
    argv.insert(argv.end(), args.begin(), args.end());
    const Nerith::Multiname* multiname = &block->pool->buildNameTable()->at(name);
    return toplevel->callPropertyWithBinding(global->toValue(), multiname, uint32_t(argv.size() - 1),
                                             argv.data(), toplevel->dispatchTableOfValue(global->toValue()));
}

Raised loadContentBlock(PlayerAvmCore& core, PlayerToplevel* toplevel,
                        const Nerith::AotAbcDescriptorTable& blocks, const Nerith::AotAbcDescriptor& block,
                        ContentBlock& loaded) {
    core.setCompiledBlocks(&blocks);
    Nerith::DomainEnv* base = toplevel->playerDomainEnv();
    Nerith::DomainEnv* domainEnv =
        Nerith::DomainEnv::create(&core, Nerith::Domain::create(&core, base->domain()), base);
    Nerith::CodeContext* context =
        Nerith::CodeContext::create(core.gc(), domainEnv, core.createCompatibilityFlags(14));
    std::array<uint8_t, Nerith::kAotAbcStubSize> stub;
    loaded = ContentBlock{&block, toplevel, domainEnv, nullptr};
    return raised(core, [&] {
        Nerith::ScriptEnvironment* main =
            core.loadAbcBlock(Nerith::testing::stubOf(core, block, stub), toplevel, domainEnv, context,
                              Nerith::kApiVersionNewest);
        loaded.global = Nerith::testing::initGlobal(main);
    });
}

}  // namespace player_script_testing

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

const Multiname* BlockTest::blockName(const Loaded& block, uint32_t nameIndex) {
    return &block.pool->buildNameTable()->at(nameIndex);
}

TaggedValue BlockTest::callMethod(const Loaded& block, TaggedValue receiver, uint32_t nameIndex,
                                  std::vector<TaggedValue> args) {
    args.insert(args.begin(), receiver);
    return block.toplevel->callPropertyWithBinding(receiver, blockName(block, nameIndex),
                                                   uint32_t(args.size() - 1), args.data(),
                                                   block.toplevel->dispatchTableOfValue(receiver));
}

TaggedValue BlockTest::callGlobal(const Loaded& block, uint32_t nameIndex, std::vector<TaggedValue> args) {
    return callMethod(block, block.global->toValue(), nameIndex, std::move(args));
}

TaggedValue BlockTest::definition(const Loaded& block, uint32_t nameIndex) {
    const TaggedValue global = block.global->toValue();
    return block.toplevel->getProperty(global, blockName(block, nameIndex),
                                       block.toplevel->dispatchTableOfValue(global));
}

}  // namespace Nerith::testing

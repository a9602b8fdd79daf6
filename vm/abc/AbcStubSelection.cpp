#include "vm/abc/AbcStubSelection.h"

#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolBytes.h"

namespace Nerith {

AotAbcDescriptor* selectStubBlock(std::span<const uint8_t> payload, const AotAbcDescriptorTable* blocks) {
    const std::optional<AotAbcStub> stub = AotAbcStub::parse(payload);
    if (!stub || blocks == nullptr)
        return nullptr;
    // Descriptors are writable data (the parser fills their tables); the
    // table lists them through read-only pointers only so that the table
    // itself can be constant.
    return const_cast<AotAbcDescriptor*>(blocks->find(stub->identifier));
}

PoolObject* parseSelectedBlock(const AbcParseEnvironment& env, AotAbcDescriptor* block) {
    PoolBytes* bytes = PoolBytes::wrapStatic(env.core->gc(), block->abcBytes, block->abcLength);
    NativeBindingInstaller installer(env.core, nullptr, block, 0, 0);
    return env.core->parseAbcBlockNotifying(env, bytes, &installer);
}

}  // namespace Nerith

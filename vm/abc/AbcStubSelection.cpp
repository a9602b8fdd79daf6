#include "vm/abc/AbcStubSelection.h"

#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/abc/AotAbcStub.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/core/NotBuiltYet.h"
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
    PoolObject* pool = AbcParser::decode(env, bytes, &installer);
    // The debugger learns a block's methods from its debugging table.
    if (block->debugTable != nullptr && env.core->debuggerAttached())
        notBuiltYet("debugger records of a compiled-in block");
    return pool;
}

}  // namespace Nerith

#include "tests/vm/support/NativeInvocationTestSupport.h"

#include <algorithm>

#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {

NativeArgument hostThunk(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    MethodSignature* signature = env->method()->signature();
    const uint32_t words = 1 + std::max(argc, uint32_t(signature->paramCount()));
    lastHostCall() = HostCall{argc, std::vector<NativeArgument>(args, args + words)};
    return hostResult();
}

TaggedValue recordEntry(MethodEnv* env, uint32_t, TaggedValue*) {
    return integerValue(env->method()->methodId());
}

MethodEnv* ExecWorld::envOf(DispatchTable* table, uint32_t methodId) const {
    for (uint32_t slot = 0; slot < table->methodCount(); slot++) {
        if (table->methodEnv(slot) != nullptr &&
            table->methodEnv(slot)->method()->methodId() == int32_t(methodId))
            return table->methodEnv(slot);
    }
    return nullptr;
}

}  // namespace Nerith::testing

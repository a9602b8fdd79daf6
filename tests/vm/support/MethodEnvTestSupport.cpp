#include "tests/vm/support/MethodEnvTestSupport.h"

#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {

TaggedValue recordCall(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    const int32_t id = env->method()->methodId();
    recordedCalls().push_back({id, argv[0], argc});
    return integerValue(id);
}

}  // namespace Nerith::testing

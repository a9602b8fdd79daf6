#include "tests/vm/support/MethodEnvTestSupport.h"

#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"

namespace Nerith::testing {

TaggedValue recordCall(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    const int32_t id = env->method()->methodId();
    recordedCalls().push_back({id, argv[0], argc});
    return integerValue(id);
}

MethodEnv* newMethodEnv(AvmCore& core, MethodInfo* method, ScopeChain* chain) {
    return new (core.gc(), MethodEnv::kAllocFlags) MethodEnv(method, chain);
}

ScriptEnvironment* newScriptEnvironment(AvmCore& core, MethodInfo* script, ScopeChain* chain) {
    return new (core.gc(), MethodEnv::kAllocFlags) ScriptEnvironment(script, chain);
}

MethodEnv* newMethodEnvLike(AvmCore& core, MethodEnv* model) {
    return newMethodEnv(core, model->method(), model->scope());
}

MethodInfo* methodOf(MethodEnv* env) {
    return env->method();
}

ScopeChain* scopeOf(MethodEnv* env) {
    return env->scope();
}

size_t methodEnvSize() {
    return sizeof(MethodEnv);
}

MethodEnv* asMethodEnv(ScriptEnvironment* env) {
    return env;
}

ScriptInstance* globalOf(ScriptEnvironment* env) {
    return env->global();
}

ScriptInstance* initGlobal(ScriptEnvironment* env) {
    return env->initGlobal();
}

DomainEnv* builtinDomainEnv(Toplevel* toplevel) {
    return toplevel->builtinEnvironment()->poolEnv()->domainEnv();
}

}  // namespace Nerith::testing

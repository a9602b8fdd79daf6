// The compiled bodies of zarvo.utils.Proxy: the constructor and the default
// hooks, each of which raises the IllegalOperationError that says the
// subclass did not override it. The class initializer (which does nothing)
// is in ClassInitializerBodies.cpp.
#include "CoreLibraryConstants.h"
#include "CoreLibraryGlue.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/CompiledBodyForms.h"
#include "vm/library/CoreLibraryBodies.h"

namespace Nerith::CoreLibraryAbc::Compiled {

namespace {

// Error.throwError(IllegalOperationError, id)
[[noreturn]] void notOverridden(CompiledFrame& frame, int32_t id) {
    frame.toplevel()->throwIllegalOperationError(id);
}

}  // namespace

NERITH_SUPER_ONLY_CONSTRUCTOR(Proxy)

TaggedValue Proxy::zarvo_proxy_getProperty(ScriptInstance*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyGetProperty);
}

TaggedValue Proxy::zarvo_proxy_setProperty(ScriptInstance*, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxySetProperty);
}

TaggedValue Proxy::zarvo_proxy_callProperty(ScriptInstance*, TaggedValue, TaggedValue*, uint32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyCallProperty);
}

bool Proxy::zarvo_proxy_hasProperty(ScriptInstance*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyHasProperty);
}

bool Proxy::zarvo_proxy_deleteProperty(ScriptInstance*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyDeleteProperty);
}

TaggedValue Proxy::zarvo_proxy_getDescendants(ScriptInstance*, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyGetDescendants);
}

int32_t Proxy::zarvo_proxy_nextNameIndex(ScriptInstance*, int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyNextNameIndex);
}

Nerith::String* Proxy::zarvo_proxy_nextName(ScriptInstance*, int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyNextName);
}

TaggedValue Proxy::zarvo_proxy_nextValue(ScriptInstance*, int32_t, MethodEnv* env) {
    CompiledFrame frame(env);
    notOverridden(frame, kErrorProxyNextValue);
}

}  // namespace Nerith::CoreLibraryAbc::Compiled

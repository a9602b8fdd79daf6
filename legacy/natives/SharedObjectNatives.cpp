// SharedObject (class 2106): legacy script's shared objects. Every method
// goes to the engine's shared-object entry, the one the script class's
// instances use too, with the legacy this object and arguments as given.
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "storage/sharedobject/SharedObjectNative.h"

namespace SharedObjectNatives {

void dispatch(NativeCallInfo* call) {
    sharedObjectNative(call->player, int32_t(call->methodIndex), call->thisAtom, call->argc, call->argv,
                       &call->result);
}

}  // namespace SharedObjectNatives

// Filter clone (class 1112, index 1): a new object of the same class and
// kind carrying its own copy of the filter record.
#include "display/filters/DisplayFilter.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/FilterNativeSupport.h"
#include "legacy/natives/NativeConventions.h"
#include "legacy/natives/NativeDispatchers.h"
#include "player/CorePlayer.h"

namespace {

constexpr intptr_t kFilterCloneMethod = 1;

}  // namespace

void FilterCloneNative::dispatch(NativeCallInfo* call) {
    if (call->methodIndex != kFilterCloneMethod)
        return;
    DisplayFilter* filter = legacyFilterOf(call->thisAtom);
    if (filter == nullptr)
        return;
    ScriptObject* self = call->thisAtom.objectValue();
    call->result.setNewObject(call->player);
    ScriptObject* copy = call->result.objectValue();
    if (copy == nullptr)
        return;
    if (ScriptMember* proto = self->getProto())
        copy->setProto(proto->value.atom(), 0);
    attachLegacyFilter(copy, filter->clone());
}

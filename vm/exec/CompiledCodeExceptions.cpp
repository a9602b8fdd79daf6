// Compiled-code support: throwing, and choosing the handler of a compiled
// method's try region once a script exception has landed in it.
//
// A compiled method protects a region with a TryFrame and a C++ try block;
// its catch block calls aotFindCatchHandler, which either answers the
// handler to run (the frame armed again, since the handler's own code may
// throw into the same region's outer handlers) or throws the exception on
// to the next outer frame.
#include <cstddef>

#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/abc/PoolObject.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/exec/TryFrame.h"

namespace Nerith {

namespace {

// What the any-type cell holds is never read: only its address matters.
Traits* g_anyTypeCell = nullptr;

bool handlerTakes(const AotCatchHandler& handler, AvmCore* core, int32_t position, TaggedValue value) {
    if (position < handler.from || position >= handler.to)
        return false;
    if (handler.typeCell == aotAnyTypeCell())
        return true;
    // A cell not filled yet names a type that is not defined yet: nothing
    // thrown can be of it.
    Traits* type = *handler.typeCell;
    return type != nullptr && core->isOfType(value, type);
}

// The type of the handler's catch scope: one slot for its variable, or a
// plain Object when it names none.
Traits* catchScopeType(MethodEnv* env, const AotCatchHandler& handler) {
    AvmCore* core = env->core();
    if (handler.nameIndex == 0)
        return core->builtinTraits().objectType;
    Toplevel* toplevel = env->toplevel();
    PoolObject* pool = env->method()->pool();
    Multiname name;
    pool->multinameAt(handler.nameIndex, name, toplevel);
    const uint16_t headerSize = uint16_t(sizeof(ScriptInstance));
    if (handler.declaration != 0) {
        return Traits::newCatchTraits(toplevel, pool, uint32_t(handler.declaration), name.name(), name.ns(),
                                      headerSize);
    }
    // Without a declaration in the block the variable is untyped.
    return Traits::newCatchTraits(nullptr, pool, Traits::kNoPosition, name.name(), name.ns(), headerSize);
}

}  // namespace

void aotThrow(CallFrameRecord* rec, TaggedValue value) {
    aotCoreOfRecord(rec)->throwValue(value);
}

void aotThrowNullReference(MethodEnv* env) {
    env->toplevel()->throwTypeError(kErrorNullObjectReference);
}

void aotThrowNullOrUndefined(MethodEnv* env, TaggedValue value) {
    env->toplevel()->throwTypeError(value == kUndefinedValue ? kErrorUndefinedTermHasNoProperties
                                                             : kErrorNullObjectReference);
}

Traits** aotAnyTypeCell() {
    return &g_anyTypeCell;
}

uint32_t aotFindCatchHandler(MethodEnv* env, TryFrame* frame, int32_t position, uint32_t handlerCount,
                             AotCatchHandler* handlers, TaggedValue* thrown) {
    AvmCore* core = env->core();
    frame->beginCatch();
    Exception* exception = core->pendingException();
    // Some exceptions (a time-out that must end the script) pass every
    // script handler.
    if (!exception->hasFlag(Exception::kNotCatchable)) {
        const TaggedValue value = exception->value();
        for (uint32_t i = 0; i < handlerCount; i++) {
            AotCatchHandler& handler = handlers[i];
            if (!handlerTakes(handler, core, position, value))
                continue;
            // Before the frame is armed again: an error in making the type
            // belongs to the outer frames, not to this region's handlers.
            if (*handler.scopeTypeCell == nullptr)
                *handler.scopeTypeCell = catchScopeType(env, handler);
            frame->beginTry(core);
            *thrown = value;
            return i;
        }
    }
    core->throwException(exception);
}

}  // namespace Nerith

// Calls of legacy functions. No legacy byte code runs in this system, so the
// functions that can be called are the native ones: a function object whose
// side record carries a native dispatcher.
#include <cstdint>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "vm/core/NotBuiltYet.h"

namespace {

// The member `name` of the object or of the first prototype that has it.
ScriptObject* findMethod(ScriptObject* target, ScriptAtom name, bool caseSensitive) {
    ScriptObject* object = target;
    for (int walked = 0; object != nullptr && walked <= ScriptObject::kMaxPrototypeWalk; walked++) {
        if (ScriptMember* member = object->findMember(name, caseSensitive))
            return ScriptAtom(member->value).objectValue();
        ScriptMember* proto = object->getProto();
        object = proto != nullptr ? ScriptAtom(proto->value).objectValue() : nullptr;
    }
    return nullptr;
}

// Arguments of calls up to this many live in the caller's frame.
constexpr int32_t kFrameArguments = 32;

}  // namespace

int CorePlayer::callFunction(ScriptObject* target, ScriptThread* timeline, ScriptAtom name, int argc,
                             bool construct, ScriptObject* function, int flags, bool registerTimeline) {
    (void)flags;
    (void)registerTimeline;
    if (m_actionDepthExceeded)
        return 0;
    ActionScriptStack& stack = m_legacyStacks[0];
    const int32_t count = argc < 0 ? 0 : int32_t(argc < int(stack.top()) ? argc : int(stack.top()));
    ScriptObject* callee = function;
    if (callee == nullptr && target != nullptr && name.isString())
        callee = findMethod(target, name, isCaseSensitive());
    if (m_actionCallDepth >= m_maxActionCallDepth)
        m_actionDepthExceeded = true;
    NativeFunction dispatcher =
        callee != nullptr && callee->isFunction() ? callee->auxiliaryData()->nativeFunction() : nullptr;
    if (m_actionDepthExceeded || dispatcher == nullptr) {
        // Nothing runs: no callee, too deep, or a function without native
        // code (no byte code runs here).
        stack.popTo(stack.top() - uint32_t(count));
        stack.push(ScriptAtom::undefined());
        return 0;
    }
    if (construct)
        Nerith::notBuiltYet("constructing objects through legacy function calls");

    // Larger argument arrays live in the collector, which scans them.
    ScriptAtom frameArguments[kFrameArguments];
    ScriptAtom* arguments =
        count <= kFrameArguments
            ? frameArguments
            : static_cast<ScriptAtom*>(static_cast<TXgc::GCBase*>(m_gc)->alloc(
                  sizeof(ScriptAtom) * size_t(count), TXgc::gcFlagZero | TXgc::gcFlagHasPointers));
    for (int32_t i = 0; i < count; i++)
        arguments[i] = stack.pop();
    NativeCallInfo call{};
    call.player = this;
    call.timeline = timeline;
    call.argc = count;
    call.argv = arguments;
    call.construct = false;
    call.result = ScriptAtom::undefined();
    call.thisAtom = target != nullptr ? ScriptAtom::ofObject(target) : ScriptAtom::undefined();
    call.methodIndex = intptr_t(callee->auxiliaryData()->nativeData());
    call.callee = callee;
    m_actionCallDepth++;
    dispatcher(&call);
    m_actionCallDepth--;
    if (arguments != frameArguments)
        TXgc::GCBase::freeObject(arguments);
    stack.push(call.result);
    return 0;
}

void CorePlayer::processActionQueues(int flag) {
    // The flag only matters to the debugger's worker, which never starts.
    (void)flag;
    clearActionQueues();
}

// Calls of legacy functions. No legacy byte code runs in this system, so the
// functions that can be called are the native ones: a function object whose
// side record carries a native dispatcher. While the debugger holds the
// player halted, calls are recorded and made when it resumes.
#include <cstdint>

#include "content/ScriptThread.h"
#include "diagnostics/PlayerDebugger.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/GC.h"
#include "player/CorePlayer.h"
#include "player/debugger/DebuggerHaltThread.h"
#include "player/legacy/DeferredCall.h"
#include "settings/SettingsManager.h"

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
// Member flags of a constructed object's links to its constructor.
constexpr uint32_t kConstructorFlags = 257;
constexpr uint32_t kHiddenConstructorFlags = 129;

ScriptObjectHandle* handleOf(ScriptObject* object) {
    return object != nullptr ? object->getScriptObjectHandle() : nullptr;
}

}  // namespace

int CorePlayer::callFunction(ScriptObject* target, ScriptThread* timeline, ScriptAtom name, int argc,
                             bool construct, ScriptObject* function, int flags, bool registerTimeline) {
    (void)registerTimeline;
    if (m_actionDepthExceeded)
        return 0;
    ActionScriptStack& stack = m_legacyStacks[0];
    const int32_t count = argc < 0 ? 0 : int32_t(argc < int(stack.top()) ? argc : int(stack.top()));

    // A call that arrives while the debugger holds the player is made when
    // it resumes.
    if (m_settingsManager != nullptr && m_doActions != nullptr && m_doActions->isThreaded() &&
        !m_doActions->isOnHaltThread() && m_debuggerHalted && !m_performingDeferredCalls &&
        m_doActions->isRunning()) {
        if (m_deferredCalls.size() >= DeferredCall::kMaxDeferredCalls) {
            stack.popTo(stack.top() - uint32_t(count));
            stack.pushUndefined(1);
            return 0;
        }
        auto* call = new DeferredCall(m_gc, count);
        call->target = handleOf(target);
        call->function = handleOf(function);
        call->thisHandle = timeline != nullptr ? handleOf(timeline->legacyObject()) : nullptr;
        call->name.assign(name);
        call->construct = construct;
        call->flags = flags;
        for (int32_t i = 0; i < count; i++)
            call->argument(i).assign(stack.pop());
        addDeferredCall(call);
        stack.pushUndefined(1);
        return 0;
    }

    ScriptObject* callee = function;
    if (callee == nullptr && target != nullptr && name.isString())
        callee = findMethod(target, name, isCaseSensitive());
    if (m_actionCallDepth >= m_maxActionCallDepth) {
        if (m_debugger != nullptr)
            m_debugger->traceLoadFailure(nullptr);
        m_actionDepthExceeded = true;
    }
    NativeFunction dispatcher =
        callee != nullptr && callee->isFunction() ? callee->auxiliaryData()->nativeFunction() : nullptr;
    if (m_actionDepthExceeded || dispatcher == nullptr) {
        // Nothing runs: no callee, too deep, or a function without native
        // code (no byte code runs here).
        stack.popTo(stack.top() - uint32_t(count));
        stack.pushUndefined(1);
        return 0;
    }
    size_t argumentBytes = 0;
    if (__builtin_mul_overflow(size_t(count), sizeof(ScriptAtom), &argumentBytes)) {
        setContentError();
        return 0;
    }

    ScriptObject* made = nullptr;
    if (construct) {
        made = newScriptObject(0);
        if (ScriptMember* prototype = callee->findMemberByName("prototype"))
            made->setProto(prototype->value, 0);
        if (!isCaseSensitive())
            made->setMemberByName("constructor", ScriptAtom::ofObject(callee), kConstructorFlags);
        made->setMemberByName("__constructor__", ScriptAtom::ofObject(callee), kHiddenConstructorFlags);
    }

    // Larger argument arrays live in the collector, which scans them.
    ScriptAtom frameArguments[kFrameArguments];
    ScriptAtom* arguments =
        count <= kFrameArguments
            ? frameArguments
            : static_cast<ScriptAtom*>(static_cast<TXgc::GCBase*>(m_gc)->alloc(
                  argumentBytes, TXgc::gcFlagZero | TXgc::gcFlagHasPointers));
    for (int32_t i = 0; i < count; i++)
        arguments[i] = stack.pop();
    NativeCallInfo call{};
    call.player = this;
    call.timeline = timeline;
    call.argc = count;
    call.argv = arguments;
    call.construct = construct;
    call.result = ScriptAtom::undefined();
    call.thisAtom = made != nullptr    ? ScriptAtom::ofObject(made)
                    : target != nullptr ? ScriptAtom::ofObject(target)
                                        : ScriptAtom::undefined();
    call.methodIndex = intptr_t(callee->auxiliaryData()->nativeData());
    call.callee = callee;
    m_actionCallDepth++;
    dispatcher(&call);
    m_actionCallDepth--;
    if (arguments != frameArguments)
        TXgc::GCBase::freeObject(arguments);
    stack.push(made != nullptr ? ScriptAtom::ofObject(made) : call.result);
    return 0;
}

void CorePlayer::processActionQueues(int flag) {
    if (m_doActions == nullptr || !m_doActions->isRunning() || !m_doActions->isThreaded() ||
        m_doActions->isOnHaltThread() || m_debuggerHold || m_debugger == nullptr || !m_debugger->isConnected()) {
        // No debugger waits for the queues: they are emptied here.
        clearActionQueues();
        return;
    }
    if (!m_debuggerHalted)
        m_doActions->requestResume(flag);
}

void CorePlayer::addDeferredCall(DeferredCall* call) { m_deferredCalls.push_back(call); }

void CorePlayer::runDeferredCalls() {
    const bool enabled = m_doActions != nullptr && m_doActions->isRunning();
    m_performingDeferredCalls = true;
    // Calls made meanwhile may append records: walk by index.
    for (size_t index = 0; enabled && index < m_deferredCalls.size(); index++) {
        DeferredCall* call = m_deferredCalls[index];
        if (call->done)
            continue;
        call->done = true;
        ScriptObject* target = call->target != nullptr ? call->target->getScriptObject() : nullptr;
        ScriptObject* function = call->function != nullptr ? call->function->getScriptObject() : nullptr;
        ScriptObject* thisObject = call->thisHandle != nullptr ? call->thisHandle->getScriptObject() : nullptr;
        if ((call->target != nullptr && target == nullptr) || (call->function != nullptr && function == nullptr) ||
            (call->thisHandle != nullptr && thisObject == nullptr))
            continue;
        ActionScriptStack& stack = m_legacyStacks[0];
        for (int32_t i = call->argc() - 1; i >= 0; i--)
            stack.push(call->argument(i));
        const int queued = callFunction(target, thisObject != nullptr ? thisObject->getScriptThread() : nullptr,
                                        call->name, call->argc(), call->construct, function, call->flags, false);
        if (queued == 1)
            processActionQueues(1);
        stack.pop();
    }
    m_performingDeferredCalls = false;
    for (DeferredCall* call : m_deferredCalls)
        delete call;
    m_deferredCalls.clear();
}

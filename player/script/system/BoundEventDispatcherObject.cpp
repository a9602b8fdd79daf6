#include "player/script/system/BoundEventDispatcherObject.h"

#include <optional>

#include "content/ScriptPlayer.h"
#include "diagnostics/Telemetry.h"
#include "legacy/ActionScriptStack.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "memory/GCStackMemory.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerStrings.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/system/ScriptAtomConversions.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorUnableToInvokeBoundCallback = 2095;
// Argument vectors up to this size live on the native stack; larger ones on
// the collector's stack memory, so that a huge argument list cannot
// overflow the thread's stack.
constexpr size_t kMostNativeStackArguments = 4000;

// Room for `count` values: a local array when small, else the collector's
// stack memory (scanned like the stack).
class ArgumentVector {
public:
    ArgumentVector(TXgc::GC* gc, uint32_t count) {
        const size_t bytes = size_t(count) * sizeof(Nerith::TaggedValue);
        if (bytes <= sizeof(m_local)) {
            m_values = m_local;
        } else {
            m_scope.emplace(gc, bytes);
            m_values = m_scope->as<Nerith::TaggedValue>();
        }
    }
    Nerith::TaggedValue* values() const { return m_values; }

private:
    Nerith::TaggedValue m_local[kMostNativeStackArguments / sizeof(Nerith::TaggedValue)];
    std::optional<TXgc::GCAllocaScope> m_scope;
    Nerith::TaggedValue* m_values;
};

// The result left on the legacy stack above `top`, or undefined.
ScriptAtom popResult(ActionScriptStack& stack, uint32_t top) {
    const ScriptAtom result = stack.top() > top ? stack.pop() : ScriptAtom::undefined();
    stack.popTo(top);
    return result;
}

}  // namespace

BoundEventDispatcherObject::BoundEventDispatcherObject(Nerith::DispatchTable* vtable,
                                                       Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {
    PlayerCodeContext* context = PlayerCodeContext::from(core()->currentCodeContext());
    if (ScriptPlayer* content = context != nullptr ? context->content() : nullptr) {
        m_contentHandle = content->getScriptPlayerHandle();
        m_contentHandle->count++;
    }
}

// The handle is plain memory, not collected: releasing it here touches no
// object the sweep may have finalized. The peer's count is released by its
// field's destructor, the way of a dying holder.
BoundEventDispatcherObject::~BoundEventDispatcherObject() {
    ScriptPlayerHandle::release(m_contentHandle);
    m_contentHandle = nullptr;
}

bool BoundEventDispatcherObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_legacyPeer.value());
    return more;
}

ScriptPlayer* BoundEventDispatcherObject::content() const {
    return m_contentHandle != nullptr ? m_contentHandle->content : nullptr;
}

ScriptAtom BoundEventDispatcherObject::legacyArgument(Nerith::TaggedValue value) {
    ScriptAtom atom;
    if (convertsDeeply())
        atomToScriptAtomDeep(&atom, PlayerToplevel::of(this), value);
    else
        atomToScriptAtom(&atom, PlayerToplevel::of(this), value, nullptr);
    return atom;
}

void BoundEventDispatcherObject::pushArguments(const Nerith::TaggedValue* args, uint32_t argc) {
    ActionScriptStack& stack = playerCore()->player()->legacyStack(0);
    for (uint32_t i = argc; i > 0; i--)
        stack.push(legacyArgument(args[i - 1]));
}

void BoundEventDispatcherObject::createLegacyPeer(const char* constructorName, int32_t classNumber,
                                                  const Nerith::TaggedValue* args, uint32_t argc,
                                                  const char* receiverGlobal) {
    CorePlayer* player = playerCore()->player();
    m_legacyClassNumber = classNumber;
    CurrentSecurityContextScope context(player, PlayerToplevel::of(this)->getCurrentSecurityContext());
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    pushArguments(args, argc);
    ScriptObject* receiver = player->getGlobalObject(true);
    if (receiver != nullptr && receiverGlobal != nullptr) {
        if (ScriptMember* member = receiver->findMemberByName(receiverGlobal)) {
            if (ScriptObject* holder = member->value.atom().objectValue())
                receiver = holder;
        }
    }
    if (receiver != nullptr && player->callMethodByName(receiver, nullptr, constructorName, int(argc)) != 0)
        player->processActionQueues(0);
    const ScriptAtom result = popResult(stack, top);
    m_legacyPeer = result.objectValue();
}

Nerith::TaggedValue BoundEventDispatcherObject::invoke(uint32_t index, const Nerith::TaggedValue* args,
                                                       uint32_t argc) {
    ScriptObject* peer = m_legacyPeer;
    if (peer == nullptr)
        return Nerith::kUndefinedValue;
    CorePlayer* player = playerCore()->player();
    CurrentSecurityContextScope context(player, peer->securityContext());
    ScriptAtom function;
    player->makeNativeFunction(m_legacyClassNumber, int32_t(index), false, &function);
    ActionScriptStack& stack = player->legacyStack(0);
    const uint32_t top = stack.top();
    pushArguments(args, argc);
    // An unknown class number leaves no function: the call does nothing.
    ScriptObject* native = function.objectValue();
    if (native == nullptr) {
        stack.popTo(top);
        return Nerith::kUndefinedValue;
    }
    if (player->callFunction(peer, nullptr, ScriptAtom::undefined(), int(argc), false, native, 0, false) != 0)
        player->processActionQueues(0);
    const ScriptAtom result = popResult(stack, top);
    return scriptAtomToAtomDeep(PlayerToplevel::of(this), result);
}

Nerith::TaggedValue BoundEventDispatcherObject::invokeWithArgsArray(uint32_t index, Nerith::ArrayObject* args) {
    const uint32_t count = args->getLength();
    ArgumentVector vector(gc(), count);
    for (uint32_t i = 0; i < count; i++)
        vector.values()[i] = args->getIndexedProperty(i);
    return invoke(index, vector.values(), count);
}

void BoundEventDispatcherObject::setPeerMember(const char* name, Nerith::TaggedValue value) {
    ScriptObject* peer = m_legacyPeer;
    if (peer == nullptr)
        return;
    CorePlayer* player = playerCore()->player();
    CurrentSecurityContextScope context(player, PlayerToplevel::of(this)->getCurrentSecurityContext());
    peer->setMemberByName(name, legacyArgument(value), 0);
}

bool BoundEventDispatcherObject::bridgeCallback(const char* methodName, const ScriptAtom* args, uint32_t argc,
                                                Nerith::ScriptInstance* client, ScriptAtom* result) {
    if (result != nullptr)
        result->setUndefined();
    PlayerAvmCore* vm = playerCore();
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ScriptInstance* target = client != nullptr ? client : this;
    Nerith::String* name = vm->internStringUTF8(methodName);
    return Nerith::tryCatch(
        vm, Nerith::TryFrame::kReportUncaught,
        [&] {
            const Nerith::TaggedValue method = toplevel->getPublicProperty(target->toValue(), name);
            if (method == Nerith::kUndefinedValue)
                return false;
            ArgumentVector vector(gc(), argc + 1);
            Nerith::TaggedValue* values = vector.values();
            values[0] = target->toValue();
            for (uint32_t i = 0; i < argc; i++)
                values[i + 1] = scriptAtomToAtomDeep(toplevel, args[i]);
            Nerith::TaggedValue answer;
            {
                const TelemetrySpan span(vm->player()->telemetry(), ".as.avmbridgecallback");
                answer = toplevel->callValue(method, argc, values);
            }
            if (result != nullptr) {
                if (convertsDeeply())
                    atomToScriptAtomDeep(result, toplevel, answer);
                else
                    atomToScriptAtom(result, toplevel, answer, nullptr);
            }
            return true;
        },
        [&](Nerith::Exception* exception) {
            dispatchAsyncErrorEvent(this, vm->playerString(kPlayerStringAsyncError), false, false,
                                    kErrorUnableToInvokeBoundCallback, name, exception);
            return false;
        });
}

}  // namespace PlayerScript

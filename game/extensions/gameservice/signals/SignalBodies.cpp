// The compiled bodies of the signals: ListenerNode, SignalBase with its two
// lists, GCSignal0 and GCSignal1.
#include "GameServiceLibraryConstants.h"
#include "GameServiceLibraryGlue.h"
#include "game/support/ScriptBodySupport.h"
#include "vm/exec/CompiledBody.h"
#include "vm/objects/ScriptInstance.h"

namespace GameServiceExtension::GameServiceLibraryAbc::Compiled {

namespace {

namespace Abc = GameServiceExtension::GameServiceLibraryAbc;
using namespace scriptbodies;

namespace NodeSlots = Abc::ListenerNode::Instance;
constexpr auto kPrevious =
    Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::previous);
constexpr auto kNext = Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::next);
constexpr auto kListener =
    Nerith::slotField<ScriptInstance*>(NodeSlots::kAnchor, NodeSlots::Offset::listener);
constexpr auto kOnce = Nerith::slotField<bool>(NodeSlots::kAnchor, NodeSlots::Offset::once);

namespace SignalSlots = Abc::SignalBase::Instance;
constexpr auto kHead = Nerith::slotField<ScriptInstance*>(SignalSlots::kAnchor, SignalSlots::Offset::head);
constexpr auto kTail = Nerith::slotField<ScriptInstance*>(SignalSlots::kAnchor, SignalSlots::Offset::tail);
constexpr auto kNodes = Nerith::slotField<ScriptInstance*>(SignalSlots::kAnchor, SignalSlots::Offset::nodes);
constexpr auto kToAddHead =
    Nerith::slotField<ScriptInstance*>(SignalSlots::kAnchor, SignalSlots::Offset::toAddHead);
constexpr auto kToAddTail =
    Nerith::slotField<ScriptInstance*>(SignalSlots::kAnchor, SignalSlots::Offset::toAddTail);
constexpr auto kDispatching = Nerith::slotField<bool>(SignalSlots::kAnchor, SignalSlots::Offset::dispatching);

namespace Signal1Slots = Abc::GCSignal1::Instance;
constexpr auto kType = Nerith::slotField<ScriptInstance*>(Signal1Slots::kAnchor, Signal1Slots::Offset::type);

// nodes[listener] as ListenerNode (null when absent).
ScriptInstance* nodeOf(ScriptInstance* self, ScriptInstance* listener) {
    if (listener == nullptr)
        return nullptr;
    const TaggedValue node = kNodes.get(self)->getNamedProperty(listener->toValue());
    return Nerith::isObjectValue(node) ? Nerith::scriptObjectOf(node) : nullptr;
}

// new Dictionary(true)
ScriptInstance* newWeakDictionary(CompiledFrame& frame) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::Dictionary), true));
}

void appendNode(ScriptInstance* self, ScriptInstance* node, bool pending) {
    const auto& head = pending ? kToAddHead : kHead;
    const auto& tail = pending ? kToAddTail : kTail;
    if (head.get(self) == nullptr) {
        head.set(self, node);
        tail.set(self, node);
        return;
    }
    ScriptInstance* last = tail.get(self);
    kNext.set(last, node);
    kPrevious.set(node, last);
    tail.set(self, node);
}

// if (nodes[listener]) return; node = new ListenerNode(); ...; addNode(node);
void addListener(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* listener, bool once) {
    if (nodeOf(self, listener) != nullptr)
        return;
    ScriptInstance* node =
        Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::ListenerNode::kName)));
    kListener.set(node, listener);
    kOnce.set(node, once);
    kNodes.get(self)->setNamedProperty(frame.value(listener), node->toValue());
    frame.callProperty(SignalSlots::Name::addNode, self->toValue(), node);
}

void removeListener(ScriptInstance* self, ScriptInstance* listener) {
    ScriptInstance* node = nodeOf(self, listener);
    if (node == nullptr)
        return;
    if (node == kHead.get(self))
        kHead.set(self, kNext.get(node));
    if (node == kTail.get(self))
        kTail.set(self, kPrevious.get(node));
    if (node == kToAddHead.get(self))
        kToAddHead.set(self, kNext.get(node));
    if (node == kToAddTail.get(self))
        kToAddTail.set(self, kPrevious.get(node));
    if (ScriptInstance* previous = kPrevious.get(node))
        kNext.set(previous, kNext.get(node));
    if (ScriptInstance* next = kNext.get(node))
        kPrevious.set(next, kPrevious.get(node));
    kNodes.get(self)->deleteNamedProperty(listener->toValue());
}

// startDispatch(); for each node: listener(args...), once: remove; next
// read after the call; endDispatch().
template <class... Value>
void dispatchTo(CompiledFrame& frame, ScriptInstance* self, Value... value) {
    const TaggedValue signal = self->toValue();
    frame.callProperty(SignalSlots::Name::startDispatch, signal);
    for (ScriptInstance* node = kHead.get(self); node != nullptr; node = kNext.get(node)) {
        ScriptInstance* listener = kListener.get(node);
        frame.call(frame.value(listener), Nerith::kNullObjectValue, value...);
        if (kOnce.get(node))
            frame.callProperty(SignalSlots::Name::remove, signal, listener);
    }
    frame.callProperty(SignalSlots::Name::endDispatch, signal);
}

}  // namespace

// ---- ListenerNode ----

TaggedValue ListenerNode::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue ListenerNode::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue Script_ListenerNode::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::ListenerNode::kClassId,
                                                     Abc::Script_ListenerNode::Global::Name::ListenerNode,
                                                     {Abc::Referenced::Object}, env);
}

// ---- SignalBase ----

TaggedValue SignalBase::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kNodes.set(self, newWeakDictionary(frame));
    return kUndefinedValue;
}

TaggedValue SignalBase::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue SignalBase::startDispatch(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kDispatching.set(self, true);
    return kUndefinedValue;
}

TaggedValue SignalBase::endDispatch(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    kDispatching.set(self, false);
    if (ScriptInstance* pending = kToAddHead.get(self)) {
        if (ScriptInstance* last = kTail.get(self); kHead.get(self) != nullptr) {
            kNext.set(last, pending);
            kPrevious.set(pending, last);
        } else {
            kHead.set(self, pending);
        }
        kTail.set(self, kToAddTail.get(self));
    }
    kToAddHead.set(self, nullptr);
    kToAddTail.set(self, nullptr);
    return kUndefinedValue;
}

TaggedValue SignalBase::add(ScriptInstance* self, ScriptInstance* listener, MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, self, listener, false);
    return kUndefinedValue;
}

TaggedValue SignalBase::addOnce(ScriptInstance* self, ScriptInstance* listener, MethodEnv* env) {
    CompiledFrame frame(env);
    addListener(frame, self, listener, true);
    return kUndefinedValue;
}

TaggedValue SignalBase::addNode(ScriptInstance* self, ScriptInstance* node, MethodEnv* env) {
    CompiledFrame frame(env);
    appendNode(self, node, kDispatching.get(self));
    return kUndefinedValue;
}

TaggedValue SignalBase::remove(ScriptInstance* self, ScriptInstance* listener, MethodEnv* env) {
    CompiledFrame frame(env);
    removeListener(self, listener);
    return kUndefinedValue;
}

// The running node loses its next: a dispatch ends after the listener that
// called this.
TaggedValue SignalBase::removeAll(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    while (ScriptInstance* node = kHead.get(self)) {
        kHead.set(self, kNext.get(node));
        kPrevious.set(node, nullptr);
        kNext.set(node, nullptr);
    }
    kTail.set(self, nullptr);
    kToAddHead.set(self, nullptr);
    kToAddTail.set(self, nullptr);
    kNodes.set(self, newWeakDictionary(frame));
    return kUndefinedValue;
}

TaggedValue Script_SignalBase::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::SignalBase::kClassId,
                                                     Abc::Script_SignalBase::Global::Name::SignalBase,
                                                     {Abc::Referenced::Object}, env);
}

// ---- GCSignal0 and GCSignal1 ----

TaggedValue GCSignal0::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue GCSignal0::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCSignal0::dispatch(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    dispatchTo(frame, self);
    return kUndefinedValue;
}

TaggedValue Script_GCSignal0::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::GCSignal0::kClassId,
                                                     Abc::Script_GCSignal0::Global::Name::GCSignal0,
                                                     {Abc::Referenced::Object, Abc::SignalBase::kName}, env);
}

TaggedValue GCSignal1::constructor(ScriptInstance* self, ScriptInstance* type, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    kType.set(self, type);
    return kUndefinedValue;
}

TaggedValue GCSignal1::classInitializer(ScriptInstance*, MethodEnv* env) {
    return initializeNothing(env);
}

TaggedValue GCSignal1::dispatch(ScriptInstance* self, TaggedValue value, MethodEnv* env) {
    CompiledFrame frame(env);
    dispatchTo(frame, self, value);
    return kUndefinedValue;
}

TaggedValue Script_GCSignal1::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::GCSignal1::kClassId,
                                                     Abc::Script_GCSignal1::Global::Name::GCSignal1,
                                                     {Abc::Referenced::Object, Abc::SignalBase::kName}, env);
}

}  // namespace GameServiceExtension::GameServiceLibraryAbc::Compiled

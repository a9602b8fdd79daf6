#include "player/script/events/ListenerRecord.h"

#include "content/ScriptPlayer.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "net/SecurityContext.h"
#include "vm/objects/MethodClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace PlayerScript {

ListenerRecord* ListenerRecord::create(TXgc::GC* gc, Nerith::ScriptInstance* listener, bool weak,
                                       SecurityContext* context, ScriptPlayer* content) {
    auto* record = new (gc, kAllocFlags) ListenerRecord();
    TXgc::GCBase* base = TXgc::GCBase::of(record);
    Nerith::MethodClosure* closure = listener->asMethodClosure();
    record->m_isClosure = closure != nullptr;
    if (closure != nullptr) {
        if (weak)
            closure = closure->weaken();
        record->m_function.set(record, closure);
        record->m_identityHash = closure->hashCode();
    } else {
        if (weak)
            record->m_weakFunction.set(base, record, base->getWeakRef(listener));
        else
            record->m_function.set(record, listener);
        record->m_identityHash = reinterpret_cast<uintptr_t>(listener) >> 3;
    }
    record->m_securityContext.set(base, record, context);
    if (content != nullptr)
        record->m_content.set(base, record, base->getWeakRef(content));
    return record;
}

bool ListenerRecord::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_function.value());
    gc->markReachable(m_weakFunction.get());
    gc->markReachable(m_securityContext.get());
    gc->markReachable(m_content.get());
    gc->markReachable(m_indexNext.get());
    return false;
}

Nerith::MethodClosure* ListenerRecord::closure() const {
    return m_isClosure ? static_cast<Nerith::MethodClosure*>(m_function.value()) : nullptr;
}

Nerith::ScriptInstance* ListenerRecord::resolve() const {
    if (m_weakFunction)
        return m_weakFunction->getAs<Nerith::ScriptInstance>();
    if (Nerith::MethodClosure* bound = closure())
        return bound->isAlive() ? bound : nullptr;
    return m_function;
}

bool ListenerRecord::matches(Nerith::ScriptInstance* function) const {
    if (Nerith::MethodClosure* bound = closure()) {
        Nerith::MethodClosure* other = function->asMethodClosure();
        return other != nullptr && bound->equals(other);
    }
    if (m_weakFunction)
        return m_weakFunction->get() == function;
    return m_function.value() == function;
}

bool ListenerRecord::sameListener(const ListenerRecord* other) const {
    if (m_isClosure && other->m_isClosure)
        return closure()->equals(other->closure());
    Nerith::ScriptInstance* function = resolve();
    return function != nullptr && function == other->resolve();
}

bool ListenerRecord::isOfContent(const ScriptPlayer* content) const {
    return m_content && m_content->get() == content;
}

}  // namespace PlayerScript

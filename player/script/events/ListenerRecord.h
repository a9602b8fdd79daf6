// ListenerRecord: one registration of a listener function: the function (a
// plain function, a method closure, or for a weak registration the
// closure's weak form or a weak reference to the function), the security
// context of the code that added it and the content that code belongs to.
//
// A weak registration does not keep the function (or the closure's
// receiver) alive: once the collector has taken it, the record no longer
// resolves and the dispatch skips it until the list prunes it.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

class ScriptPlayer;
class SecurityContext;

namespace Nerith {
class MethodClosure;
class ScriptInstance;
}  // namespace Nerith

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

namespace PlayerScript {

class ListenerRecord final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // `listener` is a function object (a method closure or another one).
    static ListenerRecord* create(TXgc::GC* gc, Nerith::ScriptInstance* listener, bool weak,
                                  SecurityContext* context, ScriptPlayer* content);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The function to call; null once a weak referent has been collected.
    Nerith::ScriptInstance* resolve() const;
    // Whether `function` names this registration: the same function, or a
    // method closure of the same method and receiver.
    bool matches(Nerith::ScriptInstance* function) const;
    // The same registration as `other`, as the index compares them.
    bool sameListener(const ListenerRecord* other) const;
    // The hash of the listener's identity, fixed when the record is made.
    uintptr_t identityHash() const { return m_identityHash; }

    SecurityContext* securityContext() const { return m_securityContext; }
    // Whether the listener was added by code of `content`.
    bool isOfContent(const ScriptPlayer* content) const;

    // The next record of the same bucket of a list's index.
    ListenerRecord* indexNext() const { return m_indexNext; }
    void setIndexNext(ListenerRecord* next) { m_indexNext = next; }

private:
    ListenerRecord() = default;
    // The closure this record holds, or null.
    Nerith::MethodClosure* closure() const;

    // A plain function or a closure (in its weak form for a weak
    // registration); null for a weak plain function.
    TXgc::RCMember<Nerith::ScriptInstance> m_function;
    TXgc::GCMember<TXgc::GCWeakRef> m_weakFunction;
    TXgc::GCMember<SecurityContext> m_securityContext;
    // Held weakly: a record must not keep an unloaded content alive.
    TXgc::GCMember<TXgc::GCWeakRef> m_content;
    TXgc::GCMember<ListenerRecord> m_indexNext;
    uintptr_t m_identityHash = 0;
    bool m_isClosure = false;
};

}  // namespace PlayerScript

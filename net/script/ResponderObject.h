// ResponderClass and ResponderObject: the class object and instances of
// zarvo.net.Responder. An instance keeps the result and status functions
// its constructor got and the security context of the code that made it;
// callFunction is how the engine calls either one back.
#pragma once

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SecurityContext;

namespace PlayerScript {

class ResponderClass final : public Nerith::ClassClosure {
public:
    explicit ResponderClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ResponderObject final : public Nerith::ScriptInstance {
public:
    // The origin is the running content's context, none outside content.
    ResponderObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // Keeps both functions as given, null included.
    void ctor(Nerith::ScriptInstance* result, Nerith::ScriptInstance* status);

    // The functions a caller hands to callFunction for a result and for a
    // status; either may be null.
    Nerith::ScriptInstance* result() const { return m_result.value(); }
    Nerith::ScriptInstance* status() const { return m_status.value(); }
    SecurityContext* origin() const { return m_origin.get(); }

    // Calls `function` with a null receiver and `value` as its one argument:
    // true once it returned. A null function is not called (false); one that
    // throws is reported as an uncaught error of the origin's content and
    // gives false, so the throw never reaches the caller.
    bool callFunction(Nerith::ScriptInstance* function, Nerith::TaggedValue value);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_result;
    TXgc::RCMember<Nerith::ScriptInstance> m_status;
    TXgc::GCMember<SecurityContext> m_origin;
};

}  // namespace PlayerScript

// SecurityDomainClass and SecurityDomainObject: the class object and the
// instances of zarvo.system.SecurityDomain. An instance stands for one
// sandbox domain record, which keeps it (weakly) as its script object, so
// currentDomain answers the same object while it lives. Only currentDomain
// constructs: the record's constructing flag tells the creator so.
#pragma once

#include <cstddef>

#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SandboxDomain;

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class SecurityDomainClass final : public Nerith::ClassClosure {
public:
    explicit SecurityDomainClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // The object of the calling content's domain, made on first read; null
    // when no content's code runs.
    Nerith::ScriptInstance* get_currentDomain();

private:
    // ArgumentError 2012 unless the running content's domain is having its
    // object made.
    static Nerith::ScriptInstance* createInstance(Nerith::ClassClosure* cls);
};

class SecurityDomainObject final : public Nerith::ScriptInstance {
public:
    using ScriptInstance::ScriptInstance;

    SandboxDomain* domain() const { return m_domain; }
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    void ctor_impl() {}
    Nerith::String* get_domainID() { return nullptr; }

private:
    friend class SecurityDomainClass;

    TXgc::GCMember<SandboxDomain> m_domain;
};

}  // namespace PlayerScript

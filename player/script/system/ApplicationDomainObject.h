// ApplicationDomainClass and ApplicationDomainObject: the class object and
// instances of zarvo.system.ApplicationDomain. An object stands for a VM
// domain environment, the toplevel that owns it and the security context
// of the content that fills it (none until a Loader binds content to it);
// the identity of domains is the identity of their environments.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SandboxDomain;
class SecurityContext;

namespace Nerith {
class DomainEnv;
}

namespace PlayerScript {

class PlayerToplevel;

class ApplicationDomainClass final : public Nerith::ClassClosure {
public:
    explicit ApplicationDomainClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // SecurityError 2000 when no code runs.
    Nerith::ScriptInstance* get_currentDomain();
    uint32_t get_MIN_DOMAIN_MEMORY_LENGTH();

    // A new object for the environment, owned by this class's toplevel,
    // with the context and its sandbox domain.
    class ApplicationDomainObject* wrapDomain(SecurityContext* context, Nerith::DomainEnv* env);
};

class ApplicationDomainObject final : public Nerith::ScriptInstance {
public:
    ApplicationDomainObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Natives ----
    // A new domain below the parent's, or below the player library's
    // domain of the caller's toplevel.
    void ctor(Nerith::ScriptInstance* parentDomain);
    Nerith::ScriptInstance* get_parentDomain();
    Nerith::TaggedValue getDefinition(Nerith::String* name);
    bool hasDefinition(Nerith::String* name);
    Nerith::ScriptInstance* getQualifiedDefinitionNames();
    Nerith::ScriptInstance* get_domainMemory();
    // Error 1504 below 1024 bytes (the old memory stays).
    void set_domainMemory(Nerith::ScriptInstance* memory);

    // ---- Engine side ----
    Nerith::DomainEnv* domainEnv() const { return m_domainEnv; }
    PlayerToplevel* toplevel() const { return m_toplevel; }
    SecurityContext* securityContext() const { return m_securityContext; }
    SandboxDomain* domainRecord() const { return m_domainRecord; }
    void setDomain(Nerith::DomainEnv* env, PlayerToplevel* toplevel, SecurityContext* context,
                   SandboxDomain* record);
    // Binds loaded content: its toplevel and security context.
    void bindContent(PlayerToplevel* toplevel, SecurityContext* context);
    // The same environment, toplevel and sandbox domain as the running
    // code's domain.
    bool isCurrentDomain();

private:
    // False (giving up) without toplevel or contexts; SecurityError 2047
    // naming `operation` when the caller may not reach the domain's
    // context (unless `quiet`, which answers false instead).
    bool checkAccess(const char* operation, bool quiet);

    TXgc::GCMember<Nerith::DomainEnv> m_domainEnv;
    TXgc::GCMember<PlayerToplevel> m_toplevel;
    TXgc::GCMember<SecurityContext> m_securityContext;
    TXgc::GCMember<SandboxDomain> m_domainRecord;
};

}  // namespace PlayerScript

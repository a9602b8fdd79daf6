#include "player/script/system/SecurityDomainObjects.h"

#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

// The domain record of the running content, or null when none runs.
SandboxDomain* runningDomain(Nerith::ClassClosure* cls) {
    PlayerCodeContext* context = PlayerToplevel::of(cls)->currentPlayerContext();
    SecurityContext* security = context != nullptr ? context->securityContext() : nullptr;
    return security != nullptr ? security->getSandboxDomain() : nullptr;
}

}  // namespace

SecurityDomainClass::SecurityDomainClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, createInstance) {}

Nerith::ClassClosure* SecurityDomainClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SecurityDomainClass>(classTable);
}

Nerith::ScriptInstance* SecurityDomainClass::createInstance(Nerith::ClassClosure* cls) {
    SandboxDomain* domain = runningDomain(cls);
    if (domain != nullptr && !domain->isConstructingScriptObject())
        return throwNotInstantiable(cls);
    auto* object = static_cast<SecurityDomainObject*>(Nerith::createNativeInstance<SecurityDomainObject>(cls));
    if (domain != nullptr) {
        domain->setConstructingScriptObject(false);
        domain->setScriptObject(object);
        object->m_domain = domain;
    }
    return object;
}

Nerith::ScriptInstance* SecurityDomainClass::get_currentDomain() {
    SandboxDomain* domain = runningDomain(this);
    if (domain == nullptr)
        return nullptr;
    if (Nerith::ScriptInstance* existing = domain->scriptObject())
        return existing;
    // Cleared however the construction ends.
    struct ConstructingScope {
        SandboxDomain* domain;
        explicit ConstructingScope(SandboxDomain* domain) : domain(domain) {
            domain->setConstructingScriptObject(true);
        }
        ~ConstructingScope() { domain->setConstructingScriptObject(false); }
    } constructing(domain);
    Nerith::TaggedValue argv[] = {toValue()};
    return Nerith::scriptObjectOf(construct(0, argv));
}

bool SecurityDomainObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0)
        gc->markReachable(m_domain.get());
    return ScriptInstance::traceExact(gc, cursor);
}

}  // namespace PlayerScript

#include "player/script/system/ApplicationDomainObject.h"

#include "PlayerLibraryConstants.h"
#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

PlayerToplevel* callerToplevel(Nerith::ScriptInstance* object) {
    return PlayerToplevel::of(object);
}

}  // namespace

// ---- The class ------------------------------------------------------------------

ApplicationDomainClass::ApplicationDomainClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ApplicationDomainObject>) {}

Nerith::ClassClosure* ApplicationDomainClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ApplicationDomainClass>(classTable);
}

ApplicationDomainObject* ApplicationDomainClass::wrapDomain(SecurityContext* context, Nerith::DomainEnv* env) {
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    Nerith::TaggedValue argv[] = {toValue()};
    auto* made =
        static_cast<ApplicationDomainObject*>(Nerith::scriptObjectOf(constructWithCreator(instanceCreator(), 0, argv)));
    made->setDomain(env, toplevel, context, context != nullptr ? context->getSandboxDomain() : nullptr);
    return made;
}

Nerith::ScriptInstance* ApplicationDomainClass::get_currentDomain() {
    auto* toplevel = static_cast<PlayerToplevel*>(this->toplevel());
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    return wrapDomain(caller, toplevel->getCurrentDomainEnv());
}

uint32_t ApplicationDomainClass::get_MIN_DOMAIN_MEMORY_LENGTH() {
    return Nerith::DomainEnv::kMinMemoryLength;
}

// ---- Instances ------------------------------------------------------------------

ApplicationDomainObject::ApplicationDomainObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : ScriptInstance(vtable, delegate) {}

bool ApplicationDomainObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_domainEnv.get());
        gc->markReachable(m_toplevel.get());
        gc->markReachable(m_securityContext.get());
        gc->markReachable(m_domainRecord.get());
    }
    return more;
}

void ApplicationDomainObject::setDomain(Nerith::DomainEnv* env, PlayerToplevel* toplevel, SecurityContext* context,
                                        SandboxDomain* record) {
    m_domainEnv = env;
    m_toplevel = toplevel;
    m_securityContext = context;
    m_domainRecord = record;
}

void ApplicationDomainObject::bindContent(PlayerToplevel* toplevel, SecurityContext* context) {
    m_toplevel = toplevel;
    m_securityContext = context;
}

void ApplicationDomainObject::ctor(Nerith::ScriptInstance* parentObject) {
    PlayerToplevel* caller = callerToplevel(this);
    auto* parent = static_cast<ApplicationDomainObject*>(parentObject);
    Nerith::DomainEnv* base = nullptr;
    SecurityContext* context = caller->getCurrentSecurityContext();
    if (parent != nullptr && parent->m_domainEnv != nullptr) {
        m_toplevel = parent->m_toplevel.get() != nullptr ? parent->m_toplevel.get() : caller;
        base = parent->m_domainEnv;
    } else {
        // Without a parent the domain sits on the system's definitions: the
        // core and player libraries that every toplevel of the player sees.
        m_toplevel = caller;
        base = caller->playerDomainEnv();
    }
    Nerith::AvmCore* core = this->core();
    Nerith::Domain* domain = Nerith::Domain::create(core, base->domain());
    m_domainEnv = Nerith::DomainEnv::create(core, domain, base);
    m_domainRecord = context->getSandboxDomain();
    m_securityContext = nullptr;
}

bool ApplicationDomainObject::isCurrentDomain() {
    PlayerToplevel* caller = callerToplevel(this);
    SecurityContext* context = caller->getCurrentSecurityContext();
    return m_domainEnv.get() == caller->getCurrentDomainEnv() && m_toplevel.get() == caller &&
           m_domainRecord.get() == context->getSandboxDomain();
}

Nerith::ScriptInstance* ApplicationDomainObject::get_parentDomain() {
    if (m_toplevel == nullptr || m_domainEnv == nullptr)
        return nullptr;
    PlayerToplevel* caller = callerToplevel(this);
    if (m_domainEnv.get() == caller->getCurrentDomainEnv())
        return nullptr;
    Nerith::DomainEnv* base = m_domainEnv->base();
    if (base == nullptr || base->base() == nullptr)
        return nullptr;
    auto* cls = static_cast<ApplicationDomainClass*>(caller->playerClass(PlayerLibraryAbc::ApplicationDomain::kClassId));
    ApplicationDomainObject* made = cls->wrapDomain(nullptr, base);
    made->setDomain(base, m_toplevel, m_securityContext, nullptr);
    return made;
}

bool ApplicationDomainObject::checkAccess(const char* operation, bool quiet) {
    PlayerToplevel* caller = callerToplevel(this);
    PlayerCodeContext* running = caller->currentPlayerContext();
    if (m_toplevel == nullptr || m_securityContext == nullptr || running == nullptr)
        return false;
    SecurityContext* context = caller->getCurrentSecurityContext();
    if (context == m_securityContext.get() || context->canAccess(m_securityContext, 1))
        return true;
    if (quiet)
        return false;
    caller->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorSandboxAccessDenied,
                                    {caller->errorArg(operation), caller->errorArg(context->getUrl()),
                                     caller->errorArg(m_securityContext->getUrl())});
}

Nerith::TaggedValue ApplicationDomainObject::getDefinition(Nerith::String* name) {
    PlayerToplevel* caller = callerToplevel(this);
    caller->checkNullParameter(name, "definitionName");
    if (!checkAccess("getDefinition", false))
        return Nerith::kNullObjectValue;
    return m_toplevel->getDefinitionByNameInDomain(m_domainEnv, name);
}

bool ApplicationDomainObject::hasDefinition(Nerith::String* name) {
    if (name == nullptr || !checkAccess("hasDefinition", true))
        return false;
    return m_toplevel->hasDefinitionByName(m_domainEnv, name);
}

Nerith::ScriptInstance* ApplicationDomainObject::getQualifiedDefinitionNames() {
    PlayerToplevel* caller = callerToplevel(this);
    Nerith::ClassClosure* stringClass = caller->builtinClass(Nerith::kBuiltinClassString);
    Nerith::ScriptInstance* names = Nerith::VectorClass::newVector(caller, stringClass, 0);
    if (!checkAccess("getQualifidDefinitionNames", false))
        return nullptr;
    if (m_domainEnv->domain() == m_toplevel->playerDomainEnv()->domain())
        return names;
    Nerith::MultinameScriptTable* scripts = m_domainEnv->domain()->definedScripts();
    Nerith::AvmCore* core = this->core();
    uint32_t count = 0;
    for (uint32_t index = scripts->nextIndex(0); index != 0; index = scripts->nextIndex(index)) {
        Nerith::String* name = scripts->nameAt(index);
        Nerith::Namespace* ns = scripts->namespaceAt(index);
        Nerith::String* uri = ns != nullptr ? ns->uri() : nullptr;
        Nerith::String* qualified = name;
        if (uri != nullptr && uri->length() != 0)
            qualified = core->concatStrings(core->concatStrings(uri, core->internCString("::")), name);
        names->setIndexedProperty(count++, qualified->toValue());
    }
    return names;
}

Nerith::ScriptInstance* ApplicationDomainObject::get_domainMemory() {
    if (!checkAccess("globalMemory", false))
        return nullptr;
    return m_domainEnv->memoryObject();
}

void ApplicationDomainObject::set_domainMemory(Nerith::ScriptInstance* memory) {
    if (!checkAccess("globalMemory", false))
        return;
    auto* array = static_cast<Nerith::ByteArrayObject*>(memory);
    if (!m_domainEnv->setDomainMemory(array))
        callerToplevel(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, Nerith::kErrorEndOfFile);
}

}  // namespace PlayerScript

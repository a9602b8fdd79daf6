#include "player/script/PlayerToplevel.h"

#include "memory/GCBase.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/CodeContext.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

PlayerToplevel* PlayerToplevel::create(PlayerAvmCore* core) {
    auto* toplevel = static_cast<PlayerToplevel*>(core->createGlobalEnvironment());
    toplevel->bindPlayerLibrary();
    return toplevel;
}

PlayerToplevel::PlayerToplevel(PlayerAvmCore* core) : Toplevel(core) {}

PlayerToplevel::~PlayerToplevel() = default;

bool PlayerToplevel::traceExact(TXgc::GCBase* gc, size_t cursor) {
    Toplevel::traceExact(gc, cursor);
    gc->markReachable(m_playerClasses.get());
    gc->markReachable(m_playerDomainEnv.get());
    return false;
}

PlayerAvmCore* PlayerToplevel::playerCore() const {
    return static_cast<PlayerAvmCore*>(core());
}

Nerith::ClassClosure* PlayerToplevel::playerClass(uint32_t id) {
    return m_playerClasses->getClass(id);
}

void PlayerToplevel::bindPlayerLibrary() {
    PlayerAvmCore* core = playerCore();
    Nerith::PoolObject* pool = core->playerLibraryPool();
    if (pool->scriptCount() == 0)
        throwVerifyError(Nerith::kErrorNoEntryPoint);
    Nerith::DomainEnv* builtinEnv = builtinEnvironment()->poolEnv()->domainEnv();
    Nerith::DomainEnv* domainEnv = Nerith::DomainEnv::create(core, core->playerLibraryDomain(), builtinEnv);
    domainEnv->setToplevel(this);
    Nerith::PoolEnv* poolEnv = Nerith::PoolEnv::create(
        pool, domainEnv,
        Nerith::CodeContext::create(core->gc(), domainEnv, core->builtinCompatibilityFlags()));
    Nerith::ScriptEnvironment* main = core->bindPoolScripts(this, poolEnv);
    m_playerDomainEnv = domainEnv;
    m_playerClasses = Nerith::BuiltinClassTable::create(main, pool->classCount());
}

}  // namespace PlayerScript

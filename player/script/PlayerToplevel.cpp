#include "player/script/PlayerToplevel.h"

#include "PlayerLibraryConstants.h"
#include "content/ScriptPlayer.h"
#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "platform/ios/system/PlatformClock.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/CodeContext.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

namespace {

constexpr uint32_t kContentsCapacity = 128;

}  // namespace

PlayerToplevel* PlayerToplevel::create(PlayerAvmCore* core) {
    auto* toplevel = static_cast<PlayerToplevel*>(core->createGlobalEnvironment());
    toplevel->bindPlayerLibrary();
    // The errors the core raises when the stack or the time runs out are
    // made now: raising them then leaves little room for making a class.
    toplevel->cachePlayerClass(PlayerLibraryAbc::StackOverflowError::kClassId);
    toplevel->cachePlayerClass(PlayerLibraryAbc::ScriptTimeoutError::kClassId);
    return toplevel;
}

PlayerToplevel::PlayerToplevel(PlayerAvmCore* core)
    : Toplevel(core),
      m_playerClassCache(core->gc(), core->playerLibraryPool()->classCount()),
      m_contents(core->gc(), kContentsCapacity),
      m_startTime(int64_t(getUtcMilliseconds())) {
    m_playerClassCache.setLength(core->playerLibraryPool()->classCount());
}

PlayerToplevel::~PlayerToplevel() = default;

bool PlayerToplevel::traceExact(TXgc::GCBase* gc, size_t cursor) {
    Toplevel::traceExact(gc, cursor);
    gc->markReachable(m_playerClasses.get());
    m_playerClassCache.traceExact(gc);
    gc->markReachable(m_playerDomainEnv.get());
    gc->markReachable(m_domain.get());
    gc->markReachable(m_rootContent.get());
    m_contents.traceExact(gc);
    return false;
}

PlayerAvmCore* PlayerToplevel::playerCore() const {
    return static_cast<PlayerAvmCore*>(core());
}

PlayerToplevel* PlayerToplevel::of(Nerith::ScriptInstance* object) {
    return static_cast<PlayerToplevel*>(object->toplevel());
}

PlayerToplevel* PlayerToplevel::of(Nerith::ClassClosure* cls) {
    return static_cast<PlayerToplevel*>(cls->toplevel());
}

void PlayerToplevel::bindPlayerLibrary() {
    PlayerAvmCore* core = playerCore();
    Nerith::PoolObject* pool = core->playerLibraryPool();
    if (pool->scriptCount() == 0)
        throwVerifyError(Nerith::kErrorNoEntryPoint);
    Nerith::DomainEnv* builtinEnv = builtinEnvironment()->poolEnv()->domainEnv();
    Nerith::DomainEnv* domainEnv = Nerith::DomainEnv::create(core, core->playerLibraryDomain(), builtinEnv);
    domainEnv->setToplevel(this);
    // The library runs on behalf of its callers, with the builtin code's
    // flags for what asks its own pool.
    Nerith::PoolEnv* poolEnv = Nerith::PoolEnv::create(
        pool, domainEnv,
        Nerith::CodeContext::create(core->gc(), domainEnv, core->builtinCompatibilityFlags()));
    Nerith::ScriptEnvironment* main = core->bindPoolScripts(this, poolEnv);
    m_playerDomainEnv = domainEnv;
    m_playerClasses = Nerith::BuiltinClassTable::create(main, pool->classCount());
}

// ---- The player class library -----------------------------------------------

Nerith::ClassClosure* PlayerToplevel::playerClass(uint32_t id) {
    return m_playerClasses->getClass(id);
}

Nerith::ClassClosure* PlayerToplevel::cachePlayerClass(uint32_t id) {
    Nerith::ClassClosure* cls = playerClass(id);
    m_playerClassCache.set(id, cls);
    return cls;
}

// ---- Domain and contents ------------------------------------------------------

Nerith::Domain* PlayerToplevel::getDomain() {
    if (m_domain == nullptr)
        m_domain = core()->builtinDomain();
    return m_domain;
}

ScriptPlayer* PlayerToplevel::getRootContent() const {
    return m_rootContent != nullptr ? m_rootContent->getAs<ScriptPlayer>() : nullptr;
}

void PlayerToplevel::setRootContent(ScriptPlayer* content) {
    m_rootContent = content != nullptr ? TXgc::GCBase::of(this)->getWeakRef(content) : nullptr;
}

bool PlayerToplevel::registerContent(ScriptPlayer* content) {
    m_contents.removeCollected();
    if (m_contents.indexOf(content) >= 0)
        return false;
    m_contents.add(content);
    return true;
}

bool PlayerToplevel::hasLiveContent() {
    m_contents.removeCollected();
    for (uint32_t i = 0; i < m_contents.length(); i++) {
        if (m_contents.get(i) != nullptr)
            return true;
    }
    return false;
}

}  // namespace PlayerScript

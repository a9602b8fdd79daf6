#include "player/script/PlayerAvmCore.h"

#include <atomic>
#include <cstdlib>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "display/AVM1MovieObject.h"
#include "memory/GC.h"
#include "net/SecurityContextTable.h"
#include "player/CorePlayer.h"
#include "player/debugger/PlayerScriptDebugger.h"
#include "player/script/ClipboardReferenceTables.h"
#include "player/script/PlayerConsoleOutput.h"
#include "player/script/PlayerSamplerLabels.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/ScriptTimeoutWatchdog.h"
#include "player/util/StringRep16.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/core/Domain.h"
#include "vm/exec/CallStackRecord.h"
#include "vm/library/CoreLibraryBinding.h"
#include "vm/names/ApiVersions.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/sampler/Sampler.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

// The packages of the player class library whose public names take API
// versions.
const char* const kPlayerLibraryPackages[] = {
    "zarvo.desktop", "zarvo.display", "zarvo.errors", "zarvo.events", "zarvo.system", nullptr,
};

// The current-core cell.
std::atomic<PlayerAvmCore*> g_currentCore{nullptr};

}  // namespace

PlayerAvmCore* PlayerAvmCore::create(CorePlayer* player, bool debuggingAllowed) {
    auto* core = new PlayerAvmCore(player, debuggingAllowed);
    player->setAvmCore(core);
    player->setScriptHooks(core);
    return core;
}

PlayerAvmCore* PlayerAvmCore::current() {
    return g_currentCore.load();
}

PlayerAvmCore::PlayerAvmCore(CorePlayer* player, bool debuggingAllowed)
    : AvmCore(player->gc()),
      m_player(player),
      m_debuggingAllowed(debuggingAllowed),
      m_playerStrings(player->gc(), kPlayerStringCount),
      m_constructionQueue(player->gc(), 0),
      m_frameScriptQueue(player->gc(), 0),
      m_pendingInitializerContexts(player->gc(), 0),
      m_pendingInitializerScripts(player->gc(), 0),
      m_allCompleteListeners(player->gc(), kAllCompleteListenerCapacity),
      m_console(std::make_unique<PlayerConsoleOutput>(player)),
      m_watchdog(std::make_unique<ScriptTimeoutWatchdog>(this)) {
    internPlayerStrings();
    setConsoleStream(m_console.get());
    initDebugger();
    initSampler();
    initStackLimits();
    initBuiltinPool(Nerith::kCoreLibraryBinding);
    initPlayerLibrary();
    m_clipboardReferenceTables = ClipboardReferenceTables::create(player->gc());
    m_watchdog->start();
    g_currentCore.store(this);
}

PlayerAvmCore::~PlayerAvmCore() {
    m_watchdog->stop();
    m_destroyed = true;
    for (AVM1MovieObject* movie = m_avm1MovieHead; movie != nullptr; movie = movie->nextMovie())
        movie->coreGone();
    m_avm1MovieHead = nullptr;
    m_player->securityContexts().clearScriptCaches();
    if (m_player->avmCore() == this)
        m_player->setAvmCore(nullptr);
    if (m_player->scriptHooks() == this)
        m_player->setScriptHooks(nullptr);
    PlayerAvmCore* self = this;
    g_currentCore.compare_exchange_strong(self, nullptr);
    setConsoleStream(nullptr);
}

void PlayerAvmCore::beforeSweep() {
    AvmCore::beforeSweep();
    for (AVM1MovieObject* movie = m_avm1MovieHead; movie != nullptr; movie = movie->nextMovie()) {
        if (TXgc::GC::isWhite(movie))
            movie->detachAVM1Movie();
    }
}

std::unique_ptr<Nerith::Debugger> PlayerAvmCore::createDebugger() {
    if (!m_debuggingAllowed)
        return nullptr;
    return std::make_unique<PlayerScriptDebugger>(this, m_traceSettings.fileLevel, m_player->debuggerHaltThread());
}

const char* const kPlayerSamplerLabels[kPlayerSamplerLabelCount] = {
    "[swf]", "[update-screen]", "[render]", "[pre-render]", "[avm1]", "[abc-decode]", "[parse-query-string]",
    "[mouseEvent]", "[enter-frame]", "[fennic]", "[io]", "[focusEvent]", "[keyboardEvent]", "[textEvent]",
    "[openEvent]", "[progressEvent]", "[stageEvent]", "[fullScreenEvent]", "[fullScreenInteractiveAcceptedEvent]",
    "[enterFrameEvent]", "[activateEvent]", "[all-complete]", "[builtins]", "[playerlibrary.abc]",
    "[execute-queued]", "[connectEvent]",
};

std::unique_ptr<Nerith::Sampler> PlayerAvmCore::createSampler() {
    if (std::getenv(kSamplingVariable) == nullptr)
        return nullptr;
    auto sampler = std::make_unique<Nerith::Sampler>(this);
    for (const char* label : kPlayerSamplerLabels)
        sampler->addName(label);
    return sampler;
}

Nerith::PseudoName playerSamplerLabel(Nerith::AvmCore* core, const char* label) {
    Nerith::Sampler* current = core->sampler();
    return current != nullptr ? reinterpret_cast<Nerith::PseudoName>(current->pseudoMethodName(label)) : 0;
}

void PlayerAvmCore::internPlayerStrings() {
    for (uint32_t id = 0; id < kPlayerStringCount; id++)
        m_playerStrings.add(internCStringConstant(kPlayerStringTexts[id]));
}

void PlayerAvmCore::initPlayerLibrary() {
    m_playerLibraryDomain = Nerith::Domain::create(this, builtinDomain());
    Nerith::NativeBindingInstaller installer(this, kPlayerLibraryPackages, &Abc::aotAbcDescriptor,
                                             Abc::kMethodCount, Abc::kClassCount);
    installer.fillInClasses(Abc::nativeClassTable);
    installer.fillInMethods(Abc::nativeMethodTable);
    const Nerith::AbcParseEnvironment env =
        parseEnvironment(nullptr, m_playerLibraryDomain, Nerith::kApiVersionNewest);
    Nerith::CallStackRecord loading;
    loading.enter(this, playerSamplerLabel(this, "[playerlibrary.abc]"));
    m_playerLibraryPool = installer.parseAndInit(env, m_playerLibraryDomain);
}

Nerith::String* PlayerAvmCore::playerString(PlayerStringId id) const {
    return m_playerStrings.get(id);
}

Nerith::String* PlayerAvmCore::newStringFromStringRep16(StringRep16* record) {
    const char16_t* units = record->getUTF16();
    return newStringUTF16(units, int32_t(record->length()));
}

CorePlayer* PlayerAvmCore::getCorePlayerOfObject(Nerith::ScriptInstance* object) {
    return static_cast<PlayerAvmCore*>(object->core())->player();
}

CorePlayer* PlayerAvmCore::getCorePlayerOfClass(Nerith::ClassClosure* cls) {
    return static_cast<PlayerAvmCore*>(cls->core())->player();
}

Nerith::Toplevel* PlayerAvmCore::createToplevel(Nerith::PoolEnv*) {
    return new (gc(), Nerith::Toplevel::kAllocFlags) PlayerToplevel(this);
}

int32_t PlayerAvmCore::defaultApiVersion() {
    // The player holds the newest version: no application descriptor
    // lowers it yet.
    return Nerith::kApiVersionNewest;
}

}  // namespace PlayerScript

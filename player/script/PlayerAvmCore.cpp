#include "player/script/PlayerAvmCore.h"

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerToplevel.h"
#include "vm/abc/AbcParser.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/core/Domain.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/library/CoreLibraryBinding.h"
#include "vm/names/ApiVersions.h"

namespace PlayerScript {

namespace {

namespace Abc = PlayerLibraryAbc;

// The packages of the player class library whose public names take API
// versions.
const char* const kPlayerLibraryPackages[] = {
    "zarvo.desktop", "zarvo.display", "zarvo.errors", "zarvo.events", "zarvo.system", nullptr,
};

}  // namespace

PlayerAvmCore::PlayerAvmCore(CorePlayer* player, bool debuggingAllowed)
    : AvmCore(player->gc()), m_player(player), m_debuggingAllowed(debuggingAllowed) {
    initBuiltinPool(Nerith::kCoreLibraryBinding);
    initPlayerLibrary();
}

PlayerAvmCore::~PlayerAvmCore() = default;

void PlayerAvmCore::initPlayerLibrary() {
    m_playerLibraryDomain = Nerith::Domain::create(this, builtinDomain());
    Nerith::NativeBindingInstaller installer(this, kPlayerLibraryPackages, &Abc::aotAbcDescriptor,
                                             Abc::kMethodCount, Abc::kClassCount);
    installer.fillInClasses(Abc::nativeClassTable);
    installer.fillInMethods(Abc::nativeMethodTable);
    const Nerith::AbcParseEnvironment env =
        parseEnvironment(nullptr, m_playerLibraryDomain, Nerith::kApiVersionNewest);
    m_playerLibraryPool = installer.parseAndInit(env, m_playerLibraryDomain);
}

Nerith::Toplevel* PlayerAvmCore::createToplevel(Nerith::PoolEnv*) {
    return new (gc(), Nerith::Toplevel::kAllocFlags) PlayerToplevel(this);
}

int32_t PlayerAvmCore::defaultApiVersion() {
    return Nerith::kApiVersionNewest;
}

void PlayerAvmCore::interrupt(Nerith::MethodEnv*, Nerith::InterruptKind) {
    Nerith::notBuiltYet("the player's script time-out");
}

void PlayerAvmCore::stackOverflow(Nerith::MethodEnv*) {
    Nerith::notBuiltYet("the player's stack-overflow error");
}

}  // namespace PlayerScript

#include "player/script/events/EventContexts.h"

#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"

namespace PlayerScript::eventcontexts {

// The player knows one security context so far, the application's own:
// every piece of code runs for it, and it holds the root content.

SecurityContext* currentSecurityContext(PlayerAvmCore* core) {
    CorePlayer* player = core->player();
    return player->securityContexts().getApplicationContext(player->gc());
}

ScriptPlayer* currentContent(PlayerAvmCore* core) {
    return core->player()->rootPlayer();
}

SecurityContext* securityContextOf(PlayerAvmCore* core, Nerith::CodeContext* context) {
    return context != nullptr ? currentSecurityContext(core) : nullptr;
}

ScriptPlayer* contentOf(PlayerAvmCore* core, SecurityContext* context) {
    return context != nullptr ? core->player()->rootPlayer() : nullptr;
}

// The application's context has no URL of its own.
Nerith::String* urlOf(PlayerAvmCore* core, SecurityContext*) {
    return core->internCString("");
}

bool canAccess(SecurityContext* from, SecurityContext* to) {
    return from != nullptr && from == to;
}

}  // namespace PlayerScript::eventcontexts

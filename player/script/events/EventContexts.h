// What the event engine asks about the code that runs: its security
// context and content, the context a code context runs for, and whether
// one context may reach another. Listener records keep the context and
// content of the code that added them, dispatch filters by them, and
// reports name the content an error belongs to.
#pragma once

class ScriptPlayer;
class SecurityContext;

namespace Nerith {
class CodeContext;
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerAvmCore;

namespace eventcontexts {

// The security context of the running code.
SecurityContext* currentSecurityContext(PlayerAvmCore* core);
// The content whose code is running.
ScriptPlayer* currentContent(PlayerAvmCore* core);
// The security context code of `context` runs for; null without a context.
SecurityContext* securityContextOf(PlayerAvmCore* core, Nerith::CodeContext* context);
// The content of a security context, or null.
ScriptPlayer* contentOf(PlayerAvmCore* core, SecurityContext* context);
// Whether code of `from` may reach what belongs to `to`.
bool canAccess(SecurityContext* from, SecurityContext* to);
// The URL of a context, as security errors name it.
Nerith::String* urlOf(PlayerAvmCore* core, SecurityContext* context);
// Both ways.
inline bool canAccessBothWays(SecurityContext* a, SecurityContext* b) {
    return canAccess(a, b) && canAccess(b, a);
}

}  // namespace eventcontexts
}  // namespace PlayerScript

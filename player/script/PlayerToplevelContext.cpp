// The running code's context as the player's natives ask for it, the
// argument checks that raise the player's standard errors, and raising the
// player's messages through the core library's error classes.
#include "content/ScriptPlayer.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

// ---- The running code ------------------------------------------------------------

PlayerCodeContext* PlayerToplevel::currentPlayerContext() {
    return PlayerCodeContext::from(core()->currentCodeContext());
}

SecurityContext* PlayerToplevel::getCurrentSecurityContext() {
    PlayerCodeContext* context = currentPlayerContext();
    if (context == nullptr || context->securityContext() == nullptr)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorNoActiveSecurityContext);
    return context->securityContext();
}

ScriptPlayer* PlayerToplevel::getCurrentScriptPlayer() {
    PlayerCodeContext* context = currentPlayerContext();
    if (context == nullptr || context->content() == nullptr)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorNoActiveSecurityContext);
    return context->content();
}

Nerith::DomainEnv* PlayerToplevel::getCurrentDomainEnv() {
    PlayerCodeContext* context = currentPlayerContext();
    if (context == nullptr || context->domainEnv() == nullptr)
        throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorNoActiveSecurityContext);
    return context->domainEnv();
}

bool PlayerToplevel::isPrivilegedCode() {
    switch (getCurrentSecurityContext()->getSandboxType()) {
        case SecurityContext::kLocalTrusted:
        case SecurityContext::kApplication:
        case SecurityContext::kRuntime:
            return true;
        default:
            return false;
    }
}

// ---- Argument checks ------------------------------------------------------------

void PlayerToplevel::throwNullParameter(const char* name) {
    throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter, {errorArg(name)});
}

void PlayerToplevel::throwNotAcceptedValue(const char* name) {
    throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorParameterNotAcceptedValue,
                            {errorArg(name)});
}

int32_t PlayerToplevel::checkNonNegativeParameter(int32_t value, const char* name) {
    if (value < 0) [[unlikely]] {
        throwPlayerErrorOfClass(Nerith::kBuiltinClassRangeError, kErrorParameterNegative,
                                {errorArg(name), core()->intToString(value)});
    }
    return value;
}

int32_t PlayerToplevel::checkObjectNonNegativeParameter(Nerith::ScriptInstance* object, int32_t value,
                                                        const char* name) {
    return of(object)->checkNonNegativeParameter(value, name);
}

void PlayerToplevel::checkArgumentCount(int32_t got, int32_t expected) {
    if (got < expected) [[unlikely]] {
        throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorTooFewArguments,
                                {core()->intToString(got), core()->intToString(expected)});
    }
}

// ---- Errors ----------------------------------------------------------------------

void PlayerToplevel::throwPlayerErrorOfClass(uint32_t classId, int32_t id,
                                             std::initializer_list<Nerith::String*> args) {
    playerCore()->throwPlayerError(builtinClass(classId), id, args);
}

Nerith::String* PlayerToplevel::errorArg(const char* utf8) {
    return core()->errorArgFromCString(utf8);
}

}  // namespace PlayerScript

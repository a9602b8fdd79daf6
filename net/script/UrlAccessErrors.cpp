#include "net/script/UrlAccessErrors.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

// The scheme check's denials that its own answers do not name.
namespace denial {
constexpr int32_t kNotPermitted = 2;
constexpr int32_t kPolicyFileNotChecked = 3;
constexpr int32_t kNoPolicyGrants = 4;
constexpr int32_t kProtectedContent = 12;
}  // namespace denial

// The protocol a blocked port was asked over, by the target's prefix.
const char* protocolOfBlockedPort(const char* url) {
    for (const char* protocol : {"http", "https", "ftp"}) {
        const size_t length = strlen(protocol);
        if (strncasecmp(url, protocol, length) == 0 && url[length] == ':')
            return protocol;
    }
    return "<unknown>";
}

std::string portOfTarget(const char* url) {
    UrlResolution resolution;
    resolution.set(url);
    return std::to_string(resolution.port);
}

[[noreturn]] void raiseDenial(PlayerToplevel* toplevel, int32_t id, const char* a = nullptr,
                              const char* b = nullptr, const char* c = nullptr) {
    Nerith::String* args[3] = {};
    int count = 0;
    for (const char* text : {a, b, c}) {
        if (text != nullptr)
            args[count++] = toplevel->errorArg(text);
    }
    if (count == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, id);
    if (count == 1)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, id, {args[0]});
    if (count == 2)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, id, {args[0], args[1]});
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, id, {args[0], args[1], args[2]});
}

}  // namespace

void throwUrlAccessError(PlayerToplevel* toplevel, int32_t code, const char* operation, const char* callerUrl,
                         const char* targetUrl) {
    // Texts never stand absent from a message: none reads as "".
    operation = operation != nullptr ? operation : "";
    callerUrl = callerUrl != nullptr ? callerUrl : "";
    targetUrl = targetUrl != nullptr ? targetUrl : "";
    switch (code) {
        case denial::kNotPermitted:
            raiseDenial(toplevel, 2193, operation, callerUrl, targetUrl);
        case denial::kPolicyFileNotChecked:
            raiseDenial(toplevel, 2122, operation, callerUrl, targetUrl);
        case denial::kNoPolicyGrants:
            raiseDenial(toplevel, 2123, operation, callerUrl, targetUrl);
        case CorePlayer::kUrlCheckLocalFile:
            raiseDenial(toplevel, 2148, callerUrl, targetUrl);
        case CorePlayer::kUrlCheckSandbox:
            raiseDenial(toplevel, 2028, callerUrl, targetUrl);
        case CorePlayer::kUrlCheckBadScheme:
            raiseDenial(toplevel, 2147, targetUrl);
        case CorePlayer::kUrlCheckNoNetworking:
            raiseDenial(toplevel, 2146, callerUrl, operation,
                        toplevel->playerCore()->player()->getAllowNetworkingName());
        case CorePlayer::kUrlCheckBlockedPort:
            raiseDenial(toplevel, 2156, portOfTarget(targetUrl).c_str(), protocolOfBlockedPort(targetUrl),
                        callerUrl);
        case CorePlayer::kUrlCheckScriptUrl:
            raiseDenial(toplevel, 2169, operation, targetUrl, callerUrl);
        case CorePlayer::kUrlCheckUnprivilegedUpload:
            raiseDenial(toplevel, 2176);
        case denial::kProtectedContent:
            raiseDenial(toplevel, 3345);
        default:
            return;
    }
}

}  // namespace PlayerScript

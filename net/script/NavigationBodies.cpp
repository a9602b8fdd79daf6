// The compiled bodies of navigateToURL and sendToURL. Navigation hands the
// URL to the platform, which on this player only logs it; content of other
// sandboxes than the application's and the runtime's navigates nowhere,
// since this player has no user-initiated input events that would let it.
// A sent request's answer is dropped.
#include <strings.h>

#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "net/script/SendToURLLoader.h"
#include "net/script/URLRequestObject.h"
#include "net/url/HttpHeaders.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorDigestNotSupported = 2042;
constexpr int32_t kErrorCannotAccess = 2193;
constexpr int32_t kErrorLocalFileFromNetwork = 2148;
constexpr int32_t kErrorInternetFromLocalFile = 2028;
constexpr int32_t kErrorForbiddenProtocol = 2147;
constexpr int32_t kErrorAsfunction = 2157;

bool isPrivilegedSandbox(SecurityContext* caller) {
    const SecurityContext::SandboxType type = caller->getSandboxType();
    return type == SecurityContext::kApplication || type == SecurityContext::kRuntime;
}

// The request, checked as both functions take it: not null, no digest.
URLRequestObject* checkedRequest(PlayerToplevel* toplevel, ScriptInstance* request) {
    auto* checked = static_cast<URLRequestObject*>(toplevel->checkNullParameter(request, "request"));
    if (checked->hasDigest())
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorDigestNotSupported);
    return checked;
}

// What a sent request of `caller` may reach: application and runtime code
// every URL; local files the local-with-file and local-trusted sandboxes;
// the network every sandbox but local-with-file.
int32_t sendRefusal(SecurityContext* caller, const UrlResolution& url) {
    if (isPrivilegedSandbox(caller))
        return 0;
    const SecurityContext::SandboxType type = caller->getSandboxType();
    switch (url.kind) {
        case kUrlLocalFile:
        case kUrlApp:
        case kUrlAppStorage:
            return type == SecurityContext::kLocalWithFile || type == SecurityContext::kLocalTrusted
                       ? 0
                       : kErrorLocalFileFromNetwork;
        case kUrlHttp:
            return type == SecurityContext::kLocalWithFile ? kErrorInternetFromLocalFile : 0;
        default:
            return kErrorForbiddenProtocol;
    }
}

[[noreturn]] void throwRefusal(PlayerToplevel* toplevel, int32_t id, const char* operation,
                               SecurityContext* caller, const char* target) {
    switch (id) {
        case kErrorLocalFileFromNetwork:
        case kErrorInternetFromLocalFile:
            toplevel->throwPlayerErrorOfClass(
                Nerith::kBuiltinClassSecurityError, id,
                {toplevel->errorArg(caller->getUrl()), toplevel->errorArg(target)});
        case kErrorForbiddenProtocol:
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, id,
                                              {toplevel->errorArg(target)});
        default:
            toplevel->throwPlayerErrorOfClass(
                Nerith::kBuiltinClassSecurityError, kErrorCannotAccess,
                {toplevel->errorArg(operation), toplevel->errorArg(caller->getUrl()),
                 toplevel->errorArg(target)});
    }
}

std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

}  // namespace

TaggedValue Script_Navigation::navigateToURL(ScriptInstance* global, ScriptInstance* request,
                                             Nerith::String* window, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(global);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    auto* checked = static_cast<URLRequestObject*>(toplevel->checkNullParameter(request, "request"));
    std::string url = utf8Of(checked->getUrlWithData());
    checkedRequest(toplevel, request);
    UrlResolution resolved;
    if (checked->resolveUrl(resolved) && resolved.url.c_str() != nullptr)
        url = resolved.url.c_str();
    if (!isPrivilegedSandbox(caller))
        throwRefusal(toplevel, kErrorCannotAccess, "navigateToURL", caller, url.c_str());
    if (strncasecmp(url.c_str(), "asfunction:", 11) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorAsfunction,
                                          {toplevel->errorArg(url.c_str())});
    const std::string windowName = window != nullptr ? utf8Of(window) : "_blank";
    static_cast<PlayerAvmCore*>(frame.core())->player()->openURL(url.c_str(), windowName.c_str());
    return kUndefinedValue;
}

TaggedValue Script_Navigation::sendToURL(ScriptInstance* global, ScriptInstance* request, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(global);
    URLRequestObject* checked = checkedRequest(toplevel, request);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    UrlResolution url;
    const std::string text = utf8Of(checked->getUrlWithData());
    if (!checked->resolveUrl(url))
        throwRefusal(toplevel, kErrorCannotAccess, "sendToURL", caller, text.c_str());
    if (const int32_t refusal = sendRefusal(caller, url))
        throwRefusal(toplevel, refusal, "sendToURL", caller, url.url.c_str());
    CorePlayer* player = static_cast<PlayerAvmCore*>(frame.core())->player();
    auto* loader = new SendToURLLoader(player);
    Nerith::tryCatch(
        frame.core(), Nerith::TryFrame::kCatchAll,
        [&] { checked->configureLoader(loader, UrlStreamSecurity::kCheckedLoad, caller); },
        [&](Nerith::Exception* error) {
            loader->closeEndpoint();
            frame.core()->throwException(error);
        });
    std::string headers;
    if (!isPrivilegedSandbox(caller) && checked->buildHeaderText(headers) &&
        HttpHeaders(headers.c_str(), HttpHeaders::kRequestText).hasHeaders())
        loader->requireHeaderAccess(caller);
    player->queueUrlStreamStart(loader);
    return kUndefinedValue;
}

// The script defines no class: its functions are bound by their traits.
TaggedValue Script_Navigation::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled

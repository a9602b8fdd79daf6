// The compiled bodies of navigateToURL and sendToURL. A navigation is
// queued for the next frame step, which hands the URL to the platform (on
// this player it only logs it); outside a user event only application and
// runtime content may navigate. A sent request's answer is dropped.
#include <strings.h>

#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "net/SecurityContext.h"
#include "net/script/SendToURLLoader.h"
#include "net/script/UrlAccessErrors.h"
#include "net/script/URLRequestObject.h"
#include "net/url/HttpHeaders.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/url/URLRequest.h"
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
constexpr int32_t kErrorAsfunction = 2157;
constexpr int32_t kErrorScriptingUrl = 2051;
constexpr int32_t kErrorNavigateWindow = 2137;
constexpr int32_t kErrorNavigationFailed = 2026;
// The scheme check's denial for a URL the sandbox may not navigate to, or
// a send to a URL that resolves to nothing absolute.
constexpr int32_t kNavigationNotPermitted = 2;
constexpr int32_t kSendNotPermitted = 2;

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

// The caller's own window, in any letter case ("_SELF" is "_self").
bool namesOwnWindow(const std::string& window) {
    for (const char* name : {"", "_self", "_parent", "_top"}) {
        if (strcasecmp(window.c_str(), name) == 0)
            return true;
    }
    return false;
}

std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text utf8(text);
    return std::string(utf8.c_str(), size_t(utf8.length()));
}

}  // namespace

// The checks run in a fixed order, each before anything is queued: the
// networking mode, the request, the scheme check with the sandbox's
// navigable prefixes, "asfunction:", then whether the caller may script
// (for a scripting URL) or navigate (for its own window) the host page.
// The platform's window takes no headers, so none are checked or sent.
TaggedValue Script_Navigation::navigateToURL(ScriptInstance* global, ScriptInstance* request,
                                             Nerith::String* window, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(global);
    CorePlayer* player = static_cast<PlayerAvmCore*>(frame.core())->player();
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    auto* checked = static_cast<URLRequestObject*>(toplevel->checkNullParameter(request, "request"));
    if (player->getAllowNetworking() != 0)
        throwUrlAccessError(toplevel, CorePlayer::kUrlCheckNoNetworking, "navigateToURL", caller->getUrl(), "");
    const std::string url = utf8Of(checked->getUrlWithData());
    checkedRequest(toplevel, request);

    const bool userInitiated = player->userEventActive();
    int32_t verdict = player->checkUrlScheme(url.c_str(), caller, CorePlayer::kRequestNavigation, false);
    if (verdict == CorePlayer::kUrlCheckAllowed && !player->isNavigableScheme(url.c_str(), caller, userInitiated))
        verdict = kNavigationNotPermitted;
    if (verdict != CorePlayer::kUrlCheckAllowed)
        throwUrlAccessError(toplevel, verdict, "navigateToURL", caller->getUrl(), url.c_str());

    const std::string windowName = window != nullptr ? utf8Of(window) : "_blank";
    int32_t hostStatus = 0;
    SecurityContext* host = nullptr;
    player->getHostSecurityContext(&hostStatus, &host, false);
    const char* hostName = host != nullptr ? host->getUrl() : "<unknown>";
    if (strncasecmp(url.c_str(), "asfunction:", 11) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, kErrorAsfunction,
                                          {toplevel->errorArg(url.c_str())});
    if (CorePlayer::isScriptScheme(url.c_str())) {
        if (!player->checkScriptAccess(caller, false))
            toplevel->throwPlayerErrorOfClass(
                Nerith::kBuiltinClassSecurityError, kErrorScriptingUrl,
                {toplevel->errorArg(caller->getUrl()), toplevel->errorArg(hostName),
                 toplevel->errorArg(player->getAllowScriptAccessName()), toplevel->errorArg(url.c_str())});
    } else if (namesOwnWindow(windowName) && !player->checkScriptAccess(caller, true)) {
        toplevel->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassSecurityError, kErrorNavigateWindow,
            {toplevel->errorArg(caller->getUrl()), toplevel->errorArg(windowName.c_str()),
             toplevel->errorArg(hostName), toplevel->errorArg(player->getAllowScriptAccessName()),
             toplevel->errorArg(url.c_str())});
    }

    auto* queued = new ::URLRequest(player);
    queued->setUrl(url.c_str());
    queued->setTarget(windowName.c_str());
    std::vector<uint8_t> body;
    const bool hasBody = checked->getBody(body);
    if (hasBody)
        queued->setPostData(body.data(), int32_t(body.size()));
    queued->flags = hasBody ? ::URLRequest::kPost : ::URLRequest::kGet;
    queued->context = caller;
    queued->userInitiated = userInitiated;
    queued->privileged = player->isPrivilegedContext(caller);
    if (player->addURLRequest(queued) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kErrorNavigationFailed,
                                          {toplevel->errorArg(url.c_str())});
    return kUndefinedValue;
}

TaggedValue Script_Navigation::sendToURL(ScriptInstance* global, ScriptInstance* request, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(global);
    URLRequestObject* checked = checkedRequest(toplevel, request);
    SecurityContext* caller = toplevel->getCurrentSecurityContext();
    UrlResolution url;
    const std::string text = utf8Of(checked->getUrlWithData());
    CorePlayer* player = static_cast<PlayerAvmCore*>(frame.core())->player();
    if (!checked->resolveUrl(url))
        throwUrlAccessError(toplevel, kSendNotPermitted, "sendToURL", caller->getUrl(), text.c_str());
    const int32_t verdict = player->checkUrlScheme(url.url.c_str(), caller, CorePlayer::kRequestData, false);
    if (verdict != CorePlayer::kUrlCheckAllowed)
        throwUrlAccessError(toplevel, verdict, "sendToURL", caller->getUrl(), url.url.c_str());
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

// The dispatch of checked URL requests: loads into levels, clips and
// objects, and navigations of browser windows. The rules that depend on the
// target live here: script URLs and same-window targets need the host's
// leave, local-with-file content names windows through private names, and
// nothing is run, printed or opened from a URL (the platform only logs the
// navigations it is told of).
#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "diagnostics/PlayerDebugger.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/url/LevelNames.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/LoadTargets.h"
#include "player/url/URLRequest.h"

namespace {

constexpr const char* kPrivateWindowPrefix = "_zarvo";
// Console notices of refused navigations.
constexpr int32_t kNoticeSandbox = 2;
constexpr int32_t kNoticeUrlHalted = 6;
constexpr int32_t kNoticeWindowHalted = 53;

bool hasPrefixNoCase(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// A URL as local-with-file content navigates to it: no query or fragment,
// single slashes in the path, the scheme and host in lower case (a local
// file named two ways opens one window).
std::string cleanLocalNavigationUrl(const char* url) {
    std::string text(url, strcspn(url, "?#"));
    const size_t schemeEnd = text.find("://");
    const size_t pathStart = schemeEnd == std::string::npos ? 0 : text.find('/', schemeEnd + 3);
    const size_t split = pathStart == std::string::npos ? text.size() : pathStart;
    std::string cleaned;
    for (size_t i = 0; i < split; i++)
        cleaned.push_back(char(tolower(uint8_t(text[i]))));
    for (size_t i = split; i < text.size(); i++) {
        if (text[i] == '/' && !cleaned.empty() && cleaned.back() == '/' && i > split)
            continue;
        cleaned.push_back(text[i]);
    }
    return cleaned;
}

}  // namespace

bool CorePlayer::isPrintUrl(const char* url) {
    return url != nullptr && (hasPrefixNoCase(url, "Print:") || hasPrefixNoCase(url, "PrintAsBitmap:"));
}

ZarvoString CorePlayer::getPrivateWindowName(const char* name) {
    for (const auto& entry : m_privateWindowNames) {
        if (strcasecmp(entry.first.c_str(), name) == 0)
            return ZarvoString(entry.second.c_str());
    }
    const uint32_t value = uint32_t(m_globals->random.next());
    std::string privateName = kPrivateWindowPrefix;
    char digits[3];
    for (int byte = 0; byte < 4; byte++) {
        snprintf(digits, sizeof digits, "%02X", (value >> (8 * byte)) & 0xFF);
        privateName += digits;
    }
    m_privateWindowNames.insert(m_privateWindowNames.begin(), {name, privateName});
    return ZarvoString(privateName.c_str());
}

void CorePlayer::openURLDirect(const char* url, const char* window, const uint8_t* postData, int32_t postLength,
                               const char* headers) {
    auto request = std::make_unique<URLRequest>(this);
    request->setUrl(url);
    request->setTarget(window);
    request->setPostData(postData, postLength);
    request->setHeaders(headers);
    request->privileged = isPrivilegedContext(nullptr);
    request->context = m_securityContexts.getApplicationContext(gc());
    openURL(request->url, request->target != nullptr ? request->target : "");
}

void CorePlayer::deliverURLRequest(URLRequest* request, bool variablesLoad, SecurityContext* context) {
    auto* loadRef = new LoadRequestRef(this, context,
                                       variablesLoad ? LoadRequestRef::kVariables : LoadRequestRef::kContent);
    // A movie-clip loader's listener hears of the load through its loader.
    if (request->loadRef != nullptr)
        loadRef->setListener(request->loadRef->listener());
    dispatchURLRequest(request, request->flags, &loadRef, true);
    // A started loader took the reference; any other outcome leaves it here.
    delete loadRef;
}

URLStreamLoader* CorePlayer::dispatchURLRequest(URLRequest* request, uint32_t flags, LoadRequestRef** loadRef,
                                                bool immediate, LoaderOptions options) {
    SecurityContext* context = request->context;
    if (context == nullptr || request->url == nullptr)
        return nullptr;
    if (m_globals->admin.localFileReadDisable &&
        resolveURLForContext(request->url, context).kind == kUrlLocalFile)
        return nullptr;
    if (isPrintUrl(request->url))
        return nullptr;

    ScriptAtom target = ScriptAtom::undefined();
    const char* targetText = request->target != nullptr ? request->target : "";
    if (ScriptObject* object = request->targetObject()) {
        target.setObject(object);
    } else if (const int32_t level = levelNumberOfCString(targetText, this); level >= 0) {
        target.setInt(this, level);
    } else if ((flags & URLRequest::kClipTarget) != 0) {
        target = cStringToStringAtom(targetText, getContentVersion());
    }
    if (hasPrefixNoCase(request->url, "FSCommand:"))
        return nullptr;

    const bool debuggerListens = m_debugger != nullptr && m_debugger->isConnected();
    if (isScriptScheme(request->url)) {
        if (!checkScriptAccess(context, false) && debuggerListens) {
            sendDebuggerNotice(kNoticeSandbox);
            sendDebuggerNotice(kNoticeUrlHalted, getAllowScriptAccessName(), request->url);
        }
        // A script URL that may script the host still runs nothing here.
        return nullptr;
    }
    if (target.isUndefined() && isSelfTarget(targetText) && !checkScriptAccess(context, true)) {
        if (debuggerListens) {
            sendDebuggerNotice(kNoticeSandbox);
            sendDebuggerNotice(kNoticeWindowHalted, targetText, getAllowScriptAccessName(), request->url);
        }
        return nullptr;
    }
    const bool localWithFile = context->getSandboxType() == SecurityContext::kLocalWithFile;
    if (targetText[0] != 0 && target.isUndefined() && (flags & URLRequest::kPolicyFile) == 0 &&
        localWithFile && !isSelfTarget(targetText) && strcasecmp(targetText, "_blank") != 0)
        request->setTarget(getPrivateWindowName(targetText).c_str());

    if ((flags & URLRequest::kPolicyFile) != 0 || !target.isUndefined())
        return loadIntoTarget(request, target, flags, loadRef, immediate, options);

    const std::string navigationUrl = localWithFile ? cleanLocalNavigationUrl(request->url) : request->url;
    UrlResolution resolved = resolveURLWithOverride(navigationUrl.c_str(), context);
    if (!isNavigableScheme(navigationUrl.c_str(), context, request->userInitiated || m_userEventActive)) {
        notifyDebuggerSecurityError(navigationUrl.c_str(), context->getUrl(), 0);
        return nullptr;
    }
    if (resolved.url.c_str() == nullptr || resolved.url.length() == 0)
        return nullptr;
    UrlResolution mapped;
    if (mapUrl(resolved.url.c_str(), &mapped))
        resolved = mapped;
    if (m_allowNetworking != 0 && !context->isApplicationContext()) {
        notifyDebuggerSecurityError(resolved.url.c_str(), context->getUrl(), 0);
        return nullptr;
    }
    request->setUrl(resolved.url.c_str());
    openURL(request->url, request->target != nullptr ? request->target : "");
    return nullptr;
}

URLStreamLoader* CorePlayer::loadIntoTarget(URLRequest* request, ScriptAtom target, uint32_t flags,
                                            LoadRequestRef** loadRef, bool immediate, LoaderOptions options) {
    if (m_levelZeroLocked && flags <= URLRequest::kClipTarget && target.isNumber() &&
        std::trunc(atomToNumber(target, 0)) == 0)
        return nullptr;
    if (strlen(request->url) > kMaxLoadUrlBytes)
        return nullptr;
    SecurityContext* context = loadRef != nullptr && *loadRef != nullptr ? (*loadRef)->context() : nullptr;
    if (target.isString()) {
        ScriptThread* clip = clipOfLoadTarget(this, target, context);
        if (clip == nullptr) {
            request->releaseLoadRef();
            return nullptr;
        }
        // A movie replaces what the clip held; variables join it.
        if ((flags & URLRequest::kVariablesLoad) == 0)
            unloadClip(clip);
        // An empty URL only unloads, whatever the root movie's version:
        // resolved, it would name the requester's own movie and load that
        // into the clip.
        if (request->url[0] == 0) {
            request->releaseLoadRef();
            return nullptr;
        }
    }
    if (request->url[0] == 0 && target.isNumber() && (flags & URLRequest::kVariablesLoad) == 0) {
        const double level = atomToNumber(target, 0);
        if (level >= 0 && level <= double(kMaxLevelNumber))
            unloadLevel(int32_t(level));
        request->releaseLoadRef();
        return nullptr;
    }
    return loadFile(resolveURL(request->url, context), target, request, flags, loadRef, immediate, options);
}

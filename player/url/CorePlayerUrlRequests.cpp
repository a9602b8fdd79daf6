// The player's queue of URL requests: requests wait for the next frame step,
// a newer request for the same object (or, for later content, the same
// target) takes an older one's place, and each is checked before it runs.
#include <strings.h>

#include <cstring>
#include <memory>
#include <string>

#include "content/ScriptThread.h"
#include "diagnostics/Telemetry.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "net/SecurityContext.h"
#include "net/SecurityContextTable.h"
#include "net/UrlAccessCheck.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/url/UrlResolution.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/url/LevelNames.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/MultipartBody.h"
#include "player/url/URLRequest.h"
#include "player/url/URLRequestCheck.h"

namespace {

constexpr const char* kAsFunctionPrefix = "asfunction:";
// The legacy classes whose loads answer through "onData".
constexpr uint8_t kLegacyXmlKind = 10;
constexpr uint8_t kLegacyLoadVarsKind = 25;
// Content older than this hears nothing of a refused remote call.
constexpr int32_t kFirstVersionHearingProhibitedCalls = 7;
// "Security sandbox violation: %1 cannot load data from %2."
constexpr int32_t kErrorCannotLoadData = 2048;

bool isReplacingDataLoad(uint32_t flags) {
    return flags == URLRequest::kDataLoad || flags == URLRequest::kDataLoadAlternate ||
           flags == URLRequest::kPlaylistLoad;
}

// A name of a browser window ("_blank", "_self", "_top", a private window
// name...) rather than a level or a clip path.
bool isWindowName(const char* target, CorePlayer* player) {
    return target[0] == 0 || (target[0] == '_' && levelNumberOfCString(target, player) < 0);
}

// The clip a request's target text names; null for a window name.
ScriptThread* clipOfRequestTarget(CorePlayer* player, const char* target, SecurityContext* context) {
    return isWindowName(target, player) ? nullptr : player->findClipForTarget(nullptr, target, context);
}

}  // namespace

void CorePlayer::replaceQueuedRequest(URLRequest* previous, URLRequest* old, URLRequest* replacement) {
    replacement->next = old->next;
    if (previous != nullptr)
        previous->next = replacement;
    else
        m_urlRequestHead = replacement;
    if (m_urlRequestTail == old)
        m_urlRequestTail = replacement;
    delete old;
}

int32_t CorePlayer::addURLRequest(URLRequest* request) {
    if (request == nullptr)
        return 0;
    if (request->headers != nullptr && strlen(request->headers) >= URLRequest::kMaxHeaderBytes) {
        delete request;
        return 0;
    }
    if (m_globals->admin.localFileReadDisable && request->url != nullptr &&
        resolveURLForContext(request->url, request->context).kind == kUrlLocalFile) {
        delete request;
        return 0;
    }
    request->next = nullptr;
    ScriptObject* object = request->targetObject();
    if (object != nullptr && (getContentVersion() > 7 || isReplacingDataLoad(request->flags))) {
        URLRequest* previous = nullptr;
        for (URLRequest* queued = m_urlRequestHead; queued != nullptr; previous = queued, queued = queued->next) {
            if (queued->targetObject() == object) {
                replaceQueuedRequest(previous, queued, request);
                return 1;
            }
        }
    }
    // A target that names no clip the requester reaches is a window or a
    // level: a later request for it replaces the one waiting.
    const bool requesterHasRoot = request->context != nullptr && request->context->getScriptPlayer() != nullptr;
    if (request->target != nullptr && !requesterHasRoot &&
        clipOfRequestTarget(this, request->target, request->context) == nullptr &&
        (getContentVersion() > 8 || request->flags == URLRequest::kClipTarget)) {
        URLRequest* previous = nullptr;
        for (URLRequest* queued = m_urlRequestHead; queued != nullptr; previous = queued, queued = queued->next) {
            if (queued->target != nullptr && strcmp(queued->target, request->target) == 0) {
                replaceQueuedRequest(previous, queued, request);
                return 1;
            }
        }
    }
    if (m_urlRequestTail != nullptr)
        m_urlRequestTail->next = request;
    else
        m_urlRequestHead = request;
    m_urlRequestTail = request;
    return 1;
}

void CorePlayer::processURLRequests(bool discardAll) {
    TelemetrySpan span(&m_telemetry, ".network.dourlrequests");
    const bool discard = discardAll || m_quitRequested;
    // Requests queued while this pass runs wait for the next.
    URLRequest* request = m_urlRequestHead;
    m_urlRequestHead = nullptr;
    m_urlRequestTail = nullptr;
    while (request != nullptr) {
        m_currentUrlRequest = request;
        URLRequest* following = request->next;
        request->next = nullptr;
        if (discard || request->url == nullptr) {
            delete request;
        } else if (strncasecmp(request->url, kAsFunctionPrefix, strlen(kAsFunctionPrefix)) == 0) {
            runAsFunction(request);
            delete request;
        } else if (!processURLRequest(request)) {
            delete request;
        }
        request = following;
    }
    m_currentUrlRequest = nullptr;
}

void CorePlayer::runAsFunction(URLRequest* request) {
    if (!request->userInitiated)
        return;
    const std::string text(request->url + strlen(kAsFunctionPrefix));
    const size_t comma = text.find(',');
    const std::string name = text.substr(0, comma);
    int argc = 0;
    if (comma != std::string::npos) {
        m_legacyStacks[0].push(newStringAtom(text.c_str() + comma + 1));
        argc = 1;
    }
    ScriptObject* scope = request->scopeHandle != nullptr ? request->scopeHandle->getScriptObject() : nullptr;
    ScriptThread* timeline = scope != nullptr ? scope->getScriptThread() : nullptr;
    CurrentSecurityContextScope running(this, scope != nullptr ? scope->securityContext() : nullptr);
    const ScriptAtom nameAtom = cStringToStringAtom(name.c_str(), getContentVersion());
    if (request->privileged)
        m_privilegedCallDepth++;
    const int pending = callFunction(scope, timeline, nameAtom, argc, false, nullptr, 0, false);
    if (request->privileged && m_privilegedCallDepth > 0)
        m_privilegedCallDepth--;
    if (pending == 1)
        processActionQueues(0);
    m_legacyStacks[0].pop();
}

bool CorePlayer::processURLRequest(URLRequest* request) {
    SecurityContext* targetContext = nullptr;
    if (ScriptObject* object = request->targetObject()) {
        targetContext = object->securityContext();
    } else if (request->target != nullptr) {
        SecurityContext* chooser = request->overrideContext != nullptr ? request->overrideContext : request->context;
        if (ScriptThread* clip = clipOfRequestTarget(this, request->target, chooser)) {
            ScriptObject* clipObject = clip->legacyObject();
            targetContext = clipObject != nullptr ? clipObject->securityContext() : nullptr;
        }
    } else {
        return false;
    }
    UrlResolution resolved;
    if (getContentVersion() >= 6 && m_baseUrlOverride.c_str() != nullptr)
        resolved = resolveURL(request->url, request->context);
    else
        resolved.set(request->url);
    const char* checkedUrl = resolved.url.c_str() != nullptr ? resolved.url.c_str() : "";
    const bool load = request->targetObject() != nullptr || levelNumberOfCString(request->target, this) >= 0 ||
                      (request->flags & (URLRequest::kPolicyFile | URLRequest::kClipTarget)) != 0;
    const int32_t type = !load                                              ? kRequestNavigation
                         : (request->flags & URLRequest::kDataLoadMask) != 0 ? kRequestData
                                                                             : kRequestMovie;
    if (request->context == nullptr || checkUrlScheme(checkedUrl, request->context, type, false) != 1) {
        denyURLRequest(request);
        return false;
    }
    if (request->postData != nullptr && request->headers != nullptr && !request->privileged) {
        // The content type the loader sends: the header text's first line.
        const std::string contentType(request->headers, strcspn(request->headers, "\r\n"));
        if ((checkMultipartBody(contentType.c_str(), request->postData, request->postDataLength) & 1) != 0) {
            notifyDebuggerSecurityError(checkedUrl, request->context->getUrl(), 0);
            denyURLRequest(request);
            return false;
        }
    }
    if ((request->flags & URLRequest::kVariablesLoad) != 0 && targetContext != nullptr) {
        // The variables land in the target's context: it is the target
        // that must be allowed to read the URL. The check owns the request.
        auto* check = new URLRequestCheck(this, request, targetContext, checkedUrl, onVariablesLoadVerdict);
        check->domainMode = targetContext->usesExactDomain() ? 1 : 2;
        checkUrlStreamSecurity(check);
        return true;
    }
    deliverURLRequest(request, false, targetContext != nullptr ? targetContext : request->context);
    return false;
}

void CorePlayer::onVariablesLoadVerdict(UrlAccessCheck& check, int32_t verdict) {
    std::unique_ptr<URLRequest> request(URLRequestCheck::takeRequestOf(check));
    CorePlayer* player = check.player();
    SecurityContext* requester = check.requester();
    if (verdict == 1) {
        CurrentSecurityContextScope scope(player, requester);
        player->deliverURLRequest(request.get(), true, requester);
        return;
    }
    ScriptObject* object = request->targetObject();
    if (object == nullptr)
        return;
    if (object->kind() == kLegacyXmlKind || object->kind() == kLegacyLoadVarsKind)
        player->callOnDataWithUndefined(object);
    else if (object->kind() == kObjectKindRemotingPacket && request->context != nullptr &&
             request->context->swfVersion() >= kFirstVersionHearingProhibitedCalls) {
        // A script NetConnection hears of it as a security error; a legacy
        // one, which has no such object, through its status handler.
        NetConnectionCore* owner = player->findRemotingOwner(object);
        if (owner == nullptr)
            return;
        if (PlayerScript::EventDispatcherObject* dispatcher = owner->scriptDispatcher()) {
            PlayerScript::PlayerAvmCore* core = dispatcher->playerCore();
            PlayerScript::dispatchSecurityErrorEvent(dispatcher, kErrorCannotLoadData,
                                                     core->newStringUTF8(check.requesterTopUrl().c_str()),
                                                     core->newStringUTF8(check.targetUrl().c_str()));
            return;
        }
        owner->sendRemotingStatus(object, "error", "NetConnection.Call.Prohibited", "", "");
    }
}

void CorePlayer::callOnDataWithUndefined(ScriptObject* object) {
    m_legacyStacks[0].push(ScriptAtom::undefined());
    if (callFunction(object, nullptr, cStringToStringAtom("onData", getContentVersion()), 1, false, nullptr, 0,
                     false) == 1)
        processActionQueues(0);
    m_legacyStacks[0].pop();
}

void CorePlayer::denyURLRequest(URLRequest* request) {
    ScriptObject* object = request->targetObject();
    if (object != nullptr && (object->kind() == kLegacyXmlKind || object->kind() == kLegacyLoadVarsKind)) {
        callOnDataWithUndefined(object);
        return;
    }
    if (request->loadRef == nullptr)
        return;
    if (ScriptObject* listener = request->loadRef->listener()) {
        ScriptAtom arguments[3] = {ScriptAtom::undefined(), cStringToStringAtom("IllegalRequest", 7),
                                   ScriptAtom::integer(0)};
        ScriptThread* clip =
            request->target != nullptr ? findClipForTarget(nullptr, request->target, request->context) : nullptr;
        if (clip != nullptr)
            arguments[0].setMovieClip(clip);
        broadcastMessage(listener, cStringToStringAtom("onLoadError", getContentVersion()), arguments, 3);
    }
    request->releaseLoadRef();
}

int32_t CorePlayer::broadcastMessage(ScriptObject* object, ScriptAtom name, const ScriptAtom* arguments,
                                     int32_t count) {
    for (int32_t i = count - 1; i >= 0; i--)
        pushAccessibleValue(arguments[i]);
    m_legacyStacks[0].push(name);
    const int pending = callFunction(object, nullptr, cStringToStringAtom("broadcastMessage", getContentVersion()),
                                     count + 1, false, nullptr, 0, false);
    if (pending == 1)
        processActionQueues(0);
    const ScriptAtom result = m_legacyStacks[0].pop();
    return result.isBoolean() && result.booleanValue() ? 1 : 0;
}

void CorePlayer::pushAccessibleValue(ScriptAtom value) {
    if (value.isMovieClip() && value.getScriptThread() == nullptr)
        value.setNull();
    else if (value.isObject() && canAccess(value.objectValue(), 1) != 1)
        value.setNull();
    m_legacyStacks[0].push(value);
}

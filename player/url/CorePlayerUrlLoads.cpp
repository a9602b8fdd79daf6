// The loads the dispatch and the start-up ask for: a movie into a level or
// a clip, variables or data into a level, clip or object, and the root
// movie. Each becomes a URLStreamLoader whose requester is the context of
// the load's reference.
#include <memory>
#include <optional>
#include <string>

#include "content/ScriptPlayer.h"
#include "diagnostics/PlayerDebugger.h"
#include "diagnostics/Telemetry.h"
#include "display/DisplayList.h"
#include "legacy/ScriptObject.h"
#include "net/SecurityContext.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "net/url/provider/URLStreamLoaderMaker.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/url/LoadRequestRef.h"
#include "player/url/LoadTargets.h"
#include "player/url/URLRequest.h"
#include "player/view/View.h"

namespace {

// The first content version whose texts are UTF-8.
constexpr int32_t kFirstUnicodeVersion = 6;
// The layout reason of a new root movie.
constexpr int32_t kLayoutForNewMovie = 2;
// From this API version on, a remoting post of a script NetConnection waits
// for its server as long as the connection's httpIdleTimeout says.
constexpr int32_t kFirstHttpIdleTimeoutApiVersion = 11;

// The idle time-out of a remoting post to `target` (its packet): the
// script connection's own, else none (0: the platform's default).
double remotingIdleTimeoutMs(const CorePlayer& player, ScriptAtom target) {
    ScriptObject* packet = target.objectValue();
    if (player.minApiVersion() < kFirstHttpIdleTimeoutApiVersion || packet == nullptr ||
        packet->kind() != kObjectKindRemotingPacket)
        return 0;
    const NetConnectionCore* owner = player.findRemotingOwner(packet);
    const std::optional<double> timeout = owner != nullptr ? owner->httpIdleTimeoutMs() : std::nullopt;
    return timeout.value_or(0);
}

}  // namespace

bool CorePlayer::mapUrl(const char*, UrlResolution*) {
    // The script core of this platform maps no URLs.
    return false;
}

void CorePlayer::resetStageScriptObject() {
    if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_avmCore))
        core->resetStageObject();
}

URLStreamLoader* CorePlayer::loadFile(const UrlResolution& url, ScriptAtom target, URLRequest* request,
                                      uint32_t flags, LoadRequestRef** loadRef, bool immediate, LoaderOptions options) {
    TelemetrySpan span(&m_telemetry, ".network.loadfile", url.url.c_str() != nullptr ? url.url.c_str() : "");
    SecurityContext* context = loadRef != nullptr && *loadRef != nullptr ? (*loadRef)->context() : nullptr;
    const char* text = url.url.c_str() != nullptr ? url.url.c_str() : "";
    if (m_globals->admin.localFileReadDisable && resolveURLForContext(text, context).kind == kUrlLocalFile)
        return nullptr;
    if (target.isString() && clipOfLoadTarget(this, target, context) == nullptr)
        return nullptr;

    const int32_t swfVersion =
        context != nullptr && context->swfVersion() > 0 ? context->swfVersion() : getContentVersion();
    m_globals->asyncManager.reap(&m_messageQueue);
    URLStreamProvider::Request streamRequest;
    streamRequest.url = url;
    streamRequest.requesterVersion = swfVersion;
    streamRequest.synchronous = immediate;
    // The kind bits choose the content the loader fills.
    streamRequest.flags = flags;
    streamRequest.userAgent = URLStreamProvider::kDefaultUserAgent;
    if (request != nullptr) {
        if (request->postData != nullptr) {
            streamRequest.body.assign(request->postData, request->postData + request->postDataLength);
            streamRequest.binaryBody = true;
            streamRequest.method = "POST";
        }
        if (request->headers != nullptr)
            streamRequest.headerText = request->headers;
    }
    if ((flags & URLRequest::kRemoting) != 0)
        streamRequest.idleTimeoutMs = remotingIdleTimeoutMs(*this, target);
    URLStreamLoader* loader = request != nullptr && request->loaderMaker != nullptr
                                  ? request->loaderMaker->makeLoader(this)
                                  : new URLStreamLoader(this);
    // The level or clip is found or made once the load starts (level 0
    // holding a movie resets the player then).
    loader->setTargetValue(target);
    if (request != nullptr)
        loader->setContentUrl(request->contentUrl);
    loader->setOptions(options);
    loader->setRequest(streamRequest, std::make_unique<UrlStreamSecurity>(
                                          gc(), context, UrlStreamSecurity::kRequesterContent));
    // A movie-clip loader's reference goes with the load, for its listener;
    // otherwise the loader's requester holds the context from here on.
    if (loadRef != nullptr && *loadRef != nullptr && (*loadRef)->listener() != nullptr && request != nullptr) {
        auto listener = std::make_unique<ClipLoadListener>();
        listener->ref.reset(*loadRef);
        listener->target = request->target != nullptr ? request->target : "";
        *loadRef = nullptr;
        loader->setListener(std::move(listener));
    }
    if (loadRef != nullptr) {
        delete *loadRef;
        *loadRef = nullptr;
    }
    if (!loader->start()) {
        if (m_debugger != nullptr)
            m_debugger->traceLoadFailure(text);
        loader->closeEndpoint();
    }
    return loader;
}

void CorePlayer::loadMovie(const char* url, bool isFilePath, LoadRequestRef** loadRef, LoaderOptions options) {
    m_rootBoundsHint.fill(kNoRootBound);
    if (url == nullptr || url[0] == 0) {
        m_rootUrl = UrlResolution();
        return;
    }
    if (isFilePath)
        m_rootUrl.setFromPath(url, 0, options.kept != 0);
    else
        m_rootUrl.set(url);
    if (m_telemetry.isActive())
        m_telemetry.sendStringMetric(".network.loadmovie", url);
    // The platform's texts are UTF-8, which content of version 6 and later
    // reads; older content reads its URL in the system code page.
    const bool unicodeBefore = getContentVersion() >= kFirstUnicodeVersion;
    if (!unicodeBefore)
        m_rootUrl.convertToSystemEncoding(false);
    if (!m_closing && !isQuitting() && m_displayList != nullptr && m_displayList->view() != nullptr)
        m_displayList->view()->updateLayout(kLayoutForNewMovie);
    preloadSwfs();
    URLStreamLoader* loader = loadFile(m_rootUrl, ScriptAtom::integer(0), nullptr, 0, loadRef, true, options);
    // A movie read at once may have changed the content version.
    const bool unicodeNow = getContentVersion() >= kFirstUnicodeVersion;
    if (loader != nullptr && unicodeNow != unicodeBefore) {
        if (unicodeNow)
            m_rootUrl.convertToUTF8(true);
        else
            m_rootUrl.convertToSystemEncoding(true);
    }
}

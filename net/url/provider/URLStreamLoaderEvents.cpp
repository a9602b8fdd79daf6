// What a URL load tells legacy script: a movie-clip loader's listener hears
// the start, the progress and the end of its load; without a listener, a
// data-loading object hears the HTTP status of a network load.
#include "content/ScriptPlayer.h"
#include "content/ScriptThread.h"
#include "legacy/ScriptObject.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"

namespace {

// Older content hears no HTTP status.
constexpr int32_t kFirstVersionWithHttpStatus = 8;
// The legacy XML and LoadVars objects.
constexpr uint8_t kLegacyXmlKind = 10;
constexpr uint8_t kLegacyLoadVarsKind = 25;
constexpr int32_t kStatusNotFound = 404;

}  // namespace

ScriptAtom URLStreamLoader::listenerClip() {
    ScriptAtom clip = ScriptAtom::undefined();
    ScriptThread* timeline =
        m_player->findClipForTarget(nullptr, m_listener->target.c_str(), m_listener->ref->context());
    if (timeline != nullptr)
        clip.setMovieClip(timeline);
    return clip;
}

void URLStreamLoader::tellListener(const char* event, const ScriptAtom* arguments, int32_t count) {
    tellListener(m_listener->ref->listener(), event, arguments, count);
}

void URLStreamLoader::tellListener(ScriptObject* object, const char* event, const ScriptAtom* arguments,
                                   int32_t count) {
    if (object != nullptr)
        m_player->broadcastMessage(
            object, m_player->cStringToStringAtom(event, m_player->getContentVersion()), arguments, count);
}

void URLStreamLoader::tellLoadStart() {
    // The status is stored once the open is told: a response whose status
    // is not one of success starts no load.
    if (m_listener == nullptr || m_listener->started || !m_provider->isStatusOk())
        return;
    m_listener->started = true;
    const ScriptAtom clip = listenerClip();
    tellListener("onLoadStart", &clip, 1);
}

void URLStreamLoader::tellLoadProgress() {
    ScriptPlayer* target = getTarget();
    if (m_listener == nullptr || target == nullptr || target->isRefused())
        return;
    // A movie counts against the length its header declares; other content
    // (an image) against the length the response announced.
    const bool declared = target->declaredLength() > 0;
    const int64_t loaded = declared ? target->loadedLength() : target->totalReceived();
    const int64_t total = declared ? target->declaredLength() : target->expectedTotal();
    ScriptAtom arguments[3] = {listenerClip(), ScriptAtom::undefined(), ScriptAtom::undefined()};
    arguments[1].setDouble(m_player, double(loaded < 0 ? 0 : loaded));
    arguments[2].setDouble(m_player, double(total < 0 ? 0 : total));
    tellListener("onLoadProgress", arguments, 3);
}

void URLStreamLoader::tellLoadEnd(bool failed) {
    if (m_listener == nullptr)
        return;
    const int32_t status = m_provider->httpStatus();
    ScriptAtom arguments[3] = {listenerClip(), ScriptAtom::undefined(), ScriptAtom::undefined()};
    if (failed) {
        if (!m_listener->completed) {
            const char* text = m_listener->started ? "LoadNeverCompleted" : "URLNotFound";
            arguments[1] = m_player->cStringToStringAtom(text, m_player->getContentVersion());
            arguments[2].setInt(m_player, status);
            tellListener("onLoadError", arguments, 3);
        }
    } else {
        m_listener->completed = true;
        arguments[1].setInt(m_player, status);
        // The record moves to the player's list of clip loads, where it
        // waits for the movie's "onLoadInit".
        ScriptObject* listener = m_listener->ref->listener();
        if (ScriptPlayer* target = getTarget())
            m_player->enterClipLoad(target, std::move(m_listener));
        tellListener(listener, "onLoadComplete", arguments, 2);
    }
    m_listener.reset();
}

void URLStreamLoader::tellHttpStatus() {
    if (m_listener != nullptr || m_provider->request().requesterVersion < kFirstVersionWithHttpStatus ||
        (requestFlags() & kTargetVariables) == 0 || m_provider->url().kind == kUrlLocalFile)
        return;
    createTarget();
    ScriptObject* object = targetValue().objectValue();
    if (object == nullptr || (object->kind() != kLegacyXmlKind && object->kind() != kLegacyLoadVarsKind))
        return;
    ScriptAtom status;
    status.setInt(m_player, m_provider->httpStatus());
    m_player->legacyStack(0).push(status);
    m_player->callFunctionAndRun(object, nullptr,
                                 m_player->cStringToStringAtom("onHTTPStatus", m_player->getContentVersion()),
                                 1, false, nullptr, 0, false);
    m_player->legacyStack(0).pop();
}

bool URLStreamLoader::endsInError() const {
    ScriptPlayer* target = getTarget();
    return m_provider->httpStatus() == kStatusNotFound || (target != nullptr && target->isRefused());
}

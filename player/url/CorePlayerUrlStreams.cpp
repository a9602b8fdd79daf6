// The URL loads that script started, begun at the frame step after the
// call that asked for them, so that no load delivers inside that call.
#include <vector>

#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamLoader.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/util/ASyncManager.h"

void CorePlayer::queueUrlStreamStart(URLStreamLoader* loader) {
    queueUrlStreamStartForEndpoint(loader->provider());
}

void CorePlayer::queueUrlStreamStartForEndpoint(NetworkASync* endpoint) {
    if (m_closing) {
        endpoint->close();
        return;
    }
    m_queuedUrlStreams.push_back(endpoint->id());
}

void CorePlayer::startQueuedUrlStreams(bool dropAll) {
    if (m_queuedUrlStreams.empty())
        return;
    ASyncManager& manager = m_globals->asyncManager;
    manager.reap(&m_messageQueue);
    // A start may queue another load (an event listener's): it waits for the
    // next step.
    std::vector<int32_t> starting;
    starting.swap(m_queuedUrlStreams);
    for (int32_t id : starting) {
        // Only stream providers are queued, and a provider that is still
        // open still has its consumer.
        NetworkASync* endpoint = manager.findOpen(id);
        if (endpoint == nullptr || dropAll)
            continue;
        auto* provider = static_cast<URLStreamProvider*>(endpoint);
        if (m_telemetry.isActive()) {
            m_telemetry.sendMarker(".network.request.time");
            const char* url = provider->url().url.c_str();
            m_telemetry.sendStringMetric(".network.requesturl", url != nullptr ? url : "");
            m_telemetry.sendMetric(".network.request.id", id);
        }
        provider->consumer()->start();
    }
}

// Proxy auto-discovery for a streaming connection's connect: on the connector
// thread, before any transport is tried, a discovery the connection's
// object asked for runs (never for a loopback host); the proxy it finds
// carries the connection, and the connect command then says so ("zpad").
#include <algorithm>
#include <cctype>
#include <mutex>

#include "net/socket/ZpadDiscoverer.h"
#include "net/stream/connection/NetConnectionIO.h"
#include "platform/ios/system/PlatformClock.h"
#include "platform/ios/system/PlatformCriticalSection.h"

namespace {

struct DiscoveryAnswer {
    std::mutex lock;
    bool set = false;
    std::optional<ZpadResponse> answer;
    std::vector<ProxyDiscoveryOptions> asked;
};
DiscoveryAnswer& discoveryAnswer() {
    static DiscoveryAnswer answer;
    return answer;
}

bool isLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

}  // namespace

void NetConnectionIO::setDiscoveryAnswer(const ZpadResponse* answer) {
    DiscoveryAnswer& hook = discoveryAnswer();
    std::lock_guard<std::mutex> hold(hook.lock);
    hook.set = true;
    hook.answer.reset();
    if (answer != nullptr)
        hook.answer = *answer;
    hook.asked.clear();
}

void NetConnectionIO::clearDiscoveryAnswer() {
    DiscoveryAnswer& hook = discoveryAnswer();
    std::lock_guard<std::mutex> hold(hook.lock);
    hook.set = false;
    hook.answer.reset();
}

std::vector<ProxyDiscoveryOptions> NetConnectionIO::answeredDiscoveries() {
    DiscoveryAnswer& hook = discoveryAnswer();
    std::lock_guard<std::mutex> hold(hook.lock);
    return hook.asked;
}

std::optional<ZpadResponse> NetConnectionIO::discoveredProxy() {
    CriticalSectionHolder hold(&m_stateLock);
    return m_discoveredProxy;
}

void NetConnectionIO::wakeDiscoverer() {
    CriticalSectionHolder hold(&m_stateLock);
    if (m_discoverer != nullptr)
        m_discoverer->wake();
}

std::optional<ZpadResponse> NetConnectionIO::discoverProxy() {
    {
        DiscoveryAnswer& hook = discoveryAnswer();
        std::lock_guard<std::mutex> hold(hook.lock);
        if (hook.set) {
            hook.asked.push_back(m_discovery);
            return hook.answer;
        }
    }
    ZpadDiscoverer discoverer;
    {
        CriticalSectionHolder hold(&m_stateLock);
        if (m_closed)
            return std::nullopt;
        m_discoverer = &discoverer;
    }
    discoverer.discover(m_discovery.port, m_discovery.uri, m_discovery.zone, m_discovery.waitMs,
                        int32_t(getMillisecondsSinceStart()));
    std::optional<ZpadResponse> found;
    if (const ZpadResponse* chosen = discoverer.choose())
        found = *chosen;
    CriticalSectionHolder hold(&m_stateLock);
    m_discoverer = nullptr;
    return found;
}

NetConnectionIO::DiscoveryOutcome NetConnectionIO::connectThroughDiscovery(const std::string& host) {
    if (m_discovery.zone == ProxyDiscoveryOptions::kNoZone || isLoopbackHost(host) || isClosed())
        return kDiscoveryNone;
    const std::optional<ZpadResponse> found = discoverProxy();
    if (!found.has_value())
        return m_discovery.only ? kDiscoveryFailed : kDiscoveryNone;
    // The proxy speaks the connection's own protocol: no tunnel, no TLS.
    if (!connectTransport(found->proxyHost, found->proxyPort, m_kind, false, false))
        return kDiscoveryNone;
    CriticalSectionHolder hold(&m_stateLock);
    m_discoveredProxy = found;
    return kDiscoveryConnected;
}

#include "net/http/ProxyServer.h"

#include <strings.h>

#include "platform/ioskit/SystemProxySettings.h"

ProxyServer::ProxyServer() {
    refresh();
    // Without a change notification the settings are read only once.
    watchChanges();
}

void ProxyServer::refresh() {
    const ioskit::SystemProxySettings system = ioskit::copySystemProxySettings();
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (system.httpEnable.has_value())
        m_httpEnabled = *system.httpEnable == 1;
    if (system.httpProxy.has_value())
        m_httpHost = *system.httpProxy;
    if (system.httpPort.has_value())
        m_httpPort = *system.httpPort;
}

int32_t ProxyServer::watchChanges() {
    return kWatchUnavailable;
}

bool ProxyServer::getProxyForHost(const char* host, int32_t port, int32_t kind, std::string& proxyHost,
                                  int32_t& proxyPort) const {
    (void)port;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!(kind != kPlain ? m_httpsEnabled : m_httpEnabled))
        return false;
    for (const std::string& exception : m_exceptions) {
        if (host != nullptr && strcasecmp(exception.c_str(), host) == 0)
            return false;
    }
    const std::string& chosenHost = kind == kSecure ? m_httpsHost : m_httpHost;
    const int32_t chosenPort = kind != kPlain ? m_httpsPort : m_httpPort;
    if (chosenHost.empty() || chosenPort == 0)
        return false;
    proxyHost = chosenHost;
    proxyPort = chosenPort;
    return true;
}

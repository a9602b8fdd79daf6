// ProxyServer: the system's HTTP proxy as the player reads it once at
// start-up. The system offers no change notification here, so the settings
// are not watched; only the plain HTTP entries exist, so a secure-kind
// query never finds a proxy. Queries may come from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ProxyServer {
public:
    enum Kind : int32_t { kPlain = 0, kSecure = 1 };
    // What watchChanges answers when the system cannot tell of changes.
    static constexpr int32_t kWatchUnavailable = 1001;

    // Reads the settings (refresh) and asks for their changes.
    ProxyServer();
    virtual ~ProxyServer() = default;
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    // True, with the proxy's host and port, when a request of the kind to
    // host:port goes through a proxy.
    bool getProxyForHost(const char* host, int32_t port, int32_t kind, std::string& proxyHost,
                         int32_t& proxyPort) const;
    // Takes the system's current settings; entries that are missing keep
    // what was read before.
    void refresh();
    // 0 when changes will call refresh; kWatchUnavailable here.
    int32_t watchChanges();

private:
    mutable std::recursive_mutex m_lock;
    bool m_httpEnabled = false;
    std::string m_httpHost;
    int32_t m_httpPort = 0;
    // The system's secure-proxy entries and exceptions are never filled on
    // this platform; they stay empty.
    bool m_httpsEnabled = false;
    std::string m_httpsHost;
    int32_t m_httpsPort = 0;
    std::vector<std::string> m_exceptions;
};

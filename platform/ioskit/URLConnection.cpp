#include "platform/ioskit/URLConnection.h"

#include <strings.h>

#include <cstdlib>

#include "platform/ioskit/MainThreadQueue.h"

namespace ioskit {

bool hostAndPortOf(const std::string& url, std::string& host, int32_t& port, bool& secure) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos)
        return false;
    const std::string scheme = url.substr(0, colon);
    if (strcasecmp(scheme.c_str(), "https") == 0)
        secure = true;
    else if (strcasecmp(scheme.c_str(), "http") == 0)
        secure = false;
    else
        return false;
    const size_t start = colon + 3;
    const size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    size_t portAt = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return false;
            portAt = close + 2;
        }
    } else {
        const size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string::npos)
            portAt = portColon + 1;
    }
    if (host.empty())
        return false;
    port = secure ? 443 : 80;
    if (portAt != std::string::npos && portAt < authority.size()) {
        char* after = nullptr;
        const long value = std::strtol(authority.c_str() + portAt, &after, 10);
        if (*after != 0 || value <= 0 || value > 65535)
            return false;
        port = int32_t(value);
    }
    return true;
}

URLConnection::URLConnection(std::string url, URLConnectionDelegate* delegate, double timeoutSeconds)
    : m_url(std::move(url)), m_delegate(delegate), m_timeoutSeconds(timeoutSeconds),
      m_alive(std::make_shared<bool>(true)) {
    bool secure = false;
    if (!hostAndPortOf(m_url, m_space.host, m_space.port, secure)) {
        later([this] { fail(urlError(kURLErrorBadURL, m_url)); });
        return;
    }
    m_space.authenticationMethod = kAuthenticationMethodServerTrust;
    if (!secure) {
        fetch({}, false);
        return;
    }
    m_jobs.start([this, host = m_space.host, port = m_space.port](const std::atomic<bool>&) -> std::function<void()> {
        ServerTrustEvaluation trust;
        const bool presented = evaluateServerTrust(host, port, trust);
        return [this, presented, trust] { evaluated(presented ? std::optional(trust) : std::nullopt); };
    });
}

URLConnection::~URLConnection() {
    cancel();
}

void URLConnection::later(std::function<void()> step) {
    std::weak_ptr<bool> alive = m_alive;
    mainThreadQueue().post([alive, step = std::move(step)] {
        if (!alive.expired())
            step();
    });
}

void URLConnection::cancel() {
    m_ended = true;
    stopWaiting();
    m_jobs.stopAll();
}

void URLConnection::evaluated(std::optional<ServerTrustEvaluation> trust) {
    if (m_ended)
        return;
    if (!trust.has_value()) {
        fail(urlError(kURLErrorCannotConnectToHost, m_url));
        return;
    }
    m_trust = *trust;
    if (m_delegate->canAuthenticateAgainstProtectionSpace(*this, m_space)) {
        challenge(0);
    } else if (m_trust.result == ServerTrustEvaluation::kProceed) {
        fetch({}, false);
    } else {
        fail(urlError(kURLErrorServerCertificateUntrusted, m_url));
    }
}

void URLConnection::challenge(int32_t previousFailureCount) {
    if (m_ended)
        return;
    m_waitingForAnswer = true;
    m_timeout = Timer::scheduled(m_timeoutSeconds, false, [this] {
        if (!m_waitingForAnswer)
            return;
        stopWaiting();
        fail(urlError(kURLErrorTimedOut, m_url));
    });
    m_delegate->didReceiveAuthenticationChallenge(*this, AuthenticationChallenge{m_space, previousFailureCount, m_trust});
}

void URLConnection::useCredentialForTrust(const AuthenticationChallenge& challenge) {
    if (!m_waitingForAnswer || m_ended)
        return;
    stopWaiting();
    fetch({{challenge.protectionSpace.host, challenge.serverTrust.publicKeyPin}}, true);
}

void URLConnection::cancelAuthenticationChallenge(const AuthenticationChallenge&) {
    if (!m_waitingForAnswer || m_ended)
        return;
    stopWaiting();
    later([this] {
        if (!m_ended)
            fail(urlError(kURLErrorUserCancelledAuthentication, m_url));
    });
}

void URLConnection::fetch(std::map<std::string, std::string> serverKeys, bool withCredential) {
    m_jobs.start([this, url = m_url, serverKeys = std::move(serverKeys),
                  withCredential](const std::atomic<bool>& stopped) -> std::function<void()> {
        WebLoadResult result = loadWithWebLoader(WebLoadRequest{url, serverKeys, &stopped});
        return [this, result = std::move(result), withCredential] { fetched(result, withCredential); };
    });
}

void URLConnection::fetched(const WebLoadResult& result, bool withCredential) {
    if (m_ended)
        return;
    if (!result.error.has_value()) {
        m_ended = true;
        m_delegate->didReceiveResponse(*this);
        return;
    }
    // The server no longer presents the key the credential names.
    if (withCredential && result.error->code == kURLErrorServerCertificateUntrusted) {
        challenge(1);
        return;
    }
    fail(*result.error);
}

void URLConnection::fail(const WebError& error) {
    if (m_ended)
        return;
    m_ended = true;
    m_delegate->didFailWithError(*this, error);
}

void URLConnection::stopWaiting() {
    m_waitingForAnswer = false;
    if (m_timeout != nullptr) {
        m_timeout->invalidate();
        m_timeout.reset();
    }
}

}  // namespace ioskit

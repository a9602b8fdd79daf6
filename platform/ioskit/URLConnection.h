// URLConnection: the system's URL connection as the web view's controller
// uses it, for one request to a URL, fetched through the web view's loader.
// Over https the server's trust is evaluated first (ServerTrust); a delegate
// that can authenticate against the server-trust protection space gets the
// challenge and answers it with a credential for the server's key or a
// cancel; otherwise the system decides: a trusted server is fetched, an
// untrusted one fails. An unanswered challenge fails when the connection's
// time-out passes. Answered with a credential, the request is fetched with
// that key accepted for the host; a server that then presents another key
// is challenged again (previous failure count 1).
//
// Network work runs on worker threads; the delegate hears everything on the
// main queue, and nothing after cancel() or the connection's end.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ioskit/ServerTrust.h"
#include "platform/ioskit/Timer.h"
#include "platform/ioskit/WebView.h"
#include "platform/ioskit/WorkerJobs.h"

namespace ioskit {

inline constexpr const char* kAuthenticationMethodServerTrust = "NSURLAuthenticationMethodServerTrust";

struct ProtectionSpace {
    std::string host;
    int32_t port = 0;
    std::string authenticationMethod;
};

struct AuthenticationChallenge {
    ProtectionSpace protectionSpace;
    int32_t previousFailureCount = 0;
    // The server's trust: what evaluating it gives.
    ServerTrustEvaluation serverTrust;
};

class URLConnection;

class URLConnectionDelegate {
public:
    virtual bool canAuthenticateAgainstProtectionSpace(URLConnection& connection, const ProtectionSpace& space) = 0;
    virtual void didReceiveAuthenticationChallenge(URLConnection& connection,
                                                   const AuthenticationChallenge& challenge) = 0;
    virtual void didReceiveResponse(URLConnection& connection) = 0;
    virtual void didFailWithError(URLConnection& connection, const WebError& error) = 0;

protected:
    ~URLConnectionDelegate() = default;
};

class URLConnection {
public:
    // How long a request may go unanswered, the system's default.
    static constexpr double kDefaultTimeoutSeconds = 60;

    // Starts at once.
    URLConnection(std::string url, URLConnectionDelegate* delegate, double timeoutSeconds = kDefaultTimeoutSeconds);
    ~URLConnection();
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    const std::string& url() const { return m_url; }
    // The delegate hears nothing more.
    void cancel();

    // ---- The challenge's sender ----
    // The credential made from the challenge's server trust: its key.
    void useCredentialForTrust(const AuthenticationChallenge& challenge);
    void cancelAuthenticationChallenge(const AuthenticationChallenge& challenge);

private:
    // Runs the step on a later turn of the main queue while the connection
    // exists.
    void later(std::function<void()> step);
    void evaluated(std::optional<ServerTrustEvaluation> trust);
    void challenge(int32_t previousFailureCount);
    void fetch(std::map<std::string, std::string> serverKeys, bool withCredential);
    void fetched(const WebLoadResult& result, bool withCredential);
    void fail(const WebError& error);
    void stopWaiting();

    std::string m_url;
    URLConnectionDelegate* m_delegate;
    double m_timeoutSeconds;
    ProtectionSpace m_space;
    ServerTrustEvaluation m_trust;
    bool m_waitingForAnswer = false;
    bool m_ended = false;
    std::shared_ptr<Timer> m_timeout;
    std::shared_ptr<bool> m_alive;
    // Last: its threads end before the rest of the connection goes.
    WorkerJobs m_jobs;
};

// The host and port of an http or https URL (the scheme's port when none is
// given); false for other URLs.
bool hostAndPortOf(const std::string& url, std::string& host, int32_t& port, bool& secure);

}  // namespace ioskit

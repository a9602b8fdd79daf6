// HttpTransfer: one http or https exchange of the URL stream provider, run
// on the provider's worker thread through an HttpExchange. Redirects are not
// followed here: a redirect answer is handed back whole so that the
// provider applies its own redirect rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/url/HttpExchange.h"

class CocoaURLStreamProvider;

class HttpTransfer final : private HttpExchange::Listener {
public:
    // Everything the worker needs, copied on the main thread.
    struct Settings {
        std::string url;
        std::string method;
        std::vector<std::string> headerLines;
        std::vector<uint8_t> body;
        bool followRedirects = true;
        // Read and fill the process's cookie store.
        bool sendCookies = true;
        // The longest the exchange may stay silent, in milliseconds.
        int64_t idleTimeoutMs = 0;
        // Answer an authentication challenge of the server with these (an
        // empty user: no answer, the challenge ends the exchange).
        std::string authUser;
        std::string authPassword;
    };

    HttpTransfer(CocoaURLStreamProvider* provider, uint32_t generation, Settings settings);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // On the worker: runs the exchange and posts its response, data and
    // finish (or error, or redirect) messages.
    void run();

private:
    bool onHead(const HttpExchange::Head& head) override;
    bool onBody(const char* bytes, size_t length) override;
    bool keepGoing() override;
    // The challenge held back while libcurl may answer it, delivered when
    // libcurl did not.
    void deliverHeldChallenge();

    CocoaURLStreamProvider* m_provider;
    const uint32_t m_generation;
    Settings m_settings;
    std::string m_headers;
    int32_t m_status = 0;
    std::string m_location;
    // A redirect to be followed: its body is not delivered.
    bool m_redirecting = false;
    // A 401 answered with credentials is not shown unless it stays the last
    // answer.
    bool m_challengeHeld = false;
    bool m_challengeAnswered = false;
    int64_t m_heldExpected = -1;
    std::string m_heldUrl;
    std::string m_heldBody;
};

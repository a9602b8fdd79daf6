// HttpTransfer: one http or https exchange through libcurl, run on a worker
// thread. Certificates are always verified, no proxy is used and redirects
// are not followed here: a redirect answer is handed back whole so that the
// provider applies its own redirect rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CocoaURLStreamProvider;

class HttpTransfer {
public:
    // Everything the worker needs, copied on the main thread.
    struct Settings {
        std::string url;
        std::string method;
        std::vector<std::string> headerLines;
        std::vector<uint8_t> body;
        bool followRedirects = true;
    };

    HttpTransfer(CocoaURLStreamProvider* provider, uint32_t generation, Settings settings);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // On the worker: runs the exchange and posts its response, data and
    // finish (or error, or redirect) messages.
    void run();

    // libcurl's callbacks.
    size_t onHeaderLine(const char* bytes, size_t length);
    size_t onBody(const char* bytes, size_t length);

private:
    void endOfHeaders();

    CocoaURLStreamProvider* m_provider;
    const uint32_t m_generation;
    const Settings m_settings;
    void* m_curl = nullptr;
    std::string m_headers;
    int32_t m_status = 0;
    std::string m_location;
    // A redirect to be followed: its body is not delivered.
    bool m_redirecting = false;
    bool m_responsePosted = false;
};

// CFHttpPostRequest: the streaming tunnel's HTTP POST over the player's
// HTTP client (CFHttpRequest). A post returns once its answer has arrived
// (or after a bound), so the tunnel's requests reach the server in order
// although each travels on a connection of its own. The answer is handed
// out only once it has
// arrived whole, and only when it is a success that carried every byte its
// Content-Length announced: the tunnel must never pass on an error page or
// a body with bytes missing as RTMP bytes.
#pragma once

#include <string>

#include "net/http/CFHttpRequest.h"
#include "net/stream/rtmp/HttpPostRequest.h"

class CFHttpPostRequest final : public HttpPostRequest {
public:
    explicit CFHttpPostRequest(CorePlayer* player) : m_request(player) {}

    bool post(const char* host, const char* path, int32_t port, const uint8_t* body, int32_t length, bool secure,
              const char* contentType) override;
    int32_t read(uint8_t* into, int32_t room) override;
    std::string responseHeaders() override { return m_request.responseHeaders(); }
    void cancel() override;

private:
    // Takes the whole answer once it is there: false while it is not.
    bool takeAnswer();

    CFHttpRequest m_request;
    bool m_answered = false;
    bool m_failed = false;
    std::string m_body;
    size_t m_read = 0;
};

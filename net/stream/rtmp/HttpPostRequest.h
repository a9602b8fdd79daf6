// HttpPostRequest: the one HTTP request the streaming tunnel needs: a POST
// with a body and a Content-Type, whose answer body is read as it arrives.
// The tunnel sits below the player and sees HTTP only through this; the
// player's side supplies it over its own HTTP client (CFHttpPostRequest).
#pragma once

#include <cstdint>
#include <string>

class HttpPostRequest {
public:
    virtual ~HttpPostRequest() = default;

    // POSTs `body` to "http://" or "https://" (by `secure`) + host + ":" +
    // port + path with the Content-Type `contentType` (none when null):
    // true when the request is under way.
    virtual bool post(const char* host, const char* path, int32_t port, const uint8_t* body, int32_t length,
                      bool secure, const char* contentType) = 0;
    // Up to `room` next bytes of the answer body: their count, 0 when none
    // has arrived yet, -1 at the end of the body or on failure.
    virtual int32_t read(uint8_t* into, int32_t room) = 0;
    // The answer's header lines ("name: value\r\n" each; empty before it).
    virtual std::string responseHeaders() = 0;
    // Ends the exchange; later reads answer -1.
    virtual void cancel() = 0;
};

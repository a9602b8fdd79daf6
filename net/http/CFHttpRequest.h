// CFHttpRequest: one HTTP request as the upload job and the RTMP tunnel
// describe it: a target (host, port, scheme), a method and path, header
// lines from a caller's block over the player's own, and a body of a
// declared length filled piece by piece. Sending it (the synchronous POST
// and read, the asynchronous send and its status) is not built yet: it
// waits for the transfer it is to share with the URL stream providers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CorePlayer;

class CFHttpRequest {
public:
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (iOS; U; en) AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0";

    explicit CFHttpRequest(CorePlayer* player) : m_player(player) {}

    // Stores the target and forgets the body, the response body and the
    // status. Always true.
    bool setTarget(const char* host, int32_t port, bool secure);
    void setSendCookies(bool send) { m_sendCookies = send; }
    // The upload job's own agent replaces the default when not empty.
    void setUserAgent(const char* agent) { m_userAgent = agent != nullptr ? agent : ""; }
    // Makes room for `length` body bytes and builds the request: false for
    // a target without a host, an agent that is empty or not ASCII, or a
    // block line with an empty name or value.
    bool prepare(const char* path, const char* headerBlock, int32_t length, const char* method);
    // Copies the bytes after those appended so far, never past the
    // declared length (the rest is dropped). Always true.
    bool appendBody(const uint8_t* bytes, int32_t length);

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }
    // The request's header fields in the order they were first set.
    const std::vector<std::pair<std::string, std::string>>& headerFields() const { return m_fields; }
    // The value of a header field (names ignore case), or null.
    const std::string* headerValue(const char* name) const;
    const std::vector<uint8_t>& body() const { return m_body; }
    int32_t bodyLength() const { return m_bodyLength; }
    int32_t statusCode() const { return m_status; }
    bool sendsCookies() const { return m_sendCookies; }
    CorePlayer* player() const { return m_player; }

private:
    bool buildRequest(const char* headerBlock, int32_t length);
    // A later setting of a name replaces the earlier value.
    void setHeader(const std::string& name, const std::string& value);

    CorePlayer* m_player;
    int32_t m_status = 0;
    std::string m_host;
    std::string m_userAgent = kDefaultUserAgent;
    int32_t m_port = 0;
    bool m_secure = false;
    bool m_sendCookies = true;
    std::string m_url;
    std::string m_method;
    std::vector<std::pair<std::string, std::string>> m_fields;
    std::vector<uint8_t> m_body;
    int32_t m_bodyLength = 0;
};

// CFHttpRequest: one HTTP request as the upload job and the RTMP tunnel
// describe it: a target (host, port, scheme), a method and path, header
// lines from a caller's block over the player's own, and a body of a
// declared length filled piece by piece, or streamed from a body source.
// The asynchronous send runs the exchange on a worker of its own
// (HttpExchange); the caller polls its status, the bytes sent and the answer.
// The synchronous mode, for callers on worker threads of their own (a
// tunnel's), posts a body and then reads the answer a few bytes at a time
// within a time budget: postSync, readSync and close exclude one another
// through one lock, and a close from another thread ends a waiting read
// within one 20 ms pause.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/url/HttpExchange.h"

class CorePlayer;

class CFHttpRequest {
public:
    static constexpr const char* kDefaultUserAgent =
        "Mozilla/5.0 (iOS; U; en) AppleWebKit/533.19.4 (KHTML, like Gecko) KorvaQOR/4.0";

    explicit CFHttpRequest(CorePlayer* player) : m_player(player) {}
    // Cancels an exchange under way.
    ~CFHttpRequest() { close(); }
    CFHttpRequest(const CFHttpRequest&) = delete;
    CFHttpRequest& operator=(const CFHttpRequest&) = delete;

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
    // The body comes from `source` as the exchange sends it, in place of
    // appended bytes: set before prepare, which then keeps no buffer.
    void setBodySource(std::unique_ptr<HttpBodySource> source) { m_source = std::move(source); }
    // Starts the exchange: 0 when it runs, 1 when it could not start (the
    // request is then closed).
    int32_t sendAsync();
    // ---- Synchronous mode ----
    // POSTs the body to the scheme (by `secure`) + host + ":" + port + path
    // with only the Content-Type given: true once the request went out;
    // false, the request closed, when it could not (or while closing).
    bool postSync(const char* host, const char* path, int32_t port, const uint8_t* body, int32_t length,
                  bool secure, const char* contentType);
    // Up to `capacity` next bytes of the answer: their count (at least 1),
    // or -1 at its end, on a failure, while closing, or when 10 s pass
    // without a byte (the exchange is then dropped).
    int32_t readSync(uint8_t* buffer, int32_t capacity);
    static constexpr int32_t kReadBudgetMs = 10000;
    static constexpr int32_t kReadPauseMs = 20;

    // Cancels the exchange and forgets the body; the request can be
    // prepared again. From another thread it waits for a synchronous post
    // or read under way, which sees the close and returns.
    void close();
    void cancel() { close(); }
    // Request body bytes the exchange sent so far (0 without one).
    int32_t bytesWritten() const;
    // The answer's header lines ("name: value\r\n" each), its "Location"
    // and its body as text; the body's bytes as they came.
    std::string responseHeaders() const;
    std::string location() const;
    std::string responseBody() const;
    std::string responseBytes() const;

    const std::string& url() const { return m_url; }
    const std::string& method() const { return m_method; }
    // The request's header fields in the order they were first set.
    const std::vector<std::pair<std::string, std::string>>& headerFields() const { return m_fields; }
    // The value of a header field (names ignore case), or null.
    const std::string* headerValue(const char* name) const;
    const std::vector<uint8_t>& body() const { return m_body; }
    int32_t bodyLength() const { return m_bodyLength; }
    // 0 until a status line arrived, 100 while only an interim answer did,
    // the final status once the answer is read whole, -1 on failure.
    int32_t statusCode() const;
    bool sendsCookies() const { return m_sendCookies; }
    CorePlayer* player() const { return m_player; }

private:
    bool buildRequest(const char* headerBlock, int32_t length);
    // Milliseconds on the player's clock (the installed clock without one).
    int64_t nowMs() const;
    void pause(int32_t milliseconds) const;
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
    int32_t m_declaredLength = 0;
    std::unique_ptr<HttpBodySource> m_source;
    std::shared_ptr<HttpExchange> m_exchange;
    // Synchronous mode: the answer's bytes handed out so far.
    size_t m_readOffset = 0;
    std::atomic<bool> m_closing{false};
    // Held by postSync, readSync and close.
    std::mutex m_syncLock;
};

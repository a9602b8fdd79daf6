// RtmptTunnel: the RTMP byte stream of one connection carried over HTTP or
// HTTPS POST requests. The server gives the tunnel an id ("/open/1"); every
// later request names it with a sequence number: "/send" carries bytes,
// "/idle" polls when there is nothing to send, "/close" ends the tunnel.
// Each answer starts with one byte whose value sets the poll interval (an
// even byte ends the connection); the rest is incoming RTMP bytes. Posted
// requests are read back in order, at most the server's pipelining limit
// plus one outstanding.
//
// Threads: open, send and idle run on the engine's connector thread, read
// on its I/O thread, close on either the connector or the main thread. All
// waiting is done in 20 ms pauses, never while a lock is held.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/stream/rtmp/RtmptTunnelEngine.h"
#include "net/stream/rtmp/TunnelRequestQueue.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class RtmptTunnel {
public:
    explicit RtmptTunnel(RtmptTunnelEngine* engine) : m_engine(engine) {}
    ~RtmptTunnel() { close(); }
    RtmptTunnel(const RtmptTunnel&) = delete;
    RtmptTunnel& operator=(const RtmptTunnel&) = delete;

    // The Content-Type of every post (none until set).
    void setContentType(const char* type);
    // 1 when the tunnel is open, 0 when not. Over plain HTTP the server is
    // first asked for its numeric address ("/zcs/ident2").
    int32_t open(const char* host, int32_t port, bool secure);
    // n when posted, -1 when not (tunnel not open, or the post failed).
    int32_t send(const uint8_t* bytes, int32_t n);
    // Bytes of answer body (> 0); -1 when aborted, on a bad first byte or
    // at an even one; 0 only when the tunnel is not open.
    int32_t read(uint8_t* dst, int32_t n);
    // 0 while requests are outstanding, else the result of an idle post.
    int32_t idle();
    // Ends the tunnel (posting "/close" when it is open) or an open in
    // progress.
    void close();
    // Makes a blocked read return -1 and an open in progress give up.
    void abort() { m_abortRequested.store(true); }

    bool isOpen();
    // Where the tunnel lives (the ident answer's address when one was used).
    std::string host();
    std::string tunnelId();
    int32_t maxPipelined() const { return m_maxPipelined.load(); }
    int32_t pollInterval() const { return m_pollInterval.load(); }
    size_t outstandingRequests() { return m_requests.count(); }

    // Bytes without a line feed that end the ident answer and the open
    // answer (a tunnel id has at most 31 characters).
    static constexpr size_t kIdentLineLimit = 40;
    static constexpr size_t kOpenLineLimit = 32;
    static constexpr int32_t kPauseMs = 20;

private:
    enum class LineResult { kLine, kFailed, kClosing };

    // Posts "/<verb>/<id>/<sequence>"; the entry is handed back when posted.
    int32_t post(const char* verb, const uint8_t* body, int32_t length,
                 std::shared_ptr<TunnelRequest>* posted = nullptr);
    // Posts `path` to `address` as the open request and reads its first
    // line (fewer than `limit` bytes before the line feed).
    LineResult exchangeLine(const std::string& address, const char* path, int32_t port, bool secure, size_t limit,
                            bool pauseAfterEveryByte, std::string& line, std::string* headers);
    // The pipelining limit an open answer's headers give (0 for none).
    static int32_t pipelinedLimitOf(const std::string& headers);

    RtmptTunnelEngine* m_engine;
    std::atomic<bool> m_abortRequested{false};
    TunnelRequestQueue m_requests;
    std::atomic<int32_t> m_pollInterval{0};
    std::atomic<int64_t> m_lastPollAnswer{0};
    std::atomic<int32_t> m_maxPipelined{1};

    // Guards what follows.
    PlatformCriticalSection m_stateLock;
    // A request is being built and posted: senders take turns.
    bool m_sendBusy = false;
    std::string m_host;
    int32_t m_port = 0;
    bool m_secure = false;
    int32_t m_sequence = 0;
    // Empty while the tunnel is not open.
    std::string m_tunnelId;
    std::optional<std::string> m_contentType;
    std::shared_ptr<TunnelRequest> m_sendingRequest;
    std::shared_ptr<TunnelRequest> m_currentResponse;

    PlatformCriticalSection m_openLock;
    std::shared_ptr<TunnelRequest> m_openRequest;
};

// TunnelRequestQueue: the tunnel's posted requests whose answers have not
// been read to their end, oldest first. Each entry has a lock of its own:
// the I/O thread reads an answer while the connector or main thread may
// cancel it; releasing an entry cancels its request.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>

#include "net/stream/rtmp/HttpPostRequest.h"
#include "platform/ios/system/PlatformCriticalSection.h"

class TunnelRequest {
public:
    explicit TunnelRequest(std::unique_ptr<HttpPostRequest> request) : m_request(std::move(request)) {}

    bool post(const char* host, const char* path, int32_t port, const uint8_t* body, int32_t length, bool secure,
              const char* contentType);
    // -1 once cancelled.
    int32_t read(uint8_t* into, int32_t room);
    std::string responseHeaders();
    void cancel();

    // Set when posted: the answer's first byte (the poll interval) is still
    // to be read.
    std::atomic<bool> firstBytePending{false};

private:
    PlatformCriticalSection m_lock;
    std::unique_ptr<HttpPostRequest> m_request;
    bool m_cancelled = false;
};

class TunnelRequestQueue {
public:
    void append(std::shared_ptr<TunnelRequest> entry);
    // The oldest entry (it stays queued), or null.
    std::shared_ptr<TunnelRequest> oldest();
    // Takes the entry out and cancels it.
    void release(const std::shared_ptr<TunnelRequest>& entry);
    void releaseAll();
    size_t count();

private:
    PlatformCriticalSection m_lock;
    std::deque<std::shared_ptr<TunnelRequest>> m_entries;
};

// HttpExchange: one HTTP request sent through libcurl on a worker thread of
// its own, its body streamed from a source as the connection takes it (the
// body is never held whole), and its answer collected for a caller that
// polls: the status, the response header lines, the "Location" value, the
// response body as text and the count of body bytes sent. Certificates are
// always verified, no proxy is used and redirects are not followed.
//
// The worker and the polling thread share only what the exchange's lock
// guards and the atomic counters; the body source belongs to the worker
// from the start on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Where a request body comes from, read on the exchange's thread in order.
class HttpBodySource {
public:
    virtual ~HttpBodySource() = default;
    // Up to `room` next bytes into `into`: their count, 0 when nothing more
    // comes (the exchange then fails unless the declared length was sent).
    virtual size_t read(uint8_t* into, size_t room) = 0;
};

class HttpExchange {
public:
    struct Request {
        std::string url;
        std::string method;
        // Sent as they are; "Content-Length" comes from `bodyLength`.
        std::vector<std::pair<std::string, std::string>> headers;
        int64_t bodyLength = 0;
        std::unique_ptr<HttpBodySource> body;
        // Read and fill the process's cookie store.
        bool sendCookies = true;
    };

    // Starts the worker; null when no libcurl handle could be made.
    static std::shared_ptr<HttpExchange> start(Request request);

    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;
    ~HttpExchange();

    // 0 until an answer's status line arrives; 100 while an interim answer
    // is all there is; the final status only once the whole answer was
    // read; -1 after a failed exchange.
    int32_t status() const { return m_status.load(); }
    // Request body bytes handed to the connection so far.
    int64_t bytesWritten() const { return m_bytesWritten.load(); }
    // Once status() is final these no longer change.
    std::string responseHeaders() const;
    std::string location() const;
    std::string responseBody() const;
    // Ends the exchange soon (the worker notices it between reads); the
    // status becomes -1 unless it was final already.
    void cancel() { m_cancelled.store(true); }

private:
    explicit HttpExchange(Request request);
    void run();
    size_t onHeaderLine(const char* bytes, size_t length);
    size_t onBody(const char* bytes, size_t length);
    size_t readBody(char* into, size_t room);
    static size_t headerCallback(char* bytes, size_t size, size_t count, void* exchange);
    static size_t bodyCallback(char* bytes, size_t size, size_t count, void* exchange);
    static size_t readCallback(char* into, size_t size, size_t count, void* exchange);
    static int progressCallback(void* exchange, int64_t, int64_t, int64_t, int64_t uploaded);

    // The worker's own.
    Request m_request;
    void* m_curl = nullptr;
    int32_t m_lineStatus = 0;

    std::atomic<int32_t> m_status{0};
    std::atomic<int64_t> m_bytesWritten{0};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_lock;
    std::string m_headers;
    std::string m_location;
    std::string m_body;
};

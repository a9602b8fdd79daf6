// HttpExchange: the one way this player speaks HTTP, through libcurl. Every
// exchange verifies certificates, uses no proxy and speaks only http and
// https; the request says whether libcurl follows redirects (by itself, to
// http and https only) or hands each redirect answer back. A caller that
// names no "Accept-Encoding" gets the body without any content coding: the
// server is asked for none, and what it applies anyway libcurl undoes.
//
// Two ways to run one:
// - perform(): on the calling thread, start to end, telling a listener each
//   answer head and each piece of body as it comes (the URL stream
//   provider's worker and the web view's page loads);
// - start(): on a worker thread of its own, the last answer kept for a
//   caller that polls: the status, the response header lines, the
//   "Location" value, the body as text and the count of body bytes sent
//   (the upload request).
//
// A request body is streamed from a source as the connection takes it,
// never gathered. The polling side and the worker share only what the
// exchange's lock guards and the atomic counters; the body source belongs
// to the thread that runs the exchange.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// Where a request body comes from, read in order on the exchange's thread.
class HttpBodySource {
public:
    virtual ~HttpBodySource() = default;
    // Up to `room` next bytes into `into`: their count, 0 when nothing more
    // comes (the exchange then fails unless the declared length was sent).
    virtual size_t read(uint8_t* into, size_t room) = 0;
    // A body held whole in memory.
    static std::unique_ptr<HttpBodySource> ofBytes(std::vector<uint8_t> bytes);
};

class HttpExchange {
public:
    struct Request {
        std::string url;
        std::string method;
        // Sent as they are; "Content-Length" comes from `bodyLength`.
        std::vector<std::pair<std::string, std::string>> headers;
        // With a body the request is sent as a POST (under `method` when
        // that is another); without one "GET" and "HEAD" are sent bodiless,
        // "POST" with an empty body, any other method as it is.
        int64_t bodyLength = 0;
        std::unique_ptr<HttpBodySource> body;
        // Read and fill the process's cookie store.
        bool sendCookies = true;
        // Only the caller's fields go out: none of libcurl's defaults
        // ("Accept", a "Content-Type" for the body, "Expect").
        bool onlyCallerFields = true;
        // Redirects followed by libcurl, at most `maxRedirects`; without,
        // a redirect answer ends the exchange like any other.
        bool followRedirects = false;
        long maxRedirects = 0;
        // The whole exchange's limit in seconds; 0: none.
        long timeoutSeconds = 0;
        // The longest the exchange may go without a byte moving either way,
        // the connection's opening included, in milliseconds (noticed within
        // about a second); 0: no limit.
        int64_t idleTimeoutMs = 0;
        // Certificate authorities (PEM) trusted besides the system's.
        std::vector<std::string> trustedAuthorities;
        // A key the user chose to trust for the host ("sha256//" and the
        // base64 of its SHA-256): a server presenting it is accepted by the
        // key alone, whatever its chain and name; any other key is refused.
        std::string pinnedPublicKey;
        // Answers an authentication challenge of the server (an empty user:
        // no answer, the challenge is the answer).
        std::string authUser;
        std::string authPassword;
    };

    // One answer's head, told when its empty line arrives: interim (1xx)
    // answers and followed redirects have theirs too.
    struct Head {
        int32_t status = 0;
        // The header lines as received (each with its line end), without
        // the status line and the empty line.
        std::string lines;
        // The URL this answer came from.
        std::string url;
        // The body's declared length, -1 when not declared (or when it
        // counts the bytes of a content coding that is undone).
        int64_t expectedLength = -1;
    };

    // What the exchange tells the thread that performs it.
    class Listener {
    public:
        virtual ~Listener() = default;
        // False ends the exchange (a stopped one).
        virtual bool onHead(const Head& head) = 0;
        virtual bool onBody(const char* bytes, size_t length) = 0;
        // Asked between every step: false ends the exchange.
        virtual bool keepGoing() { return true; }
        // Request body bytes handed to the connection so far.
        virtual void onSent(int64_t) {}
    };

    enum class Failure { kNone, kTimedOut, kHostNotFound, kNoConnection, kUntrusted, kStopped, kOther };
    struct Outcome {
        Failure failure = Failure::kNone;
        // libcurl's own code (0 on success).
        int32_t code = 0;
        bool succeeded() const { return failure == Failure::kNone; }
    };

    // Runs the exchange on the calling thread.
    static Outcome perform(Request& request, Listener& listener);

    // Starts the worker; null when no libcurl handle could be made.
    static std::shared_ptr<HttpExchange> start(Request request);

    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;
    ~HttpExchange();

    // 0 until an answer's head arrives; 100 while an interim answer is all
    // there is; the final status only once the whole answer was read; -1
    // after a failed exchange.
    int32_t status() const { return m_status.load(); }
    // Request body bytes handed to the connection so far.
    int64_t bytesWritten() const { return m_bytesWritten.load(); }
    // Once status() is final these no longer change. The header lines come
    // as "name: value\r\n" each.
    std::string responseHeaders() const;
    std::string location() const;
    // The body as text (what precedes a zero byte in each of its 1023-byte
    // pieces), as the upload reports it, and the body's bytes as they came.
    std::string responseBody() const;
    std::string responseBytes() const;
    // Up to `room` of the body's bytes that came from `offset` on, as they
    // arrive: their count (0 when none came past it yet).
    size_t copyResponseBytes(size_t offset, uint8_t* into, size_t room) const;
    // Ends the exchange soon (the worker notices it between steps); the
    // status becomes -1 unless it was final already.
    void cancel() { m_cancelled.store(true); }

private:
    class Collector;
    // libcurl's process set-up, once, before the first handle.
    static void initializeLibrary();
    static Outcome performOn(void* curl, Request& request, Listener& listener);

    explicit HttpExchange(Request request);
    void run();

    // The worker's own.
    Request m_request;
    void* m_curl = nullptr;

    std::atomic<int32_t> m_status{0};
    std::atomic<int64_t> m_bytesWritten{0};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_lock;
    std::string m_headers;
    std::string m_location;
    std::string m_body;
};

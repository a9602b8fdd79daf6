// CocoaURLStreamProvider: the platform's stream provider. Local URLs
// (file:, app:, app-storage:) are read through the player's file manager:
// files of up to 65536 bytes at once during start, larger ones by a reader
// thread. http and https go through HttpTransfer on a worker thread; its
// redirects are followed here, by our own rules. Worker results reach the
// main thread as messages of the provider's endpoint; a worker waits while
// four data messages are unprocessed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/url/provider/URLStreamProvider.h"

class HttpTransfer;
class PlatformFile;
class UrlAccessCheck;

class CocoaURLStreamProvider final : public URLStreamProvider {
public:
    // The size of every local read.
    static constexpr int32_t kChunkSize = 65536;
    // Redirects followed for one load before it fails.
    static constexpr int kMaxRedirects = 20;

    // Made with new; the player's async manager deletes it once it is
    // closed and its worker has ended.
    static CocoaURLStreamProvider* create(CorePlayer* player, Callback* callback);

    bool start() override;
    // Whether to send the request again to url() after a redirect.
    bool followRedirect(bool follow);
    // Stops a running transfer and wakes a waiting worker.
    void cancel();

    // ---- From a worker: its results as messages to the main thread ----
    void postResponse(uint32_t generation, int32_t status, const std::string& headers,
                      const std::string& finalUrl, int64_t expectedLength);
    // Waits while four data messages are unprocessed.
    void postData(uint32_t generation, std::vector<uint8_t> bytes);
    void postFinish(uint32_t generation);
    void postError(uint32_t generation, int32_t code);
    // A redirect answer to be followed by the provider's rules.
    void postRedirect(uint32_t generation, int32_t status, const std::string& headers,
                      const std::string& location);
    // Whether the worker of `generation` should stop.
    bool isCancelled(uint32_t generation);

    // ---- On the main thread: the messages' delivery ----
    void handleResponse(uint32_t generation, int32_t status, const std::string& headers,
                        const std::string& finalUrl, int64_t expectedLength);
    void handleData(uint32_t generation, const std::vector<uint8_t>& bytes, bool flowControlled);
    void handleFinish(uint32_t generation);
    void handleError(uint32_t generation, int32_t code);
    void handleRedirect(uint32_t generation, int32_t status, const std::string& headers,
                        const std::string& location);

private:
    CocoaURLStreamProvider(CorePlayer* player, Callback* callback);
    ~CocoaURLStreamProvider() override;

    void onClose() override { cancel(); }

    bool startLocal();
    bool resolveLocalPath(std::string& path);
    bool startNetwork();
    void readerMain(PlatformFile* file, uint32_t generation);
    // Waits for the worker of the last transfer (it has ended or stops).
    void joinWorker();
    // The load ends with one final event.
    void finishWith(bool success);
    // A redirect to another domain of a request with header lines waits
    // for the requester's check that the target accepts the headers.
    void checkRedirect(int32_t status, const std::string& headers, const UrlResolution& target);
    static void onRedirectVerdict(UrlAccessCheck& check, int32_t verdict);
    // Sends the request again to the redirect's target.
    void followTo(int32_t status, const std::string& headers, const UrlResolution& target);

    std::mutex m_monitor;
    std::condition_variable m_drained;
    int32_t m_pendingData = 0;
    // Messages of an earlier transfer (before a redirect) are dropped.
    uint32_t m_generation = 0;
    UrlAccessCheck* m_redirectCheck = nullptr;
    int32_t m_redirectStatus = 0;
    UrlResolution m_redirectTarget;
    std::string m_redirectHeaders;
    bool m_cancelled = false;
    bool m_transferRunning = false;
    int m_redirects = 0;
    std::thread m_worker;
    std::unique_ptr<HttpTransfer> m_transfer;
};

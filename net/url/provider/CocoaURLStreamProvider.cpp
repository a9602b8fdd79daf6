#include "net/url/provider/CocoaURLStreamProvider.h"

#include <strings.h>

#include <cstring>

#include "net/SandboxDomain.h"
#include "net/SecurityContext.h"
#include "net/UrlAccessCheck.h"
#include "net/security/UrlDomainKey.h"
#include "net/url/HttpHeaders.h"
#include "net/url/provider/HttpTransfer.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/util/CTFileManager.h"
#include "player/util/NetworkASyncMessage.h"
#include "player/util/ZarvoFileString.h"
#include "storage/PlatformFile.h"

namespace {

// The error code of a failed local read.
constexpr int32_t kReadErrorCode = -36;
// Data messages a worker may leave unprocessed before it waits.
constexpr int32_t kMaxPendingData = 3;

class ProviderMessage : public NetworkASyncMessageImpl {
protected:
    explicit ProviderMessage(uint32_t generation) : m_generation(generation) {}
    static CocoaURLStreamProvider* providerOf(NetworkASync* endpoint) {
        return static_cast<CocoaURLStreamProvider*>(endpoint);
    }
    const uint32_t m_generation;
};

class ResponseMessage final : public ProviderMessage {
public:
    ResponseMessage(uint32_t generation, int32_t status, std::string headers, std::string url,
                    int64_t expected)
        : ProviderMessage(generation),
          m_status(status),
          m_headers(std::move(headers)),
          m_url(std::move(url)),
          m_expected(expected) {}
    void deliver(NetworkASync* endpoint) override {
        providerOf(endpoint)->handleResponse(m_generation, m_status, m_headers, m_url, m_expected);
    }

private:
    int32_t m_status;
    std::string m_headers;
    std::string m_url;
    int64_t m_expected;
};

class DataMessage final : public ProviderMessage {
public:
    DataMessage(uint32_t generation, std::vector<uint8_t> bytes, bool flowControlled)
        : ProviderMessage(generation), m_bytes(std::move(bytes)), m_flowControlled(flowControlled) {}
    void deliver(NetworkASync* endpoint) override {
        providerOf(endpoint)->handleData(m_generation, m_bytes, m_flowControlled);
    }

private:
    std::vector<uint8_t> m_bytes;
    bool m_flowControlled;
};

class FinishMessage final : public ProviderMessage {
public:
    explicit FinishMessage(uint32_t generation) : ProviderMessage(generation) {}
    void deliver(NetworkASync* endpoint) override { providerOf(endpoint)->handleFinish(m_generation); }
};

class ErrorMessage final : public ProviderMessage {
public:
    ErrorMessage(uint32_t generation, int32_t code) : ProviderMessage(generation), m_code(code) {}
    void deliver(NetworkASync* endpoint) override { providerOf(endpoint)->handleError(m_generation, m_code); }

private:
    int32_t m_code;
};

class RedirectMessage final : public ProviderMessage {
public:
    RedirectMessage(uint32_t generation, int32_t status, std::string headers, std::string location)
        : ProviderMessage(generation),
          m_status(status),
          m_headers(std::move(headers)),
          m_location(std::move(location)) {}
    void deliver(NetworkASync* endpoint) override {
        providerOf(endpoint)->handleRedirect(m_generation, m_status, m_headers, m_location);
    }

private:
    int32_t m_status;
    std::string m_headers;
    std::string m_location;
};

bool isLocalUrl(const UrlResolution& url) {
    return url.kind == kUrlLocalFile || url.kind == kUrlApp || url.kind == kUrlAppStorage;
}

bool isSameHostAndPort(const UrlResolution& a, const UrlResolution& b) {
    const char* hostA = a.host.c_str() != nullptr ? a.host.c_str() : "";
    const char* hostB = b.host.c_str() != nullptr ? b.host.c_str() : "";
    return a.port == b.port && strcasecmp(hostA, hostB) == 0;
}

// The request's header lines for the wire: the content type (with a body),
// the script's headers, then the engine's own.
std::vector<std::string> requestHeaderLines(const URLStreamProvider& provider, uint32_t flags) {
    std::vector<std::string> lines;
    const bool hasBody = !provider.body().empty();
    const std::string& text = provider.headerText();
    if (text.empty()) {
        if (hasBody)
            lines.push_back((flags & 0x200) != 0 ? "Content-Type: application/x-amf"
                                                 : "Content-Type: application/x-www-form-urlencoded");
    } else {
        const size_t firstBreak = text.find_first_of("\r\n");
        if (hasBody)
            lines.push_back("Content-Type: " + text.substr(0, firstBreak));
        HttpHeaders headers(text.c_str(), HttpHeaders::kRequestText);
        std::vector<std::string> names;
        if (headers.hasHeaders() && headers.getHeaderNames(names)) {
            for (const std::string& name : names) {
                ZarvoString value;
                // Referer is the engine's to set.
                if (strcasecmp(name.c_str(), "Referer") != 0 && headers.getHeaderValue(name.c_str(), value))
                    lines.push_back(name + ": " + value.c_str());
            }
        }
    }
    lines.push_back("User-Agent: " + (provider.userAgent().empty()
                                          ? std::string(URLStreamProvider::kDefaultUserAgent)
                                          : provider.userAgent()));
    lines.push_back("x-zarvo-version: 12,0,0,62");
    return lines;
}

}  // namespace

CocoaURLStreamProvider* CocoaURLStreamProvider::create(CorePlayer* player, Callback* callback) {
    return new CocoaURLStreamProvider(player, callback);
}

CocoaURLStreamProvider::CocoaURLStreamProvider(CorePlayer* player, Callback* callback)
    : URLStreamProvider(player, callback) {}

CocoaURLStreamProvider::~CocoaURLStreamProvider() {
    if (m_redirectCheck != nullptr)
        m_redirectCheck->forgetOwner();
    cancel();
    joinWorker();
    callback()->release();
}

bool CocoaURLStreamProvider::start() {
    if (isLocalUrl(url()))
        return startLocal();
    // Asked once per load: a redirect followed later starts no new load.
    callback()->mayStart();
    return startNetwork();
}

bool CocoaURLStreamProvider::resolveLocalPath(std::string& path) {
    CTFileManager* files = player()->getContentFileManager();
    const UrlResolution& local = url();
    if (files == nullptr)
        return false;
    ZarvoFileString folder;
    if (local.kind == kUrlLocalFile) {
        if (files->escapedUrlToPath(local.url.c_str(), folder) == 0)
            return false;
        path = folder.getUTF8();
        return true;
    }
    // app: and app-storage: paths stay inside their folder.
    const char* relative = local.path.c_str() != nullptr ? local.path.c_str() : "";
    if (hasPathTraversal(relative, true))
        return false;
    if (local.kind == kUrlApp) {
        if (files->getBundlePath(folder) == 0)
            return false;
        path = std::string(folder.getUTF8()) + "/" + relative;
    } else {
        if (files->getApplicationSupportDirectory(folder) == 0)
            return false;
        path = std::string(folder.getUTF8()) + "/Local Store/" + relative;
    }
    return true;
}

bool CocoaURLStreamProvider::startLocal() {
    if (!setResponseUrl(url().url.c_str()))
        return false;
    std::string path;
    PlatformFile* file = nullptr;
    if (resolveLocalPath(path))
        file = player()->getContentFileManager()->openForRead(ZarvoFileString(path.c_str()));
    if (file == nullptr || !callback()->mayStart()) {
        if (file != nullptr)
            file->close();
        callback()->onError();
        return false;
    }
    int64_t size = 0;
    file->size(&size);
    if (size != 0)
        callback()->onOpen(size);
    if (size > kChunkSize && !request().synchronous) {
        m_transferRunning = true;
        setIdle(false);
        const uint32_t generation = m_generation;
        m_worker = std::thread([this, file, generation] { readerMain(file, generation); });
        return true;
    }
    std::vector<uint8_t> buffer(kChunkSize);
    bool success = false;
    for (;;) {
        int32_t got = 0;
        if (file->read(buffer.data(), kChunkSize, &got) == 0)
            break;
        callback()->onData(buffer.data(), got);
        if (got == 0) {
            success = true;
            break;
        }
    }
    file->close();
    if (success)
        callback()->onComplete();
    else
        callback()->onError();
    return success;
}

void CocoaURLStreamProvider::readerMain(PlatformFile* file, uint32_t generation) {
    for (;;) {
        if (isCancelled(generation))
            break;
        std::vector<uint8_t> chunk(kChunkSize);
        int32_t got = 0;
        if (file->read(chunk.data(), kChunkSize, &got) == 0) {
            postError(generation, kReadErrorCode);
            break;
        }
        if (got == 0) {
            postFinish(generation);
            break;
        }
        chunk.resize(got);
        postData(generation, std::move(chunk));
    }
    file->close();
    setIdle(true);
}

bool CocoaURLStreamProvider::startNetwork() {
    if (url().kind != kUrlHttp)
        return false;
    ZarvoString escaped;
    escapeUrlForRequest(url().url.c_str(), escaped);
    HttpTransfer::Settings settings;
    settings.url = escaped.c_str() != nullptr ? escaped.c_str() : "";
    settings.method = method();
    settings.headerLines = requestHeaderLines(*this, request().flags);
    settings.body = body();
    settings.followRedirects = request().followRedirects;
    settings.sendCookies = request().sendCookies;
    settings.idleTimeoutMs = idleTimeoutMs();
    // The credentials were chosen for the first URL: a redirect to another
    // host or port never carries them.
    if (request().useCredentials && isSameHostAndPort(url(), firstUrl())) {
        settings.authUser = request().authUser;
        settings.authPassword = request().authPassword;
    }
    joinWorker();
    {
        std::lock_guard<std::mutex> lock(m_monitor);
        m_generation++;
        m_cancelled = false;
    }
    m_transfer = std::make_unique<HttpTransfer>(this, m_generation, std::move(settings));
    m_transferRunning = true;
    setIdle(false);
    HttpTransfer* transfer = m_transfer.get();
    m_worker = std::thread([this, transfer] {
        transfer->run();
        setIdle(true);
    });
    return true;
}

void CocoaURLStreamProvider::joinWorker() {
    if (m_worker.joinable())
        m_worker.join();
    m_transfer.reset();
}

void CocoaURLStreamProvider::cancel() {
    std::lock_guard<std::mutex> lock(m_monitor);
    m_cancelled = true;
    m_drained.notify_all();
}

bool CocoaURLStreamProvider::isCancelled(uint32_t generation) {
    std::lock_guard<std::mutex> lock(m_monitor);
    return m_cancelled || generation != m_generation || isClosed();
}

void CocoaURLStreamProvider::postResponse(uint32_t generation, int32_t status, const std::string& headers,
                                          const std::string& finalUrl, int64_t expectedLength) {
    postMessage(new ResponseMessage(generation, status, headers, finalUrl, expectedLength));
}

void CocoaURLStreamProvider::postData(uint32_t generation, std::vector<uint8_t> bytes) {
    {
        std::lock_guard<std::mutex> lock(m_monitor);
        m_pendingData++;
    }
    postMessage(new DataMessage(generation, std::move(bytes), true));
    std::unique_lock<std::mutex> lock(m_monitor);
    m_drained.wait(lock, [&] {
        return m_pendingData <= kMaxPendingData || m_cancelled || generation != m_generation || isClosed();
    });
}

void CocoaURLStreamProvider::postFinish(uint32_t generation) {
    postMessage(new FinishMessage(generation));
}

void CocoaURLStreamProvider::postError(uint32_t generation, int32_t code) {
    postMessage(new ErrorMessage(generation, code));
}

void CocoaURLStreamProvider::postRedirect(uint32_t generation, int32_t status, const std::string& headers,
                                          const std::string& location) {
    postMessage(new RedirectMessage(generation, status, headers, location));
}

void CocoaURLStreamProvider::handleResponse(uint32_t generation, int32_t status, const std::string& headers,
                                            const std::string& finalUrl, int64_t expectedLength) {
    if (generation != m_generation)
        return;
    if (status < 400 || request().deliverAllStatuses || request().requesterVersion > 9)
        callback()->onOpen(expectedLength);
    setResponseHeaders(HttpHeaders(headers.c_str(), HttpHeaders::kHeaderLines), status);
    setHttpStatus(status);
    if (!setResponseUrl(finalUrl.c_str())) {
        cancel();
        m_transferRunning = false;
    }
}

void CocoaURLStreamProvider::handleData(uint32_t generation, const std::vector<uint8_t>& bytes,
                                        bool flowControlled) {
    if (flowControlled) {
        std::lock_guard<std::mutex> lock(m_monitor);
        m_pendingData--;
        m_drained.notify_all();
    }
    if (generation != m_generation || !m_transferRunning)
        return;
    if (isStatusOk() || request().deliverAllStatuses || request().requesterVersion > 9)
        callback()->onData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void CocoaURLStreamProvider::handleFinish(uint32_t generation) {
    if (generation != m_generation || !m_transferRunning)
        return;
    finishWith(isStatusOk() || request().deliverAllStatuses);
}

void CocoaURLStreamProvider::handleError(uint32_t generation, int32_t code) {
    (void)code;
    if (generation != m_generation || !m_transferRunning)
        return;
    finishWith(false);
}

void CocoaURLStreamProvider::finishWith(bool success) {
    m_transferRunning = false;
    if (success)
        callback()->onComplete();
    else
        callback()->onError();
}

void CocoaURLStreamProvider::handleRedirect(uint32_t generation, int32_t status, const std::string& headers,
                                            const std::string& location) {
    if (generation != m_generation || !m_transferRunning)
        return;
    UrlResolution target;
    const bool resolved = target.set(location.c_str(), &url(), 1) && target.kind == kUrlHttp &&
                          (strncasecmp(target.url.c_str(), "http://", 7) == 0 ||
                           strncasecmp(target.url.c_str(), "https://", 8) == 0);
    if (!resolved || ++m_redirects > kMaxRedirects) {
        finishWith(false);
        return;
    }
    // Script headers go to another domain only when its policy files
    // accept them from the requester (privileged requesters need none).
    const UrlStreamSecurity* security = requester();
    SecurityContext* context = security != nullptr ? security->context() : nullptr;
    const SandboxDomain* domain = context != nullptr ? context->getSandboxDomain() : nullptr;
    const bool privileged = domain != nullptr && (domain->isApplicationDomain() || domain->isPrivileged());
    if (HttpHeaders(headerText().c_str(), HttpHeaders::kRequestText).hasHeaders() && !privileged &&
        !isSameUrlDomain(target.url.c_str(), firstUrl(), true)) {
        checkRedirect(status, headers, target);
        return;
    }
    followTo(status, headers, target);
}

void CocoaURLStreamProvider::checkRedirect(int32_t status, const std::string& headers,
                                           const UrlResolution& target) {
    const UrlStreamSecurity* security = requester();
    if (security == nullptr || security->context() == nullptr) {
        finishWith(false);
        return;
    }
    m_redirectStatus = status;
    m_redirectHeaders = headers;
    m_redirectTarget = target;
    auto* check =
        new UrlAccessCheck(player(), security->context(), target.url.c_str(), onRedirectVerdict, this);
    check->needsDataAccess = false;
    check->needsHeaderAccess = true;
    HttpHeaders(headerText().c_str(), HttpHeaders::kRequestText).getHeaderNames(check->headerNames);
    m_redirectCheck = check;
    check->setHolder(&m_redirectCheck);
    player()->checkUrlStreamSecurity(check);
}

void CocoaURLStreamProvider::onRedirectVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* provider = static_cast<CocoaURLStreamProvider*>(check.owner());
    if (provider == nullptr)
        return;
    if (provider->isClosed() || !provider->m_transferRunning)
        return;
    if (verdict != 1) {
        provider->callback()->onSecurityFailure();
        provider->finishWith(false);
        return;
    }
    const UrlResolution target = provider->m_redirectTarget;
    provider->followTo(provider->m_redirectStatus, provider->m_redirectHeaders, target);
}

void CocoaURLStreamProvider::followTo(int32_t status, const std::string& headers,
                                      const UrlResolution& target) {
    const uint32_t generation = m_generation;
    setHttpStatus(status);
    if (!prepareRedirect(status)) {
        // The redirect answer itself ends the load.
        handleResponse(generation, status, headers, url().url.c_str(), 0);
        finishWith(isStatusOk() || request().deliverAllStatuses);
        return;
    }
    setUrl(target);
    followRedirect(true);
}

bool CocoaURLStreamProvider::followRedirect(bool follow) {
    setHttpStatus(0);
    if (!follow)
        return true;
    if (!startNetwork()) {
        finishWith(false);
        return false;
    }
    return true;
}

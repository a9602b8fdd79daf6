// The libcurl side of every exchange: the request's options and the
// callbacks that turn libcurl's header lines, body pieces, reads and
// progress into the listener's calls.
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "net/url/HttpCookieStorage.h"
#include "net/url/HttpExchange.h"

namespace {

// One perform's state, handed to libcurl's callbacks.
struct Performing {
    CURL* curl;
    HttpExchange::Request& request;
    HttpExchange::Listener& listener;
    HttpExchange::Head head{};
    // The listener asked to stop, or told a head or body it did not take.
    bool stopped = false;
    // libcurl undoes the content codings the caller did not ask for.
    bool decoding = false;
    // The idle time-out: a byte came since the last progress call, the
    // exchange's time (libcurl's own clock, in µs) at the last sign of
    // life, the counters then, and whether the time-out ended it.
    bool heardSomething = false;
    curl_off_t lastActiveUs = 0;
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;
    bool timedOut = false;

    bool goOn() {
        stopped = stopped || !listener.keepGoing();
        return !stopped;
    }
};

bool namesHeader(const std::vector<std::pair<std::string, std::string>>& headers, const char* name) {
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name) == 0)
            return true;
    return false;
}

// Whether a head's lines declare a content coding other than identity.
bool hasContentCoding(const std::string& lines) {
    static constexpr char kName[] = "content-encoding:";
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        end = end == std::string::npos ? lines.size() : end + 1;
        if (end - at > sizeof kName - 1 && strncasecmp(lines.c_str() + at, kName, sizeof kName - 1) == 0) {
            size_t value = at + sizeof kName - 1;
            while (value < end && (lines[value] == ' ' || lines[value] == '\t'))
                value++;
            size_t valueEnd = end;
            while (valueEnd > value && (lines[valueEnd - 1] == '\r' || lines[valueEnd - 1] == '\n' ||
                                        lines[valueEnd - 1] == ' ' || lines[valueEnd - 1] == '\t'))
                valueEnd--;
            static constexpr char kIdentity[] = "identity";
            const bool identity = valueEnd - value == sizeof kIdentity - 1 &&
                                  strncasecmp(lines.c_str() + value, kIdentity, sizeof kIdentity - 1) == 0;
            if (valueEnd > value && !identity)
                return true;
        }
        at = end;
    }
    return false;
}

size_t exchangeHeaderLine(char* bytes, size_t size, size_t count, void* state) {
    auto& performing = *static_cast<Performing*>(state);
    const size_t length = size * count;
    if (!performing.goOn())
        return 0;
    performing.heardSomething = true;
    if (length >= 5 && strncasecmp(bytes, "HTTP/", 5) == 0) {
        // A new answer (after an interim one, a followed redirect or
        // libcurl's answer to a challenge) starts its own head.
        const std::string line(bytes, length);
        const size_t space = line.find(' ');
        performing.head = HttpExchange::Head();
        // The three digits after the version: a longer run is no status.
        int32_t status = 0;
        if (space != std::string::npos) {
            const char* digits = line.c_str() + space + 1;
            const char* end = line.c_str() + std::min(line.size(), space + 4);
            const std::from_chars_result read = std::from_chars(digits, end, status);
            const bool moreDigits = end < line.c_str() + line.size() && std::isdigit(uint8_t(*end));
            if (read.ec != std::errc() || read.ptr != end || moreDigits)
                status = 0;
        }
        performing.head.status = status;
        return length;
    }
    if ((length == 2 && bytes[0] == '\r' && bytes[1] == '\n') || (length == 1 && bytes[0] == '\n')) {
        HttpExchange::Head& head = performing.head;
        curl_off_t expected = -1;
        curl_easy_getinfo(performing.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        // The declared length counts the coded bytes, not those delivered.
        head.expectedLength = performing.decoding && hasContentCoding(head.lines) ? -1 : int64_t(expected);
        char* effective = nullptr;
        curl_easy_getinfo(performing.curl, CURLINFO_EFFECTIVE_URL, &effective);
        head.url = effective != nullptr ? effective : "";
        if (!performing.listener.onHead(head)) {
            performing.stopped = true;
            return 0;
        }
        return length;
    }
    performing.head.lines.append(bytes, length);
    return length;
}

size_t exchangeBody(char* bytes, size_t size, size_t count, void* state) {
    auto& performing = *static_cast<Performing*>(state);
    const size_t length = size * count;
    if (!performing.goOn())
        return 0;
    performing.heardSomething = true;
    if (!performing.listener.onBody(bytes, length)) {
        performing.stopped = true;
        return 0;
    }
    return length;
}

size_t exchangeReadBody(char* into, size_t size, size_t count, void* state) {
    auto& performing = *static_cast<Performing*>(state);
    if (!performing.goOn())
        return CURL_READFUNC_ABORT;
    return performing.request.body->read(reinterpret_cast<uint8_t*>(into), size * count);
}

// Adds the request's own authorities to the store libcurl filled with the
// system's.
CURLcode addTrustedAuthorities(CURL*, void* context, void* state) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    for (const std::string& pem : *static_cast<const std::vector<std::string>*>(state)) {
        BIO* input = BIO_new_mem_buf(pem.data(), int(pem.size()));
        while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) {
            X509_STORE_add_cert(store, certificate);
            X509_free(certificate);
        }
        BIO_free(input);
    }
    return CURLE_OK;
}

// libcurl calls it at least about once a second, even while nothing moves.
int exchangeProgress(void* state, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& performing = *static_cast<Performing*>(state);
    performing.listener.onSent(int64_t(uploaded));
    if (performing.request.idleTimeoutMs > 0) {
        curl_off_t nowUs = 0;
        curl_easy_getinfo(performing.curl, CURLINFO_TOTAL_TIME_T, &nowUs);
        if (performing.heardSomething || downloaded != performing.lastDownloaded ||
            uploaded != performing.lastUploaded) {
            performing.heardSomething = false;
            performing.lastDownloaded = downloaded;
            performing.lastUploaded = uploaded;
            performing.lastActiveUs = nowUs;
        } else if (nowUs - performing.lastActiveUs >= curl_off_t(performing.request.idleTimeoutMs) * 1000) {
            performing.timedOut = true;
            return 1;
        }
    }
    return performing.goOn() ? 0 : 1;
}

HttpExchange::Failure exchangeFailureOf(CURLcode code, bool stopped, bool timedOut) {
    if (timedOut)
        return HttpExchange::Failure::kTimedOut;
    if (stopped)
        return HttpExchange::Failure::kStopped;
    switch (code) {
    case CURLE_OK:
        return HttpExchange::Failure::kNone;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpExchange::Failure::kTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpExchange::Failure::kHostNotFound;
    case CURLE_COULDNT_CONNECT:
        return HttpExchange::Failure::kNoConnection;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return HttpExchange::Failure::kUntrusted;
    default:
        return HttpExchange::Failure::kOther;
    }
}

}  // namespace

void HttpExchange::initializeLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpExchange::Outcome HttpExchange::perform(Request& request, Listener& listener) {
    initializeLibrary();
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return {Failure::kOther, int32_t(CURLE_FAILED_INIT)};
    const Outcome outcome = performOn(curl, request, listener);
    curl_easy_cleanup(curl);
    return outcome;
}

HttpExchange::Outcome HttpExchange::performOn(void* handle, Request& request, Listener& listener) {
    CURL* curl = static_cast<CURL*>(handle);
    Performing performing{curl, request, listener};
    curl_slist* headers = nullptr;
    bool hasContentType = false;
    for (const auto& [name, value] : request.headers) {
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        hasContentType = hasContentType || strcasecmp(name.c_str(), "Content-Type") == 0;
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    performing.decoding = !namesHeader(request.headers, "Accept-Encoding");
    if (request.onlyCallerFields) {
        // No waiting either for a "100 Continue" the server may never send.
        headers = curl_slist_append(headers, "Accept:");
        headers = curl_slist_append(headers, "Expect:");
        if (!hasContentType)
            headers = curl_slist_append(headers, "Content-Type:");
        // Decoding stays on without the field it would add.
        if (performing.decoding)
            headers = curl_slist_append(headers, "Accept-Encoding:");
    }
    if (performing.decoding)
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "identity");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // Only then: libcurl's answer to a challenge counts as a redirect too.
    if (request.followRedirects)
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, request.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (request.pinnedPublicKey.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    } else {
        // The pin is the verification: libcurl checks it whatever the
        // other two say.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(curl, CURLOPT_PINNEDPUBLICKEY, request.pinnedPublicKey.c_str());
    }
    if (!request.trustedAuthorities.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, addTrustedAuthorities);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &request.trustedAuthorities);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
    // The idle time-out covers the opening too; the progress calls watch
    // the rest.
    if (request.idleTimeoutMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                         long(std::min<int64_t>(request.idleTimeoutMs, LONG_MAX)));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, exchangeHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &performing);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, exchangeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &performing);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, exchangeProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &performing);
    if (request.sendCookies)
        HttpCookieStorage::shared().attach(curl);
    if (!request.authUser.empty()) {
        // More than one method: libcurl first asks without credentials and
        // sends them only in answer to the server's challenge.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.authUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.authPassword.c_str());
    }
    const bool isPost = request.method == "POST";
    if (request.body != nullptr) {
        // The body goes out in the parts the source gives, never gathered.
        curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, 65536L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.bodyLength));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, exchangeReadBody);
        curl_easy_setopt(curl, CURLOPT_READDATA, &performing);
    } else if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (isPost) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
    }
    const bool bodyless = request.body == nullptr && (request.method == "GET" || request.method == "HEAD");
    if (!isPost && !bodyless && !request.method.empty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    // The source's file and buffers go with the exchange's end.
    request.body.reset();
    return {exchangeFailureOf(code, performing.stopped, performing.timedOut), int32_t(code)};
}

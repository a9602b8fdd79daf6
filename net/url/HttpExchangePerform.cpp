// The libcurl side of every exchange: the request's options and the
// callbacks that turn libcurl's header lines, body pieces, reads and
// progress into the listener's calls.
#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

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

    bool goOn() {
        stopped = stopped || !listener.keepGoing();
        return !stopped;
    }
};

size_t exchangeHeaderLine(char* bytes, size_t size, size_t count, void* state) {
    auto& performing = *static_cast<Performing*>(state);
    const size_t length = size * count;
    if (!performing.goOn())
        return 0;
    if (length >= 5 && strncasecmp(bytes, "HTTP/", 5) == 0) {
        // A new answer (after an interim one, a followed redirect or
        // libcurl's answer to a challenge) starts its own head.
        const std::string line(bytes, length);
        const size_t space = line.find(' ');
        performing.head = HttpExchange::Head();
        performing.head.status = space != std::string::npos ? std::atoi(line.c_str() + space + 1) : 0;
        return length;
    }
    if ((length == 2 && bytes[0] == '\r' && bytes[1] == '\n') || (length == 1 && bytes[0] == '\n')) {
        HttpExchange::Head& head = performing.head;
        curl_off_t expected = -1;
        curl_easy_getinfo(performing.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        head.expectedLength = int64_t(expected);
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

int exchangeProgress(void* state, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& performing = *static_cast<Performing*>(state);
    performing.listener.onSent(int64_t(uploaded));
    return performing.goOn() ? 0 : 1;
}

HttpExchange::Failure exchangeFailureOf(CURLcode code, bool stopped) {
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
    if (request.onlyCallerFields) {
        // No waiting either for a "100 Continue" the server may never send.
        headers = curl_slist_append(headers, "Accept:");
        headers = curl_slist_append(headers, "Expect:");
        if (!hasContentType)
            headers = curl_slist_append(headers, "Content-Type:");
    }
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
    return {exchangeFailureOf(code, performing.stopped), int32_t(code)};
}

#include "net/url/WebPageFetch.h"

#include <curl/curl.h>

namespace webpagefetch {

namespace {

size_t keepBody(char* bytes, size_t size, size_t count, void* target) {
    auto* body = static_cast<std::string*>(target);
    const size_t length = size * count;
    if (body->size() + length > kMaxPageBytes)
        return 0;
    body->append(bytes, length);
    return length;
}

int32_t errorOf(CURLcode code, size_t received) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return -1001;
    case CURLE_COULDNT_RESOLVE_HOST:
        return -1003;
    case CURLE_COULDNT_CONNECT:
        return -1004;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return -1202;
    case CURLE_WRITE_ERROR:
        return received >= kMaxPageBytes ? -1103 : -1000;
    default:
        return -1000;
    }
}

}  // namespace

Page fetch(const std::string& url, long timeoutSeconds) {
    Page page;
    page.url = url;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        page.error = -1000;
        return page;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &page.body);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        page.error = errorOf(code, page.body.size());
        page.body.clear();
    } else {
        char* effective = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr)
            page.url = effective;
        char* type = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr) {
            page.mimeType = type;
            const size_t parameters = page.mimeType.find(';');
            if (parameters != std::string::npos)
                page.mimeType.resize(parameters);
        }
    }
    curl_easy_cleanup(curl);
    return page;
}

}  // namespace webpagefetch

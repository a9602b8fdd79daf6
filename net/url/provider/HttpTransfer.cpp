#include "net/url/provider/HttpTransfer.h"

#include <curl/curl.h>

#include <mutex>

#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/HttpCookieStorage.h"
#include "net/url/HttpHeaders.h"
#include "player/util/ZarvoString.h"

namespace {

size_t headerCallback(char* bytes, size_t size, size_t count, void* transfer) {
    return static_cast<HttpTransfer*>(transfer)->onHeaderLine(bytes, size * count);
}

size_t bodyCallback(char* bytes, size_t size, size_t count, void* transfer) {
    return static_cast<HttpTransfer*>(transfer)->onBody(bytes, size * count);
}

void initializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRedirectStatus(int32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpTransfer::HttpTransfer(CocoaURLStreamProvider* provider, uint32_t generation, Settings settings)
    : m_provider(provider), m_generation(generation), m_settings(std::move(settings)) {}

size_t HttpTransfer::onHeaderLine(const char* bytes, size_t length) {
    if (m_provider->isCancelled(m_generation))
        return 0;
    const std::string line(bytes, length);
    if (line.compare(0, 5, "HTTP/") == 0) {
        // A new response (after an interim one, or libcurl's answer to a
        // challenge) starts its own block.
        m_headers.clear();
        m_challengeHeld = false;
        m_heldBody.clear();
        return length;
    }
    if (line == "\r\n" || line == "\n") {
        endOfHeaders();
        return length;
    }
    m_headers += line;
    return length;
}

void HttpTransfer::endOfHeaders() {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200)
        return;
    m_status = static_cast<int32_t>(status);
    ZarvoString location;
    HttpHeaders(m_headers.c_str(), HttpHeaders::kHeaderLines).getHeaderValue("Location", location);
    m_location = location.c_str() != nullptr ? location.c_str() : "";
    m_redirecting = m_settings.followRedirects && isRedirectStatus(m_status) && !m_location.empty();
    if (m_redirecting)
        return;
    curl_off_t expected = -1;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    char* effective = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_EFFECTIVE_URL, &effective);
    if (m_status == 401 && !m_settings.authUser.empty() && !m_challengeAnswered) {
        m_challengeAnswered = true;
        m_challengeHeld = true;
        m_heldExpected = static_cast<int64_t>(expected);
        m_heldUrl = effective != nullptr ? effective : "";
        return;
    }
    m_provider->postResponse(m_generation, m_status, m_headers, effective != nullptr ? effective : "",
                             static_cast<int64_t>(expected));
    m_responsePosted = true;
}

size_t HttpTransfer::onBody(const char* bytes, size_t length) {
    if (m_provider->isCancelled(m_generation))
        return 0;
    if (m_challengeHeld)
        m_heldBody.append(bytes, length);
    else if (!m_redirecting && length > 0)
        m_provider->postData(m_generation, std::vector<uint8_t>(bytes, bytes + length));
    return length;
}

void HttpTransfer::deliverHeldChallenge() {
    m_challengeHeld = false;
    m_provider->postResponse(m_generation, m_status, m_headers, m_heldUrl, m_heldExpected);
    m_responsePosted = true;
    if (!m_heldBody.empty())
        m_provider->postData(m_generation, std::vector<uint8_t>(m_heldBody.begin(), m_heldBody.end()));
    m_heldBody.clear();
}

void HttpTransfer::run() {
    initializeCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        m_provider->postError(m_generation, -108);
        return;
    }
    m_curl = curl;
    curl_slist* headers = nullptr;
    for (const std::string& line : m_settings.headerLines)
        headers = curl_slist_append(headers, line.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_settings.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, bodyCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    if (m_settings.sendCookies)
        HttpCookieStorage::shared().attach(curl);
    if (!m_settings.authUser.empty()) {
        // More than one method: libcurl first asks without credentials and
        // sends them only in answer to the server's challenge.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_settings.authUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_settings.authPassword.c_str());
    }
    if (m_settings.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (m_settings.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (m_settings.method == "POST" || !m_settings.body.empty()) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(m_settings.body.data()));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(m_settings.body.size()));
        }
        if (m_settings.method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, m_settings.method.c_str());
    }
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    if (result == CURLE_OK && m_challengeHeld)
        deliverHeldChallenge();
    if (result == CURLE_OK && m_redirecting)
        m_provider->postRedirect(m_generation, m_status, m_headers, m_location);
    else if (result == CURLE_OK)
        m_provider->postFinish(m_generation);
    else if (!m_provider->isCancelled(m_generation))
        m_provider->postError(m_generation, -static_cast<int32_t>(result));
    curl_easy_cleanup(curl);
    m_curl = nullptr;
}

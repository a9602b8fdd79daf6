#include "net/url/provider/HttpTransfer.h"

#include "net/url/HttpHeaders.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/util/ZarvoString.h"

namespace {

bool isRedirectStatus(int32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpTransfer::HttpTransfer(CocoaURLStreamProvider* provider, uint32_t generation, Settings settings)
    : m_provider(provider), m_generation(generation), m_settings(std::move(settings)) {}

bool HttpTransfer::keepGoing() { return !m_provider->isCancelled(m_generation); }

bool HttpTransfer::onHead(const HttpExchange::Head& head) {
    // A new response (after an interim one, or libcurl's answer to a
    // challenge) replaces a held one.
    m_challengeHeld = false;
    m_heldBody.clear();
    if (head.status < 200)
        return true;
    m_headers = head.lines;
    m_status = head.status;
    ZarvoString location;
    HttpHeaders(m_headers.c_str(), HttpHeaders::kHeaderLines).getHeaderValue("Location", location);
    m_location = location.c_str() != nullptr ? location.c_str() : "";
    m_redirecting = m_settings.followRedirects && isRedirectStatus(m_status) && !m_location.empty();
    if (m_redirecting)
        return true;
    if (m_status == 401 && !m_settings.authUser.empty() && !m_challengeAnswered) {
        m_challengeAnswered = true;
        m_challengeHeld = true;
        m_heldExpected = head.expectedLength;
        m_heldUrl = head.url;
        return true;
    }
    m_provider->postResponse(m_generation, m_status, m_headers, head.url, head.expectedLength);
    return true;
}

bool HttpTransfer::onBody(const char* bytes, size_t length) {
    if (m_challengeHeld)
        m_heldBody.append(bytes, length);
    else if (!m_redirecting && length > 0)
        m_provider->postData(m_generation, std::vector<uint8_t>(bytes, bytes + length));
    return true;
}

void HttpTransfer::deliverHeldChallenge() {
    m_challengeHeld = false;
    m_provider->postResponse(m_generation, m_status, m_headers, m_heldUrl, m_heldExpected);
    if (!m_heldBody.empty())
        m_provider->postData(m_generation, std::vector<uint8_t>(m_heldBody.begin(), m_heldBody.end()));
    m_heldBody.clear();
}

void HttpTransfer::run() {
    HttpExchange::Request request;
    request.url = m_settings.url;
    request.method = m_settings.method;
    for (const std::string& line : m_settings.headerLines) {
        const size_t colon = line.find(':');
        const size_t valueStart = line.find_first_not_of(' ', colon == std::string::npos ? line.size() : colon + 1);
        request.headers.emplace_back(line.substr(0, colon),
                                     valueStart == std::string::npos ? "" : line.substr(valueStart));
    }
    // A body goes with every method but GET and HEAD, as the request asks.
    const bool bodyless = m_settings.method == "GET" || m_settings.method == "HEAD";
    if (!bodyless && !m_settings.body.empty()) {
        request.bodyLength = int64_t(m_settings.body.size());
        request.body = HttpBodySource::ofBytes(std::move(m_settings.body));
    }
    request.sendCookies = m_settings.sendCookies;
    request.idleTimeoutMs = m_settings.idleTimeoutMs;
    request.onlyCallerFields = false;
    request.authUser = m_settings.authUser;
    request.authPassword = m_settings.authPassword;
    const HttpExchange::Outcome outcome = HttpExchange::perform(request, *this);
    if (outcome.succeeded() && m_challengeHeld)
        deliverHeldChallenge();
    if (outcome.succeeded() && m_redirecting)
        m_provider->postRedirect(m_generation, m_status, m_headers, m_location);
    else if (outcome.succeeded())
        m_provider->postFinish(m_generation);
    else if (!m_provider->isCancelled(m_generation))
        m_provider->postError(m_generation, -outcome.code);
}

#include "net/url/provider/URLStreamProvider.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "net/url/HttpHeaders.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/url/MultipartBody.h"

URLStreamProvider::URLStreamProvider(CorePlayer* player, Callback* callback)
    : NetworkASync(player->messageQueue()), m_player(player), m_callback(callback) {}

URLStreamProvider::~URLStreamProvider() = default;

void URLStreamProvider::setRequest(const Request& request) {
    setRequest(request, nullptr);
}

void URLStreamProvider::setRequest(const Request& request, std::unique_ptr<UrlStreamSecurity> requester) {
    m_request = request;
    m_requester = std::move(requester);
    m_url = request.url;
    m_firstUrl = request.url;
    const bool isGet = strcasecmp(request.method.c_str(), "GET") == 0;
    m_body.clear();
    bool binary = false;
    if (!isGet) {
        binary = request.binaryBody && !request.body.empty();
        m_body = request.body;
        if (!request.binaryBody) {
            // A text body ends at its first NUL.
            size_t length = 0;
            while (length < m_body.size() && m_body[length] != 0)
                length++;
            m_body.resize(length);
        }
    }
    m_headerText = request.headerText;
    const bool isPost = strcasecmp(request.method.c_str(), "POST") == 0;
    if (request.method.empty() || isGet || isPost)
        m_method = binary || (isPost && kPlayerVersionLevel >= 8) ? "POST" : "GET";
    else
        m_method = request.method;
    m_userAgent = request.userAgent;
}

bool URLStreamProvider::checkPostBody() const {
    const std::string contentType = m_headerText.substr(0, m_headerText.find_first_of("\r\n"));
    if (m_body.empty() || contentType.empty())
        return false;
    // A body too long to test is treated as flagged.
    return m_body.size() > size_t(INT32_MAX) ||
           checkMultipartBody(contentType.c_str(), m_body.data(), int32_t(m_body.size())) != 0;
}

bool URLStreamProvider::setResponseUrl(const char* url) {
    m_responseUrl = url != nullptr ? url : "";
    return m_callback->checkResponseUrl(m_responseUrl.c_str());
}

void URLStreamProvider::setResponseHeaders(const HttpHeaders& headers, int32_t status) {
    m_responseHeaders = std::make_unique<HttpHeaders>(headers);
    m_callback->passResponseHeaders(*m_responseHeaders, status);
}

bool URLStreamProvider::prepareRedirect(int32_t status) {
    // A permanent redirect asks for the very same request elsewhere.
    if (status == 308)
        return true;
    if (strcasecmp(m_method.c_str(), "POST") == 0 && status != 307) {
        m_method = "GET";
    } else if (strcasecmp(m_method.c_str(), "GET") != 0 && strcasecmp(m_method.c_str(), "HEAD") != 0) {
        return false;
    }
    m_body.clear();
    return true;
}

int64_t URLStreamProvider::idleTimeoutMs() const {
    // Below a millisecond (NaN too) none is set; a longer one than the
    // 31-bit clocks count saturates.
    const double asked = m_request.idleTimeoutMs;
    if (!(asked >= 1))
        return kDefaultIdleTimeoutMs;
    return int64_t(std::min(asked, double(INT32_MAX)));
}

void URLStreamProvider::releaseRequestData() {
    m_responseUrl.clear();
    m_method.clear();
    m_userAgent.clear();
    m_requester.reset();
    m_callback->reset();
}

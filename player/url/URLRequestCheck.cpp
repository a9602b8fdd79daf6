#include "player/url/URLRequestCheck.h"

#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

URLRequestCheck::URLRequestCheck(CorePlayer* player, URLRequest* request, SecurityContext* requester,
                                 const char* targetUrl, Completion completion)
    : UrlAccessCheck(player, requester, targetUrl, completion, nullptr), m_request(request) {}

URLRequestCheck::~URLRequestCheck() {
    delete m_request;
}

URLRequest* URLRequestCheck::takeRequest() {
    URLRequest* request = m_request;
    m_request = nullptr;
    return request;
}

void URLRequestCheck::start(CorePlayer* player, URLRequest* request, Completion completion,
                            std::vector<std::string> headerNames) {
    auto* check = new URLRequestCheck(player, request, request->context, request->url, completion);
    if (!headerNames.empty()) {
        check->needsHeaderAccess = true;
        check->headerNames = std::move(headerNames);
    }
    player->checkUrlStreamSecurity(check);
}

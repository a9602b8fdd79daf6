// URLRequestCheck: a security check of a URL request that holds the request
// until its completion takes it. A check deleted without its completion
// (the player closing) deletes the request too, with its load reference.
// The legacy loading natives check a request before they queue it; the
// queue checks a variable load before it delivers it.
#pragma once

#include <string>
#include <vector>

#include "net/UrlAccessCheck.h"

class CorePlayer;
class SecurityContext;
class URLRequest;

class URLRequestCheck final : public UrlAccessCheck {
public:
    // Checks the request's URL for the request's security context, asking
    // the target to accept `headerNames` when there are any, and hands it
    // to CorePlayer::checkUrlStreamSecurity; the completion runs now or
    // later.
    static void start(CorePlayer* player, URLRequest* request, Completion completion,
                      std::vector<std::string> headerNames);
    // A check of `targetUrl` for `requester` that holds `request`; the
    // caller sets the check's modes and starts it.
    URLRequestCheck(CorePlayer* player, URLRequest* request, SecurityContext* requester, const char* targetUrl,
                    Completion completion);
    ~URLRequestCheck() override;

    // The request, now the caller's.
    URLRequest* takeRequest();
    // The request of the check a completion received.
    static URLRequest* takeRequestOf(UrlAccessCheck& check) {
        return static_cast<URLRequestCheck&>(check).takeRequest();
    }

private:
    URLRequest* m_request;
};

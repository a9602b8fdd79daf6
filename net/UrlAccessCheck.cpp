#include "net/UrlAccessCheck.h"

#include "net/SecurityContext.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace {

std::string normalized(const char* url) {
    ZarvoString out;
    stripDefaultPort(url != nullptr ? url : "", out);
    return out.c_str() != nullptr ? out.c_str() : "";
}

}  // namespace

UrlAccessCheck::UrlAccessCheck(CorePlayer* player, SecurityContext* requester, const char* targetUrl,
                               Completion completion, void* owner)
    : GCRoot(player->gc()),
      m_player(player),
      m_requester(requester),
      m_completion(completion),
      m_owner(owner) {
    if (requester != nullptr) {
        m_requesterUrl = normalized(requester->getUrl());
        m_requesterTopUrl = requester->getTopUrl() != nullptr ? requester->getTopUrl() : "";
    }
    setTargetUrl(targetUrl);
}

void UrlAccessCheck::setTargetUrl(const char* url) {
    m_targetText = url != nullptr ? url : "";
    m_targetUrl = normalized(url);
}

void UrlAccessCheck::complete(int32_t verdict) {
    if (m_completion != nullptr && !m_player->isClosing() && !m_player->isTearingDown())
        m_completion(*this, verdict == 1 ? 1 : 0);
    delete this;
}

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

UrlAccessCheck::~UrlAccessCheck() {
    if (m_holder != nullptr)
        *m_holder = nullptr;
}

void UrlAccessCheck::complete(int32_t verdict) {
    // The completion may start another check that the same field holds.
    if (m_holder != nullptr)
        *m_holder = nullptr;
    m_holder = nullptr;
    const bool live = !m_player->isClosing() && !m_player->isTearingDown();
    if (live && verdict != 1)
        m_player->notifyDebuggerSecurityError(m_targetUrl.c_str(), m_requesterUrl.c_str(), 0);
    if (m_completion != nullptr && live)
        m_completion(*this, verdict == 1 ? 1 : 0);
    delete this;
}

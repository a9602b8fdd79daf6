#include "display/LoaderStream.h"

#include "content/ScriptPlayer.h"
#include "display/LoaderObject.h"
#include "net/SecurityContextTable.h"
#include "net/url/HttpHeaders.h"
#include "player/util/ZarvoString.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/core/AvmCore.h"

namespace PlayerScript {

LoaderStream::LoaderStream(CorePlayer* player, LoaderObject* loader, ScriptPlayer* content)
    : ScriptRequestLoader(player), m_loader(loader), m_content(content) {}

void LoaderStream::detach() {
    m_loader = nullptr;
    closeEndpoint();
}

bool LoaderStream::reportsToLoader() const {
    if (isEndpointClosed() || m_loader == nullptr || player()->isClosing() || player()->isTearingDown())
        return false;
    auto* core = static_cast<PlayerAvmCore*>(player()->avmCore());
    return core != nullptr && !core->isDestroyed();
}

ScriptPlayer* LoaderStream::createTarget() {
    return m_content;
}

bool LoaderStream::mayStart() {
    if (!reportsToLoader())
        return false;
    m_state = kStarted;
    m_content->setStreamOpened();
    m_loader->dispatchOpen();
    return !isEndpointClosed();
}

void LoaderStream::onOpen(int64_t expectedLength) {
    if (!reportsToLoader())
        return;
    m_content->setExpectedTotal(expectedLength < 0 ? 0 : expectedLength);
    m_loader->onBytesTotal(expectedLength <= 0                ? 0
                           : expectedLength > int64_t(UINT32_MAX) ? UINT32_MAX
                                                                  : uint32_t(expectedLength));
}

bool LoaderStream::checkResponseUrl(const char* url) {
    if (isEndpointClosed())
        return true;
    if (hasPathTraversal(url, true)) {
        onError();
        return false;
    }
    m_content->setUrl(url);
    // The content joins the context of its URL.
    UrlResolution resolved;
    if (m_content->securityContext() == nullptr && resolved.set(url))
        m_content->setSecurityContext(player()->securityContexts().getContext(
            player()->gc(), resolved, m_content->getSwfVersion(), true, SecurityContextTable::kDefaultHint,
            m_content));
    return true;
}

void LoaderStream::passResponseHeaders(const HttpHeaders& headers, int32_t) {
    ZarvoString disposition;
    if (headers.getHeaderValue("Content-Disposition", disposition))
        m_content->setContentDisposition(disposition.c_str());
}

void LoaderStream::onData(const uint8_t* bytes, int32_t length) {
    if (!reportsToLoader())
        return;
    const bool first = m_firstChunk;
    m_firstChunk = false;
    m_content->sniffContentKind(bytes, length, first);
}

void LoaderStream::onComplete() {
    if (reportsToLoader()) {
        m_state = kCompleted;
        // Held on the stack, the content and its Loader stay alive through
        // the completion's events.
        LoaderObject* volatile loader = m_loader.value();
        ScriptPlayer* volatile content = m_content;
        content->streamStateChanged();
        content->streamComplete(true, player()->getContentVersion());
        (void)loader;
        closeEndpoint();
    }
    provider()->releaseRequestData();
}

void LoaderStream::onError() {
    if (reportsToLoader()) {
        closeEndpoint();
        m_loader->failWithIOError(m_state == kStarted ? 2036 : 2035);
    }
    closeEndpoint();
    provider()->releaseRequestData();
}

void LoaderStream::release() {
    if (LoaderObject* loader = m_loader.value())
        loader->streamGone(this);
    m_loader = nullptr;
    ScriptRequestLoader::release();
}

}  // namespace PlayerScript

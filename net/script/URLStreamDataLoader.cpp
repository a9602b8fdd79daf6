#include "net/script/URLStreamDataLoader.h"

#include "net/UrlAccessCheck.h"
#include "net/script/URLStreamObject.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlResolution.h"
#include "player/CorePlayer.h"

namespace PlayerScript {

URLStreamDataLoader::URLStreamDataLoader(CorePlayer* player, URLStreamObject* stream,
                                         SecurityContext* context, Access access)
    : ScriptRequestLoader(player), m_stream(stream), m_securityContext(context), m_access(access) {}

void URLStreamDataLoader::detach() {
    m_stream = nullptr;
    closeEndpoint();
}

bool URLStreamDataLoader::start() {
    if (isEndpointClosed())
        return false;
    if (m_access == Access::kRefused) {
        if (URLStreamObject* stream = m_stream.value())
            stream->refuse();
        return false;
    }
    if (requestUrl().empty()) {
        // The request named no URL that resolves.
        onError();
        return false;
    }
    if (m_access == Access::kNeedsPolicyFile) {
        runAccessCheck(
            new UrlAccessCheck(player(), m_securityContext, requestUrl().c_str(), onAccessVerdict, this));
        return true;
    }
    return ScriptRequestLoader::start();
}

void URLStreamDataLoader::onAccessVerdict(UrlAccessCheck& check, int32_t verdict) {
    auto* loader = static_cast<URLStreamDataLoader*>(loaderOfVerdict(check));
    if (loader == nullptr)
        return;
    if (verdict != 1) {
        loader->m_access = Access::kRefused;
        loader->onSecurityFailure();
        return;
    }
    loader->m_access = Access::kAllowed;
    loader->ScriptRequestLoader::start();
}

bool URLStreamDataLoader::mayStart() {
    if (isEndpointClosed())
        return false;
    if (URLStreamObject* stream = m_stream.value())
        stream->dispatchOpen();
    return !isEndpointClosed();
}

void URLStreamDataLoader::onOpen(int64_t expectedLength) {
    if (isEndpointClosed())
        return;
    if (URLStreamObject* stream = m_stream.value())
        stream->setBytesTotal(expectedLength);
}

bool URLStreamDataLoader::checkResponseUrl(const char* url) {
    if (isEndpointClosed())
        return true;
    if (hasPathTraversal(url, true)) {
        onError();
        return false;
    }
    // Where a redirect ended is checked again before any byte arrives.
    const bool goesOn = checkResponseUrlAccess(m_securityContext, url);
    if (URLStreamObject* stream = m_stream.value())
        stream->dispatchResponseStatus();
    return goesOn && !isEndpointClosed();
}

void URLStreamDataLoader::onSecurityFailure() {
    if (URLStreamObject* stream = m_stream.value())
        stream->refuse();
}

void URLStreamDataLoader::onData(const uint8_t* bytes, int32_t length) {
    if (holdWhileChecking(bytes, length) || isEndpointClosed())
        return;
    if (URLStreamObject* stream = m_stream.value())
        stream->receive(bytes, length);
}

void URLStreamDataLoader::onComplete() {
    if (holdWhileChecking(nullptr, 0))
        return;
    if (!isEndpointClosed()) {
        if (URLStreamObject* stream = m_stream.value())
            stream->finish();
        closeEndpoint();
    }
    provider()->releaseRequestData();
}

void URLStreamDataLoader::onError() {
    if (!isEndpointClosed()) {
        if (URLStreamObject* stream = m_stream.value())
            stream->fail();
        closeEndpoint();
    }
    provider()->releaseRequestData();
}

void URLStreamDataLoader::release() {
    if (URLStreamObject* stream = m_stream.value())
        stream->loaderGone(this);
    m_stream = nullptr;
    ScriptRequestLoader::release();
}

}  // namespace PlayerScript

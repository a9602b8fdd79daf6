#include "net/script/URLStreamDataLoader.h"

#include <cstdint>
#include <fstream>
#include <vector>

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
    if (digest() != nullptr && !cachedPath().empty())
        return serveFromCache();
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

bool URLStreamDataLoader::serveFromCache() {
    std::ifstream in(cachedPath(), std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        in.seekg(0, std::ios::beg);
        if (size >= 0 && size <= std::streamoff(INT32_MAX)) {
            bytes.resize(size_t(size));
            in.read(reinterpret_cast<char*>(bytes.data()), size);
        }
    }
    if (!in || in.gcount() != std::streamsize(bytes.size())) {
        setCachedPath({});
        onError();
        return false;
    }
    if (!mayStart())
        return false;
    onOpen(int64_t(bytes.size()));
    if (!bytes.empty())
        onData(bytes.data(), int32_t(bytes.size()));
    onComplete();
    return true;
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

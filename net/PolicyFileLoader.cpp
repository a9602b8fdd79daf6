#include "net/PolicyFileLoader.h"

#include "net/PolicyFileManager.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"

bool PolicyFileLoader::fetch(const char* url) {
    m_requestedUrl = url;
    URLStreamProvider::Request request;
    if (!request.url.set(url)) {
        closeEndpoint();
        return false;
    }
    request.method = "GET";
    request.flags = kPolicyFileRequest;
    setRequest(request, nullptr);
    if (start())
        return true;
    // A provider that failed to start has called back already, or never will.
    closeEndpoint();
    return m_finished;
}

bool PolicyFileLoader::mayStart() {
    return !isEndpointClosed();
}

bool PolicyFileLoader::checkResponseUrl(const char*) {
    // The manager judges where the file came from once it is complete.
    return true;
}

void PolicyFileLoader::onData(const uint8_t* bytes, int32_t length) {
    if (!isEndpointClosed() && length > 0)
        m_body.append(reinterpret_cast<const char*>(bytes), size_t(length));
}

void PolicyFileLoader::onComplete() {
    finish(true);
}

void PolicyFileLoader::onError() {
    finish(false);
}

void PolicyFileLoader::finish(bool success) {
    if (m_finished)
        return;
    m_finished = true;
    closeEndpoint();
    const std::string finalUrl =
        provider()->responseUrl().empty() ? m_requestedUrl : provider()->responseUrl();
    player()->policyFiles().onHttpPolicyLoaded(m_requestedUrl.c_str(), finalUrl.c_str(), success,
                                               m_body.c_str(), provider()->responseHeaders());
    provider()->releaseRequestData();
}

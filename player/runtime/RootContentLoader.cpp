#include "player/runtime/RootContentLoader.h"

#include <cstdio>

#include "content/ScriptPlayer.h"
#include "net/url/UrlStreamSecurity.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/DescriptorStartup.h"
#include "player/runtime/QORRuntime.h"

RootContentLoader::RootContentLoader(QORRuntime& runtime, CTAppDescriptor& descriptor, std::string rootUrl)
    : URLStreamLoader(runtime.player()),
      m_runtime(runtime),
      m_descriptor(descriptor),
      m_rootUrl(std::move(rootUrl)) {}

bool RootContentLoader::startRootContent(QORRuntime& runtime, CTAppDescriptor& descriptor,
                                         const std::string& rootUrl) {
    auto* loader = new RootContentLoader(runtime, descriptor, rootUrl);
    URLStreamProvider::Request request;
    if (!request.url.set(rootUrl.c_str())) {
        loader->fail();
        loader->closeEndpoint();
        return false;
    }
    request.flags = kTargetRootContent;
    request.synchronous = true;
    CTPlayer* player = runtime.player();
    loader->setRequest(request,
                       std::make_unique<UrlStreamSecurity>(player->gc(), runtime.appSecurityContext(),
                                                           UrlStreamSecurity::kRequesterContent));
    // A read that cannot start has reported its failure already.
    loader->start();
    return !loader->m_failed;
}

void RootContentLoader::onComplete() {
    if (isEndpointClosed()) {
        URLStreamLoader::onComplete();
        return;
    }
    ScriptPlayer* root = getTarget();
    URLStreamLoader::onComplete();
    if (root == nullptr || root->status() != 0) {
        fail();
        return;
    }
    descriptorstartup::dispatchStartupInvoke(m_runtime, m_descriptor);
}

void RootContentLoader::onError() {
    const bool wasOpen = !isEndpointClosed();
    URLStreamLoader::onError();
    if (wasOpen)
        fail();
}

void RootContentLoader::fail() {
    if (m_failed)
        return;
    m_failed = true;
    std::fprintf(stderr, "start-up: the root content %s cannot be read or is no SWF\n", m_rootUrl.c_str());
}

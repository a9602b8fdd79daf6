#include "player/runtime/RootContentLoader.h"

#include <filesystem>

#include "content/ScriptPlayer.h"
#include "net/url/UrlStreamSecurity.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "player/runtime/DescriptorStartup.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/StartupFailure.h"
#include "storage/files/FileRoots.h"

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
        loader->fail("its URL " + rootUrl + " is not valid");
        loader->closeEndpoint();
        return false;
    }
    runtime.player()->setRootUrl(request.url);
    runtime.player()->setResolveAgainstRoot(descriptor.resolveURLAgainstRootSWF());
    runtime.player()->setPingbackEnabled(descriptor.enablePingback());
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
    // An empty or cut-short file completes like a whole one: the content
    // would wait for bytes that never come.
    std::string failure = readFailure();
    if (failure.empty())
        failure = root != nullptr ? root->loadFailure() : "the file gave no content";
    if (!failure.empty()) {
        fail(failure);
        return;
    }
    descriptorstartup::dispatchStartupInvoke(m_runtime, m_descriptor);
}

void RootContentLoader::onError() {
    const bool wasOpen = !isEndpointClosed();
    URLStreamLoader::onError();
    if (!wasOpen)
        return;
    const std::string failure = readFailure();
    fail(failure.empty() ? "the file cannot be read" : failure);
}

std::string RootContentLoader::rootFile() const {
    return FileRoots::applicationDirectory() + "/" + m_descriptor.initialWindowContent();
}

std::string RootContentLoader::readFailure() const {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(rootFile(), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return "no such file";
    if (status.type() == std::filesystem::file_type::directory)
        return "a folder, not a SWF file";
    if (status.type() != std::filesystem::file_type::regular)
        return "the file cannot be read";
    return std::string();
}

void RootContentLoader::fail(const std::string& reason) {
    if (m_failed)
        return;
    m_failed = true;
    startupfailure::report({rootFile(), "the root content cannot start: " + reason});
}

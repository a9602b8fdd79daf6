// What a URL load does to the content it fills, as its URLStreamLoader
// reports it: the open, the bytes, the final URL, the end and the failure.
// A content made for a variable or data load goes once it has handed over
// its text.
#include <cstring>
#include <string>

#include "content/ScriptPlayer.h"
#include "legacy/ScriptObject.h"
#include "memory/SystemMalloc.h"
#include "net/stream/connection/NetConnectionCore.h"
#include "net/stream/connection/RemotingConnection.h"
#include "net/url/UrlResolution.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamLoader.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

namespace {

// Content of this version and later is given its requested URL at the end
// only when an object asked for the load.
constexpr int kFirstVersionWithoutRequestedUrl = 9;

bool sameUrl(const UrlResolution& a, const UrlResolution& b) {
    const char* left = a.url.c_str() != nullptr ? a.url.c_str() : "";
    const char* right = b.url.c_str() != nullptr ? b.url.c_str() : "";
    return std::strcmp(left, right) == 0;
}

// The object a remoting post's answer is for, or null for other loads.
ScriptObject* remotingPacketOf(URLStreamLoader* loader) {
    if ((loader->requestFlags() & URLRequest::kRemoting) == 0)
        return nullptr;
    ScriptObject* packet = loader->targetValue().objectValue();
    return packet != nullptr && packet->kind() == kObjectKindRemotingPacket ? packet : nullptr;
}

// The failure of a remoting post as its connection reports it: "HTTP: "
// and the status, or "Failed" without one.
std::string remotingFailureText(int32_t httpStatus) {
    return httpStatus != 0 ? "HTTP: Status " + std::to_string(httpStatus) : "HTTP: Failed";
}

}  // namespace

bool CorePlayer::onLoaderOpen(URLStreamLoader* loader) {
    ScriptPlayer* target = loader->prepareTarget();
    if (target == nullptr) {
        loader->closeEndpoint();
        return false;
    }
    target->setStreamOpened();
    return true;
}

void CorePlayer::onLoaderData(URLStreamLoader* loader, const uint8_t* data, int32_t length) {
    if (m_quitRequested)
        return;
    loader->prepareTarget();
    if (ScriptObject* packet = remotingPacketOf(loader)) {
        if (NetConnectionCore* owner = findRemotingOwner(packet))
            owner->onRemotingData(packet, data, length);
        return;
    }
    onLoaderMovieData(loader, data, length);
}

void CorePlayer::onLoaderMovieData(URLStreamLoader* loader, const uint8_t* data, int32_t length) {
    if (ScriptPlayer* target = loader->getTarget())
        target->sniffContentKind(data, length, true);
}

void CorePlayer::onLoaderUrl(URLStreamLoader* loader, const char* url) {
    if (ScriptPlayer* target = loader->getTarget())
        target->setUrl(loader->contentUrl().empty() ? url : loader->contentUrl().c_str());
}

void CorePlayer::onLoaderClosed(URLStreamLoader* loader) {
    ScriptPlayer* target = loader->getTarget();
    if (target != nullptr && (target->url() == nullptr || target->url()[0] == 0)) {
        const UrlResolution& first = loader->provider()->firstUrl();
        const UrlResolution& last = loader->provider()->url();
        if (!loader->contentUrl().empty())
            target->setUrl(loader->contentUrl().c_str());
        else if (!sameUrl(first, last))
            target->setUrl(last.url.c_str());
        else if (getContentVersion() < kFirstVersionWithoutRequestedUrl || loader->targetValue().isObject())
            target->setUrl(first.url.c_str());
    }
    if (ScriptObject* packet = remotingPacketOf(loader)) {
        if (NetConnectionCore* owner = findRemotingOwner(packet))
            owner->finishRemotingCall(packet);
    }
    onLoaderComplete(loader);
}

void CorePlayer::onLoaderComplete(URLStreamLoader* loader) {
    // A remoting post's content took none of the bytes.
    ScriptPlayer* target = remotingPacketOf(loader) == nullptr ? loader->getTarget() : nullptr;
    if (target != nullptr)
        target->streamStateChanged();
    loader->markLoadDone();
    if (ScriptPlayer* target = loader->getTarget()) {
        target->streamComplete(true, getContentVersion());
        dropVariablesContent(loader);
    }
}

void CorePlayer::onLoaderError(URLStreamLoader* loader) {
    if (loader->isLoadDone())
        return;
    if (ScriptObject* packet = remotingPacketOf(loader)) {
        if (NetConnectionCore* owner = findRemotingOwner(packet)) {
            ScriptAtom uri;
            char* details = getMemberByName(packet, "uri", &uri, 0, nullptr) == 1 && uri.isString()
                                ? uri.toUtf8Copy()
                                : nullptr;
            owner->sendRemotingStatus(packet, "error", "NetConnection.Call.Failed",
                                      remotingFailureText(loader->provider()->httpStatus()).c_str(),
                                      details != nullptr ? details : "");
            TXgc::systemFree(details);
        }
    }
    loader->markLoadDone();
    // Once the platform has been told to quit, no content hears of it.
    if (m_quitHandled)
        return;
    if (loader->getTarget() == nullptr && (m_closing || m_quitRequested))
        return;
    if (ScriptPlayer* target = loader->prepareTarget()) {
        target->streamComplete(false, getContentVersion());
        dropVariablesContent(loader);
    }
}

void CorePlayer::dropVariablesContent(URLStreamLoader* loader) {
    // The handler the completion ran may have reset the player, and the
    // content with it: the loader's handle then reads none.
    ScriptPlayer* target = loader->getTarget();
    if (target != nullptr && (loader->requestFlags() & URLStreamLoader::kTargetVariables) != 0)
        deleteRetiredContent(target);
}

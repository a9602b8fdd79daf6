#include "media/picker/MediaManager.h"

#include "media/picker/IOSMediaManagerOperation.h"
#include "media/picker/MediaBuffer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/media/InputMediaStreamObject.h"
#include "player/script/media/MediaPromiseObject.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

class MediaStatusMessage final : public NetworkASyncMessageImpl {
public:
    explicit MediaStatusMessage(int32_t errorId) : m_errorId(errorId) {}
    void deliver(NetworkASync* endpoint) override {
        static_cast<MediaManagerOperation*>(endpoint)->deliverStatus(m_errorId);
    }

private:
    int32_t m_errorId;
};

class MediaBrowseMessage final : public NetworkASyncMessageImpl {
public:
    MediaBrowseMessage(int32_t errorId, bool isFile, std::string uri, std::string mediaType,
                       std::string relativePath)
        : m_errorId(errorId), m_isFile(isFile), m_uri(std::move(uri)), m_mediaType(std::move(mediaType)),
          m_relativePath(std::move(relativePath)) {}
    void deliver(NetworkASync* endpoint) override {
        static_cast<MediaManagerOperation*>(endpoint)->deliverBrowse(m_errorId, m_isFile, m_uri, m_mediaType,
                                                                     m_relativePath);
    }

private:
    int32_t m_errorId;
    bool m_isFile;
    std::string m_uri;
    std::string m_mediaType;
    std::string m_relativePath;
};

class MediaBufferMessage final : public NetworkASyncMessageImpl {
public:
    MediaBufferMessage(std::unique_ptr<PlatformMediaBuffer> buffer, std::string mediaType)
        : m_buffer(std::move(buffer)), m_mediaType(std::move(mediaType)) {}
    void deliver(NetworkASync* endpoint) override {
        static_cast<MediaManagerOperation*>(endpoint)->deliverBuffer(std::move(m_buffer), m_mediaType);
    }

private:
    std::unique_ptr<PlatformMediaBuffer> m_buffer;
    std::string m_mediaType;
};

}  // namespace

// ---- MediaManager ----

MediaManagerOperation* MediaManager::createOperation() {
    return new IOSMediaManagerOperation(m_player);
}

// ---- MediaManagerOperation ----

MediaManagerOperation::MediaManagerOperation(CorePlayer* player)
    : GCRoot(player->gc()), NetworkASync(player->messageQueue()), m_player(player),
      m_link(std::make_shared<OperationLink>()) {
    m_link->operation = this;
}

MediaManagerOperation::~MediaManagerOperation() {
    m_link->operation = nullptr;
}

void MediaManagerOperation::setCompletionCallback(PlayerScript::EventDispatcherObject* target,
                                                  CompletionCallback callback) {
    m_scriptObject = target;
    m_completionCallback = callback;
}

void MediaManagerOperation::setBrowseCallback(PlayerScript::EventDispatcherObject* target, BrowseCallback callback) {
    m_scriptObject = target;
    m_browseCallback = callback;
}

void MediaManagerOperation::addBitmapData(Canvas*) {
    postStatus(PlayerScript::kErrorCalledInWrongSequence);
}

void MediaManagerOperation::browseForImage() {
    postBrowse(PlayerScript::kErrorCalledInWrongSequence, false, "", "", "");
}

void MediaManagerOperation::browseForImageWithOptions(double, double, const SRECT&) {
    postBrowse(PlayerScript::kErrorCalledInWrongSequence, false, "", "", "");
}

void MediaManagerOperation::postStatus(int32_t errorId) {
    postMessage(new MediaStatusMessage(errorId));
}

void MediaManagerOperation::postBrowse(int32_t errorId, bool isFile, std::string uri, std::string mediaType,
                                       std::string relativePath) {
    postMessage(new MediaBrowseMessage(errorId, isFile, std::move(uri), std::move(mediaType), std::move(relativePath)));
}

void MediaManagerOperation::postBuffer(std::unique_ptr<PlatformMediaBuffer> buffer, std::string mediaType) {
    postMessage(new MediaBufferMessage(std::move(buffer), std::move(mediaType)));
}

void MediaManagerOperation::requestStop() {
    m_link->operation = nullptr;
    setHeld(false);
}

void MediaManagerOperation::deliverStatus(int32_t errorId) {
    close();
    if (m_scriptObject != nullptr && m_completionCallback != nullptr)
        m_completionCallback(m_scriptObject.value(), errorId);
}

void MediaManagerOperation::deliverBrowse(int32_t errorId, bool isFile, const std::string& uri,
                                          const std::string& mediaType, const std::string& relativePath) {
    close();
    if (m_scriptObject != nullptr && m_browseCallback != nullptr)
        m_browseCallback(m_scriptObject.value(), errorId, isFile, uri, mediaType, relativePath);
}

void MediaManagerOperation::deliverBuffer(std::unique_ptr<PlatformMediaBuffer> buffer, const std::string& mediaType) {
    close();
    PlayerScript::EventDispatcherObject* target = m_scriptObject.value();
    if (target == nullptr)
        return;
    PlayerScript::PlayerToplevel* toplevel = PlayerScript::PlayerToplevel::of(target);
    PlayerScript::InputMediaStreamObject* stream = PlayerScript::InputMediaStreamObject::create(toplevel);
    stream->attachReader(std::move(buffer));
    Nerith::AvmCore* core = target->core();
    PlayerScript::dispatchMediaEventWithStream(target, core->internCString("select"), false, false, stream,
                                               core->newStringUTF8(mediaType.c_str()));
}

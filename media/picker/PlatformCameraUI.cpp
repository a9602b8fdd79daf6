#include "media/picker/PlatformCameraUI.h"

#include <memory>

#include "media/picker/MediaBuffer.h"
#include "media/picker/MediaErrorIds.h"
#include "memory/GC.h"
#include "platform/ioskit/MainThreadQueue.h"
#include "platform/ioskit/PhotoLibrary.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/events/EventDispatcherObject.h"
#include "player/script/media/InputMediaStreamObject.h"
#include "player/script/media/MediaPromiseObject.h"

namespace {

// Main thread only: a camera picker is open in the process.
bool g_cameraCaptureInProgress = false;

constexpr int32_t kErrorCameraUnavailable = 2014;

}  // namespace

PlatformCameraUI::PlatformCameraUI(CorePlayer* player, PlayerScript::EventDispatcherObject* object)
    : GCRoot(player->gc()),
      m_player(player),
      m_objectRef(player->gc()->getWeakRef(object)),
      m_self(std::make_shared<PlatformCameraUI*>(this)) {}

// A capture its player stopped never answers: it must not hold the
// process's camera interface for good.
PlatformCameraUI::~PlatformCameraUI() {
    if (m_captureOpen) {
        g_cameraCaptureInProgress = false;
        ioskit::dismissCameraPicker();
    }
    *m_self = nullptr;
}

PlayerScript::EventDispatcherObject* PlatformCameraUI::object() const {
    return m_objectRef->getAs<PlayerScript::EventDispatcherObject>();
}

void PlatformCameraUI::holdObject(bool hold) { m_objectHold = hold ? object() : nullptr; }

void PlatformCameraUI::reportStatus(Status status) {
    PlayerScript::EventDispatcherObject* target = object();
    if (target == nullptr)
        return;
    Nerith::AvmCore* core = target->core();
    const char* text = "";
    int32_t id = 0;
    switch (status) {
        case kBusy:
            text = "busy";
            id = media_picker::kErrorPickerBusy;
            break;
        case kIOError:
            text = "ioError";
            id = media_picker::kErrorAlbumFailed;
            break;
        case kUnavailable:
            text = "unavailable";
            id = kErrorCameraUnavailable;
            break;
    }
    PlayerScript::dispatchErrorEvent(target, core->internCString("error"), false, false,
                                     core->internCString(text), id);
}

void PlatformCameraUI::launch(const std::string& mediaType) {
    if (!ioskit::cameraSourceAvailable()) {
        reportStatus(kUnavailable);
        return;
    }
    if (g_cameraCaptureInProgress) {
        reportStatus(kBusy);
        return;
    }
    const bool forVideo = mediaType == "video";
    if (!forVideo && mediaType != "image")
        return;
    g_cameraCaptureInProgress = true;
    m_captureOpen = true;
    std::weak_ptr<PlatformCameraUI*> self = m_self;
    // The picker shows on the next turn.
    ioskit::mainThreadQueue().post([self, forVideo] {
        if (self.expired() || *self.lock() == nullptr)
            return;
        ioskit::presentCameraPicker(
            forVideo,
            [self](std::vector<uint8_t> bgra, int32_t width, int32_t height) {
                if (std::shared_ptr<PlatformCameraUI*> ui = self.lock(); ui && *ui != nullptr)
                    (*ui)->photoTaken(std::move(bgra), width, height);
            },
            [self](std::string url) {
                if (std::shared_ptr<PlatformCameraUI*> ui = self.lock(); ui && *ui != nullptr)
                    (*ui)->videoRecorded(url);
            },
            [self] {
                if (std::shared_ptr<PlatformCameraUI*> ui = self.lock(); ui && *ui != nullptr)
                    (*ui)->cancelled();
            });
    });
    holdObject(true);
}

void PlatformCameraUI::photoTaken(std::vector<uint8_t> bgra, int32_t width, int32_t height) {
    g_cameraCaptureInProgress = false;
    m_captureOpen = false;
    ioskit::dismissCameraPicker();
    PlayerEntryGuard guard(m_player);
    PlayerScript::EventDispatcherObject* target = object();
    if (target == nullptr || !guard.isOpen())
        return;
    guard.run([&] {
        auto image = std::make_shared<ioskit::PickedImage>();
        image->bgra = std::move(bgra);
        image->width = width;
        image->height = height;
        auto buffer = std::make_unique<PlatformMediaBuffer>();
        buffer->setImage(std::move(image));
        auto* toplevel = PlayerScript::PlayerToplevel::of(target);
        PlayerScript::InputMediaStreamObject* stream = PlayerScript::InputMediaStreamObject::create(toplevel);
        stream->attachReader(std::move(buffer));
        Nerith::AvmCore* core = target->core();
        PlayerScript::dispatchMediaEventWithStream(target, core->internCString("complete"), false, false, stream,
                                                   core->internCString("image"));
    });
    didComplete();
}

void PlatformCameraUI::videoRecorded(const std::string& url) {
    g_cameraCaptureInProgress = false;
    m_captureOpen = false;
    ioskit::dismissCameraPicker();
    PlayerEntryGuard guard(m_player);
    PlayerScript::EventDispatcherObject* target = object();
    if (target == nullptr)
        return;
    guard.run([&] {
        Nerith::AvmCore* core = target->core();
        if (url.empty()) {
            reportStatus(kIOError);
            return;
        }
        const std::string relativePath = url.substr(url.find_last_of('/') + 1);
        PlayerScript::dispatchMediaEventWithFile(target, core->internCString("complete"), false, false,
                                                 core->newStringUTF8(url.c_str()), core->internCString("video"),
                                                 core->newStringUTF8(relativePath.c_str()));
    });
    didComplete();
}

void PlatformCameraUI::cancelled() {
    g_cameraCaptureInProgress = false;
    m_captureOpen = false;
    ioskit::dismissCameraPicker();
    PlayerEntryGuard guard(m_player);
    PlayerScript::EventDispatcherObject* target = object();
    if (target == nullptr)
        return;
    guard.run([&] { PlayerScript::dispatchSimpleEvent(target, target->core()->internCString("cancel"), false, false); });
    didComplete();
}

void PlatformCameraUI::didComplete() {
    std::weak_ptr<PlatformCameraUI*> self = m_self;
    ioskit::mainThreadQueue().post([self] {
        if (std::shared_ptr<PlatformCameraUI*> ui = self.lock(); ui && *ui != nullptr)
            (*ui)->holdObject(false);
    });
}

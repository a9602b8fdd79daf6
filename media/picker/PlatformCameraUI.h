// PlatformCameraUI: the device side of one CameraUI object. A launch checks
// that a camera exists and that no other capture is open (the process has
// one camera interface), then shows the camera picker; a photo comes back
// as an in-memory promise over an InputMediaStream, a video as a
// file-based promise of the movie's URL, both in "complete", and a cancel
// as "cancel". While a capture is open the platform object holds its
// script object; it lets go one main-queue turn after the outcome.
//
// The script object owns the platform object and is reached from it only
// weakly: this root's range is scanned, so a plain pointer back would mark
// the object, and an object in a cycle (its listener holding it) would then
// live as long as the player. Outcomes arrive from the main-thread queue,
// outside the player's frame, and enter the player first; each finds the
// object through the weak reference and does nothing once it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "memory/RCMember.h"

class CorePlayer;

namespace PlayerScript {
class EventDispatcherObject;
}

class PlatformCameraUI final : public TXgc::GCRoot {
public:
    enum Status : int32_t { kBusy = 1, kIOError = 2, kUnavailable = 3 };

    PlatformCameraUI(CorePlayer* player, PlayerScript::EventDispatcherObject* object);
    ~PlatformCameraUI() override;

    // "image" or "video"; any other type opens nothing.
    void launch(const std::string& mediaType);
    // "error" with the status's text and id.
    void reportStatus(Status status);

private:
    PlayerScript::EventDispatcherObject* object() const;
    void holdObject(bool hold);
    void photoTaken(std::vector<uint8_t> bgra, int32_t width, int32_t height);
    void videoRecorded(const std::string& url);
    void cancelled();
    // One turn later the object is let go.
    void didComplete();

    CorePlayer* m_player;
    TXgc::GCWeakRef* m_objectRef;
    TXgc::RCMember<PlayerScript::EventDispatcherObject> m_objectHold;
    // What the picker's callbacks reach; cleared when this object goes.
    std::shared_ptr<PlatformCameraUI*> m_self;
    bool m_captureOpen = false;
};

// CameraRollClass and CameraRollObject: the class object of
// zarvo.media.CameraRoll, which owns the player's MediaManager, and its
// instances. Each request makes its own operation, which holds the object
// until its outcome arrives; the outcome becomes "complete", "select",
// "cancel" or "error" on the object that asked.
#pragma once

#include "player/script/events/EventDispatcherObject.h"

class MediaManager;

namespace PlayerScript {

class CameraRollClass final : public Nerith::ClassClosure {
public:
    // Makes the manager for the player of the class's core.
    explicit CameraRollClass(Nerith::DispatchTable* classTable);
    // Deletes the manager.
    ~CameraRollClass() override;
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    MediaManager* manager() const { return m_manager; }
    // SecurityError 3205 unless application or runtime code runs.
    static void checkApplicationSandbox(PlayerToplevel* toplevel);

    // ---- Natives ----
    bool get_supportsBrowseForImage();
    bool get_supportsAddBitmapData();

private:
    MediaManager* m_manager = nullptr;
};

class CameraRollObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;

    // ---- Natives ----
    void addBitmapData(Nerith::ScriptInstance* bitmapData);
    void browseForImage(Nerith::ScriptInstance* options);

private:
    MediaManager& manager();
};

}  // namespace PlayerScript

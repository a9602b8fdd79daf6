// CameraInstanceManager: the player's camera instances. It finds or makes
// the instance for a camera (by index text, or the default camera), lists
// the cameras' names, chooses the default camera (the "defaultcamera"
// setting, else the first whose name holds neither "vfw" nor "ati", which
// it stores), runs every instance's frame pump once per idle pass and
// handles a rescan of the devices. The player makes one and deletes it at
// its stop.
//
// The cameras themselves belong to the process (processCameraManager):
// every player's instances share them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CameraInstance;
class CorePlayer;
class PlatformCameraManager;
class SecurityContext;

// The process's cameras, made on first use and never destroyed.
PlatformCameraManager& processCameraManager();

class CameraInstanceManager {
public:
    explicit CameraInstanceManager(CorePlayer* player, PlatformCameraManager* cameras = nullptr);
    ~CameraInstanceManager();
    CameraInstanceManager(const CameraInstanceManager&) = delete;
    CameraInstanceManager& operator=(const CameraInstanceManager&) = delete;

    // The instance a script Camera object or a legacy Camera object stands
    // for, when it is one of this manager's.
    CameraInstance* findCamera(const void* object) const;
    // The instance for the camera of that index text (null: the default
    // camera) as code of `caller` may share it: an existing one of the same
    // camera and default mark made for the same sandbox, else a new one;
    // null when no camera has that index.
    CameraInstance* getCamera(const std::string* indexText, SecurityContext* caller);
    // Each listed camera's index (a camera kept after its device went is
    // -1) and name, in list order.
    std::vector<std::pair<int32_t, std::string>> names();
    std::string defaultCameraIndex();
    // Lists the devices again; a camera whose device went stays (index
    // "-1") while an instance uses it.
    void rescan();
    // Every instance's frame pump; true when any drew a frame.
    bool pumpAll();
    // Deletes every instance.
    void clear();

    const std::vector<CameraInstance*>& instances() const { return m_instances; }
    PlatformCameraManager& cameras() { return *m_cameras; }

private:
    CorePlayer* m_player;
    PlatformCameraManager* m_cameras;
    std::vector<CameraInstance*> m_instances;
};

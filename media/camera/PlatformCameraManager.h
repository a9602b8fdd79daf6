// PlatformCameraManager: the process's cameras, one IOSPlatformCamera (with
// its CoreCamera) per video capture device, listed on first use. A rescan
// lists the devices again and keeps the cameras whose device is still
// there (by name), so the instances using them go on; the ones whose
// device went are handed back to the caller.
//
// isCameraSupported: false on a first-generation iPad ("iPad1,1").
//
// Main thread only. Locks are taken in one order: a camera's settings,
// the list's, a camera's own; so a camera's start walks the others before
// it takes its own lock, and the list applies new cameras' defaults
// outside its lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ios/system/PlatformCriticalSection.h"

class CoreCamera;
class IOSPlatformCamera;

bool isCameraSupported();

class PlatformCameraManager {
public:
    PlatformCameraManager();
    ~PlatformCameraManager();
    PlatformCameraManager(const PlatformCameraManager&) = delete;
    PlatformCameraManager& operator=(const PlatformCameraManager&) = delete;

    // Lists the devices unless they were listed.
    void scan();
    // The camera with that index text ("0", "1", ...), or null.
    CoreCamera* findByIndex(const std::string& indexText);
    // Lists the devices again; the cameras that no device matched any
    // more go to `leftovers`.
    void rescan(std::vector<std::unique_ptr<IOSPlatformCamera>>& leftovers);
    // Takes back a camera a rescan left over that an instance still uses,
    // at the list's end with index "-1".
    void readdVanished(std::unique_ptr<IOSPlatformCamera> camera);
    // The cameras in list order (after scan).
    std::vector<IOSPlatformCamera*> cameras();
    int32_t count() const { return m_count; }

    // Suspends every other running camera / resumes the first other one
    // that is suspended.
    void suspendOthers(IOSPlatformCamera* starting);
    void resumeFirstSuspended(IOSPlatformCamera* stopping);

    // The stage view's orientation (1..4) that cameras follow; portrait
    // until the player gives its own.
    void setStageOrientation(std::function<int32_t()> orientation) { m_stageOrientation = std::move(orientation); }
    int32_t stageOrientation() const { return m_stageOrientation ? m_stageOrientation() : 1; }

private:
    PlatformCriticalSection m_lock;
    std::vector<std::unique_ptr<IOSPlatformCamera>> m_cameras;
    int32_t m_count = 0;
    std::function<int32_t()> m_stageOrientation;
};

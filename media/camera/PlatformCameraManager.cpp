#include "media/camera/PlatformCameraManager.h"

#include <algorithm>

#include "media/camera/IOSPlatformCamera.h"
#include "platform/ioskit/CaptureSession.h"
#include "platform/ioskit/DeviceProfile.h"

bool isCameraSupported() { return ioskit::currentDevice().machine != "iPad1,1"; }

PlatformCameraManager::PlatformCameraManager() = default;

PlatformCameraManager::~PlatformCameraManager() {
    // Stopped first, so that no stop resumes a camera about to go.
    for (auto& camera : m_cameras)
        camera->camera().stopCapture(0);
    for (auto& camera : m_cameras)
        camera->stop(0);
    m_cameras.clear();
}

void PlatformCameraManager::scan() {
    std::vector<IOSPlatformCamera*> made;
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_count != 0)
            return;
        for (const ioskit::CaptureDevice& device : ioskit::videoCaptureDevices()) {
            auto camera = std::make_unique<IOSPlatformCamera>(this, device, std::to_string(m_count));
            made.push_back(camera.get());
            m_cameras.push_back(std::move(camera));
            m_count++;
        }
    }
    // The defaults take the cameras' own locks, never inside the list's:
    // a camera's start takes the list's lock inside its own.
    for (IOSPlatformCamera* camera : made)
        camera->camera().attachPlatformCamera(camera);
}

CoreCamera* PlatformCameraManager::findByIndex(const std::string& indexText) {
    scan();
    CriticalSectionHolder hold(&m_lock);
    for (auto& camera : m_cameras)
        if (camera->camera().indexText() == indexText)
            return &camera->camera();
    return nullptr;
}

void PlatformCameraManager::rescan(std::vector<std::unique_ptr<IOSPlatformCamera>>& leftovers) {
    std::vector<std::unique_ptr<IOSPlatformCamera>> old;
    {
        CriticalSectionHolder hold(&m_lock);
        old = std::move(m_cameras);
        m_cameras.clear();
        m_count = 0;
    }
    scan();
    CriticalSectionHolder hold(&m_lock);
    std::vector<std::unique_ptr<IOSPlatformCamera>> found = std::move(m_cameras);
    std::vector<std::unique_ptr<IOSPlatformCamera>> result;
    std::vector<std::unique_ptr<IOSPlatformCamera>> replaced;
    for (auto& camera : found) {
        const std::string name = camera->name();
        auto match = std::find_if(old.begin(), old.end(), [&](const auto& kept) {
            return kept->name() == name && kept->camera().indexText() != "-1";
        });
        if (match != old.end()) {
            (*match)->camera().setIndexText(camera->camera().indexText());
            result.insert(result.begin(), std::move(*match));
            old.erase(match);
            replaced.push_back(std::move(camera));
        } else {
            result.insert(result.begin(), std::move(camera));
        }
    }
    m_cameras = std::move(result);
    for (auto& camera : old)
        leftovers.push_back(std::move(camera));
}

void PlatformCameraManager::readdVanished(std::unique_ptr<IOSPlatformCamera> camera) {
    CriticalSectionHolder hold(&m_lock);
    camera->camera().setIndexText("-1");
    m_cameras.push_back(std::move(camera));
}

std::vector<IOSPlatformCamera*> PlatformCameraManager::cameras() {
    CriticalSectionHolder hold(&m_lock);
    std::vector<IOSPlatformCamera*> list;
    for (auto& camera : m_cameras)
        list.push_back(camera.get());
    return list;
}

void PlatformCameraManager::suspendOthers(IOSPlatformCamera* starting) {
    CriticalSectionHolder hold(&m_lock);
    for (auto& camera : m_cameras)
        if (camera.get() != starting)
            camera->suspend();
}

void PlatformCameraManager::resumeFirstSuspended(IOSPlatformCamera* stopping) {
    CriticalSectionHolder hold(&m_lock);
    for (auto& camera : m_cameras) {
        if (camera.get() != stopping && camera->isSuspended()) {
            camera->resume();
            return;
        }
    }
}

// CameraInstanceManager: the player's cameras, by the script object that
// stands for each. The player makes one and deletes it at its stop. No
// camera hardware is driven yet: the phone's cameras are never listed, so
// a device is there only when one was added (tests add them).
//
// CameraDevice: a camera as a Video attaches to it: the records attached
// and the size of the frames it would capture. It gives no frames yet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "media/video/VideoRecord.h"

class CameraDevice final : public VideoSourceLink {
public:
    CameraDevice(int32_t frameWidth, int32_t frameHeight) : m_width(frameWidth), m_height(frameHeight) {}
    // Leaves every attached record without source, touching no node.
    ~CameraDevice();
    CameraDevice(const CameraDevice&) = delete;
    CameraDevice& operator=(const CameraDevice&) = delete;

    void attachVideo(VideoRecord& record) override;
    void detachVideo(VideoRecord& record) override;

    int32_t frameWidth() const { return m_width; }
    int32_t frameHeight() const { return m_height; }
    size_t attachedCount() const { return m_attached.size(); }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<VideoRecord*> m_attached;
};

class CameraInstanceManager {
public:
    // The device of the camera's script object, or null.
    CameraDevice* findCamera(const void* camera) const;
    // The device for that script object from now on (replacing any).
    CameraDevice& addCamera(const void* camera, int32_t frameWidth, int32_t frameHeight);

private:
    std::map<const void*, std::unique_ptr<CameraDevice>> m_cameras;
};

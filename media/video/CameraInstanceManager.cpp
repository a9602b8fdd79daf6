#include "media/video/CameraInstanceManager.h"

#include <algorithm>

CameraDevice::~CameraDevice() {
    for (VideoRecord* record : m_attached)
        record->source = nullptr;
}

void CameraDevice::attachVideo(VideoRecord& record) {
    record.source = this;
    m_attached.push_back(&record);
}

void CameraDevice::detachVideo(VideoRecord& record) {
    m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), &record), m_attached.end());
    record.source = nullptr;
}

CameraDevice* CameraInstanceManager::findCamera(const void* camera) const {
    const auto found = m_cameras.find(camera);
    return found != m_cameras.end() ? found->second.get() : nullptr;
}

CameraDevice& CameraInstanceManager::addCamera(const void* camera, int32_t frameWidth, int32_t frameHeight) {
    auto& slot = m_cameras[camera];
    slot = std::make_unique<CameraDevice>(frameWidth, frameHeight);
    return *slot;
}

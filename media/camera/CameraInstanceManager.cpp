#include "media/camera/CameraInstanceManager.h"

#include <algorithm>

#include "media/camera/CameraInstance.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/IOSPlatformCamera.h"
#include "media/camera/PlatformCameraManager.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "settings/SettingsManager.h"

namespace {

constexpr int32_t kDefaultCameraSearchLimit = 9999;

std::string cameraNameLowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

bool sameCameraSandbox(SecurityContext* a, SecurityContext* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->getSandboxDomain(0) == b->getSandboxDomain(0);
}

}  // namespace

PlatformCameraManager& processCameraManager() {
    static PlatformCameraManager* manager = new PlatformCameraManager();
    return *manager;
}

CameraInstanceManager::CameraInstanceManager(CorePlayer* player, PlatformCameraManager* cameras)
    : m_player(player), m_cameras(cameras != nullptr ? cameras : &processCameraManager()) {}

CameraInstanceManager::~CameraInstanceManager() { clear(); }

CameraInstance* CameraInstanceManager::findCamera(const void* object) const {
    if (object == nullptr)
        return nullptr;
    for (CameraInstance* instance : m_instances)
        if (instance->scriptObject() == object || instance->legacyObject() == object)
            return instance;
    return nullptr;
}

CameraInstance* CameraInstanceManager::getCamera(const std::string* indexText, SecurityContext* caller) {
    std::string wanted;
    const bool isDefault = indexText == nullptr;
    if (!isDefault) {
        wanted = *indexText;
    } else {
        auto marked = std::find_if(m_instances.begin(), m_instances.end(),
                                   [](CameraInstance* instance) { return instance->isDefault(); });
        wanted = marked != m_instances.end() ? (*marked)->camera()->indexText() : defaultCameraIndex();
    }
    CoreCamera* camera = m_cameras->findByIndex(wanted);
    if (camera == nullptr)
        return nullptr;
    for (CameraInstance* instance : m_instances)
        if (instance->camera() == camera && instance->isDefault() == isDefault &&
            sameCameraSandbox(instance->creatorContext(), caller))
            return instance;
    auto* made = new CameraInstance(m_player, camera, caller, isDefault);
    m_instances.push_back(made);
    return made;
}

std::vector<std::pair<int32_t, std::string>> CameraInstanceManager::names() {
    m_cameras->scan();
    std::vector<std::pair<int32_t, std::string>> list;
    for (IOSPlatformCamera* camera : m_cameras->cameras()) {
        const std::string& index = camera->camera().indexText();
        char* end = nullptr;
        const long number = std::strtol(index.c_str(), &end, 10);
        if (end != index.c_str())
            list.emplace_back(int32_t(number), camera->name());
    }
    return list;
}

std::string CameraInstanceManager::defaultCameraIndex() {
    SettingsManager* settings = m_player->settingsManager();
    const std::string setting = settings != nullptr ? settings->getString("defaultcamera") : std::string();
    for (int32_t i = 0; i < kDefaultCameraSearchLimit; i++) {
        const std::string index = std::to_string(i);
        CoreCamera* camera = m_cameras->findByIndex(index);
        if (camera == nullptr)
            break;
        const std::string name = camera->platformCamera()->name();
        if (!setting.empty()) {
            if (name == setting)
                return index;
            continue;
        }
        const std::string lower = cameraNameLowerCase(name);
        if (lower.find("vfw") == std::string::npos && lower.find("ati") == std::string::npos) {
            if (settings != nullptr)
                settings->setString("defaultcamera", name);
            return index;
        }
    }
    return "0";
}

void CameraInstanceManager::rescan() {
    std::vector<std::unique_ptr<IOSPlatformCamera>> leftovers;
    m_cameras->rescan(leftovers);
    for (auto& camera : leftovers) {
        const bool used = std::any_of(m_instances.begin(), m_instances.end(), [&](CameraInstance* instance) {
            return instance->camera() == &camera->camera();
        });
        if (used)
            m_cameras->readdVanished(std::move(camera));
    }
}

bool CameraInstanceManager::pumpAll() {
    bool drew = false;
    // A pump may run script (activity handlers) that asks for cameras.
    const std::vector<CameraInstance*> instances = m_instances;
    for (CameraInstance* instance : instances)
        drew = instance->pumpFrame() || drew;
    return drew;
}

void CameraInstanceManager::clear() {
    std::vector<CameraInstance*> instances = std::move(m_instances);
    m_instances.clear();
    for (CameraInstance* instance : instances)
        delete instance;
}

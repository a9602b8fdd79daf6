#include "media/audio/MicrophoneInstanceManager.h"

#include <algorithm>

#include "media/audio/CoreMicrophone.h"
#include "media/audio/MicrophoneDeviceList.h"
#include "media/audio/MicrophoneInstance.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "settings/SettingsManager.h"

MicrophoneInstanceManager::MicrophoneInstanceManager(CorePlayer* player)
    : m_player(player), m_devices(std::make_unique<IOSMicrophoneList>()) {}

MicrophoneInstanceManager::~MicrophoneInstanceManager() {
    clear();
}

int32_t MicrophoneInstanceManager::deviceCount() {
    if (m_deviceCount < 0)
        m_deviceCount = m_devices->count();
    return m_deviceCount;
}

int32_t MicrophoneInstanceManager::defaultIndex() {
    const std::string wanted = m_player->settingsManager()->getString("defaultmicrophone");
    if (!wanted.empty()) {
        for (int32_t index = 0; index < deviceCount(); ++index)
            if (m_devices->nameCopy(index) == wanted)
                return index;
    }
    if (m_defaultIndex < 0)
        m_defaultIndex = m_devices->defaultIndex();
    return m_defaultIndex;
}

MicrophoneInstance* MicrophoneInstanceManager::getMicrophone(int32_t index, SecurityContext* caller) {
    const bool forDefault = index == -1;
    if (forDefault)
        index = defaultIndex();
    for (MicrophoneInstance* instance : m_instances) {
        if (instance->microphone()->index() != index || instance->isForDefault() != forDefault)
            continue;
        SecurityContext* owner = instance->creatorContext();
        if (caller == nullptr || owner == nullptr || caller->canAccess(owner, 0))
            return instance;
    }
    if (index < 0 || index >= deviceCount())
        return nullptr;
    SettingsManager* settings = m_player->settingsManager();
    CoreMicrophone* microphone =
        m_devices->getOrCreate(index, settings->getInt("gain"), settings->getBool("echosuppression"));
    auto* instance = new MicrophoneInstance(m_player, microphone, caller, forDefault, m_nextSerial++);
    m_instances.insert(m_instances.begin(), instance);
    return instance;
}

std::vector<std::string> MicrophoneInstanceManager::names() {
    rescan();
    std::vector<std::string> names;
    for (int32_t index = 0; index < deviceCount(); ++index)
        names.push_back(m_devices->nameCopy(index));
    return names;
}

std::string MicrophoneInstanceManager::name(int32_t index) {
    return index >= 0 && index < deviceCount() ? m_devices->nameCopy(index) : std::string();
}

void MicrophoneInstanceManager::rescan() {
    SettingsManager* settings = m_player->settingsManager();
    for (CoreMicrophone* gone : m_devices->rescan(settings->getInt("gain"), settings->getBool("echosuppression"))) {
        const bool used = std::any_of(m_instances.begin(), m_instances.end(),
                                      [&](MicrophoneInstance* instance) { return instance->microphone() == gone; });
        if (used)
            m_devices->reattach(gone);
        else
            delete gone;
    }
    m_deviceCount = m_devices->count();
}

MicrophoneInstance* MicrophoneInstanceManager::findMicrophone(uint64_t serial) {
    for (MicrophoneInstance* instance : m_instances)
        if (instance->serial() == serial)
            return instance;
    return nullptr;
}

void MicrophoneInstanceManager::idle() {
    // A listener may ask for another microphone: the list is walked by
    // serial, not by iterator.
    std::vector<uint64_t> serials;
    for (MicrophoneInstance* instance : m_instances)
        serials.push_back(instance->serial());
    for (uint64_t serial : serials) {
        if (MicrophoneInstance* instance = findMicrophone(serial)) {
            instance->dispatchActivity();
            if ((instance = findMicrophone(serial)) != nullptr)
                instance->dispatchSampleData();
        }
    }
}

void MicrophoneInstanceManager::clear() {
    std::vector<MicrophoneInstance*> instances;
    instances.swap(m_instances);
    for (MicrophoneInstance* instance : instances)
        delete instance;
    m_deviceCount = -1;
}

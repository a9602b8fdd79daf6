#include "media/audio/MicrophoneDeviceList.h"

#include <algorithm>

#include "media/audio/CoreMicrophone.h"

MicrophoneDeviceList::~MicrophoneDeviceList() {
    CriticalSectionHolder hold(&m_lock);
    for (CoreMicrophone* microphone : m_microphones)
        delete microphone;
    m_microphones.clear();
}

CoreMicrophone* MicrophoneDeviceList::getOrCreate(int32_t index, int32_t gainSetting, bool echoSetting) {
    CriticalSectionHolder hold(&m_lock);
    for (CoreMicrophone* microphone : m_microphones) {
        if (microphone->index() == index)
            return microphone;
    }
    auto* made = new CoreMicrophone(index, nameCopy(index).c_str(), gainSetting, echoSetting);
    m_microphones.insert(m_microphones.begin(), made);
    return made;
}

CoreMicrophone* MicrophoneDeviceList::find(int32_t index) {
    CriticalSectionHolder hold(&m_lock);
    for (CoreMicrophone* microphone : m_microphones) {
        if (microphone->index() == index)
            return microphone;
    }
    return nullptr;
}

std::vector<CoreMicrophone*> MicrophoneDeviceList::rescan(int32_t gainSetting, bool echoSetting) {
    CriticalSectionHolder hold(&m_lock);
    std::vector<CoreMicrophone*> old;
    old.swap(m_microphones);
    const int32_t devices = count();
    for (int32_t index = 0; index < devices; ++index) {
        const std::string name = nameCopy(index);
        auto kept = std::find_if(old.begin(), old.end(), [&](CoreMicrophone* microphone) {
            return microphone->index() != -1 && microphone->name() == name;
        });
        if (kept != old.end()) {
            (*kept)->setIndex(index);
            m_microphones.push_back(*kept);
            old.erase(kept);
        } else {
            m_microphones.push_back(new CoreMicrophone(index, name.c_str(), gainSetting, echoSetting));
        }
    }
    m_rescanned = true;
    return old;
}

void MicrophoneDeviceList::reattach(CoreMicrophone* microphone) {
    CriticalSectionHolder hold(&m_lock);
    microphone->setIndex(-1);
    m_microphones.push_back(microphone);
}

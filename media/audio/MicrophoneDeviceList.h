// MicrophoneDeviceList: the platform's microphone devices and one
// CoreMicrophone per device index. The microphones outlive rescans of the
// devices: a device found again under another index keeps its microphone
// (matched by name), and microphones whose device went are handed back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ios/system/PlatformCriticalSection.h"

class CoreMicrophone;

class MicrophoneDeviceList {
public:
    MicrophoneDeviceList() = default;
    // Deletes every listed microphone.
    virtual ~MicrophoneDeviceList();
    MicrophoneDeviceList(const MicrophoneDeviceList&) = delete;
    MicrophoneDeviceList& operator=(const MicrophoneDeviceList&) = delete;

    // What the platform supplies.
    virtual int32_t defaultIndex() = 0;
    virtual std::string nameCopy(int32_t index) = 0;
    virtual int32_t count() = 0;

    // The microphone with that index, made (with the settings' gain and
    // echo suppression) when there is none; the search and the insertion
    // share one hold of the lock, so one index never gets two microphones.
    CoreMicrophone* getOrCreate(int32_t index, int32_t gainSetting, bool echoSetting);
    CoreMicrophone* find(int32_t index);
    // Makes the list anew from the current devices; returns the
    // microphones that lost their device (the caller keeps or deletes them).
    std::vector<CoreMicrophone*> rescan(int32_t gainSetting, bool echoSetting);
    // Keeps a microphone whose device went, for the instances still using it.
    void reattach(CoreMicrophone* microphone);

private:
    PlatformCriticalSection m_lock;
    std::vector<CoreMicrophone*> m_microphones;  // newest first
    bool m_rescanned = false;
};

// The device's one microphone.
class IOSMicrophoneList final : public MicrophoneDeviceList {
public:
    static constexpr const char* kName = "iOSMicrophone";

    int32_t defaultIndex() override { return 0; }
    std::string nameCopy(int32_t) override { return kName; }
    int32_t count() override { return 1; }
};

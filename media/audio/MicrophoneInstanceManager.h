// MicrophoneInstanceManager: the player's microphones. It hands out
// microphone instances by device index (or the default device), lists the
// device names, and on every idle pass of the player brings the pending
// activity changes and sample data to script. The device list it keeps
// holds one CoreMicrophone per device and outlives rescans of the devices.
//
// Script thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CoreMicrophone;
class CorePlayer;
class MicrophoneDeviceList;
class MicrophoneInstance;
class SecurityContext;

class MicrophoneInstanceManager {
public:
    explicit MicrophoneInstanceManager(CorePlayer* player);
    // Destroys every instance, then the device list and its microphones.
    ~MicrophoneInstanceManager();
    MicrophoneInstanceManager(const MicrophoneInstanceManager&) = delete;
    MicrophoneInstanceManager& operator=(const MicrophoneInstanceManager&) = delete;

    // The instance for device `index` (-1: the default device) as code of
    // `caller` may have it: an existing one of that index and default mark
    // that the caller may reach, else a new one; null for an index past the
    // devices. A null caller (the engine) reaches every instance.
    MicrophoneInstance* getMicrophone(int32_t index, SecurityContext* caller);
    // The "defaultmicrophone" setting's device when one has that name, else
    // the platform's default.
    int32_t defaultIndex();
    // Rescans the devices; their names in index order.
    std::vector<std::string> names();
    // The device's name, empty past the devices.
    std::string name(int32_t index);
    // The listed instance with that serial, else null.
    MicrophoneInstance* findMicrophone(uint64_t serial);
    // Activity changes, then sample data, of every instance.
    void idle();
    // Destroys every instance and forgets the device count.
    void clear();

    MicrophoneDeviceList& devices() { return *m_devices; }
    // Looks at the devices again: microphones whose device went stay with
    // the instances that use them.
    void rescan();

private:
    int32_t deviceCount();

    CorePlayer* m_player;
    std::unique_ptr<MicrophoneDeviceList> m_devices;
    std::vector<MicrophoneInstance*> m_instances;  // newest first
    int32_t m_deviceCount = -1;
    int32_t m_defaultIndex = -1;
    uint64_t m_nextSerial = 1;
};

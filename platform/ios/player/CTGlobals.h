// CTGlobals: what the platform and its player share for the life of the
// process: the asynchronous endpoint manager (first), the list of players,
// the character-set table, the fast random generator, the debugger switch,
// and the process's sound mixer with the sound lock that serialises its
// channel list and its mixing between the main and the output thread. The player core reads these members
// directly; what the platform makes of them (the table on first use, the tear-down) is its own.
//
// For now the globals hold their defaults: no configuration files are read
// and the debugger is off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ios/system/PlatformCriticalSection.h"
#include "player/util/ASyncManager.h"
#include "player/util/SafePointerList.h"
#include "player/util/TRandomFast.h"
#include "settings/AdministratorSettings.h"
#include "settings/ConfigSettings.h"

class CharsetTable;
class ExtensionTable;
class PlayerInstanceManager;
class ProxyServer;
class SoundMix;
class VirtualGlobals;

class CTGlobals {
public:
    CTGlobals();
    // Closes every endpoint and deletes those that can go; frees the table;
    // destroys the mixer.
    ~CTGlobals();
    CTGlobals(const CTGlobals&) = delete;
    CTGlobals& operator=(const CTGlobals&) = delete;

    // The table of character-set names, made on first use.
    CharsetTable* getCharsetTable();
    // The device services (sensors and their event sources), made on first
    // use.
    VirtualGlobals& deviceServices();
    VirtualGlobals* deviceServicesIfMade() const { return m_deviceServices.get(); }
    // The process's mixer (the audio output device), made and initialised
    // on first use.
    SoundMix* getSoundMix();
    // The mixer when it was made, else null.
    SoundMix* soundMixIfMade();

    ASyncManager asyncManager;
    // The listener every player of the process is registered with.
    std::unique_ptr<PlayerInstanceManager> instanceManager;
    // The players of the process, under playerListLock().
    SafePointerList players;
    // The RemoteNotifier objects with a listener for one of their events
    // (weak: an object leaves the list when it goes).
    SafePointerList remoteNotifiers;
    TRandomFast random;
    // A debugger may connect (the player then runs its legacy actions on
    // the debugger's halt thread).
    bool debuggerEnabled = false;
    // Media streams play their voice codecs as they come instead of
    // transcoding them to PCM first (read when a stream's output is made).
    bool streamAudioTranscodeDisabled = false;
    // The sound lock: the mixer's list and every mix.
    PlatformCriticalSection soundLock;
    // The values of the configuration file.
    ConfigSettings config;
    // Overrides every sensor's mute state: 0 unmuted, 1 muted, or
    // kSensorMuteUnset to let each source decide.
    static constexpr uint8_t kSensorMuteUnset = 255;
    uint8_t sensorMute = kSensorMuteUnset;
    // The administrator's settings.
    AdministratorSettings admin;
    // The folder that holds the application's files (documents, application
    // support, caches, temporary files): a per-user data folder for a played
    // game, a temporary one in tests. Players made while it is empty have no
    // file managers, and their shared objects no files.
    std::string storageRoot;
    // The native extensions registered with the player (extensions/): made
    // on the first registration, deleted with the globals.
    std::unique_ptr<ExtensionTable, void (*)(ExtensionTable*)> extensionTable{nullptr, nullptr};
    // The system's HTTP proxy settings, read when the globals are made.
    std::unique_ptr<ProxyServer> proxyServer;

private:
    CharsetTable* m_charsetTable = nullptr;
    PlatformCriticalSection m_soundMixLock;  // the mixer's creation
    SoundMix* m_soundMix = nullptr;
    std::unique_ptr<VirtualGlobals> m_deviceServices;
};

#include "platform/ios/player/CTGlobals.h"

#include "media/audio/AudioQueueSoundDevice.h"
#include "net/http/ProxyServer.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/PlayerInstanceManager.h"
#include "player/util/CharsetTable.h"
#include "text/engine/FontEngineContext.h"

CTGlobals::CTGlobals()
    : instanceManager(std::make_unique<PlayerInstanceManager>()),
      proxyServer(std::make_unique<ProxyServer>()) {}

CTGlobals::~CTGlobals() {
    if (m_soundMix != nullptr) {
        m_soundMix->destroy();
        delete m_soundMix;
    }
    asyncManager.closeAll();
    asyncManager.reap(nullptr);
    if (m_charsetTable != nullptr)
        CharsetTable::destroy(m_charsetTable);
    releaseFontEngineContext();
}

VirtualGlobals& CTGlobals::deviceServices() {
    if (m_deviceServices == nullptr)
        m_deviceServices = std::make_unique<VirtualGlobals>(this);
    return *m_deviceServices;
}

CharsetTable* CTGlobals::getCharsetTable() {
    if (m_charsetTable == nullptr)
        m_charsetTable = CharsetTable::create();
    return m_charsetTable;
}

SoundMix* CTGlobals::getSoundMix() {
    CriticalSectionHolder hold(&m_soundMixLock);
    if (m_soundMix == nullptr) {
        SoundMix* mix = AudioQueueSoundDevice::create();
        mix->init(this);
        m_soundMix = mix;
    }
    return m_soundMix;
}

SoundMix* CTGlobals::soundMixIfMade() {
    CriticalSectionHolder hold(&m_soundMixLock);
    return m_soundMix;
}

#include "media/audio/script/SoundStreamLoader.h"

#include "media/audio/script/SoundObject.h"
#include "net/UrlAccessCheck.h"
#include "net/url/CocoaURLStreamProvider.h"
#include "player/CorePlayer.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

// Starts the loader's provider once the message drain reaches it (never
// delivered once the provider's endpoint closed).
class StartMessage final : public NetworkASyncMessageImpl {
public:
    explicit StartMessage(URLStreamLoader* loader) : m_loader(loader) {}
    void deliver(NetworkASync*) override { m_loader->start(); }

private:
    URLStreamLoader* m_loader;
};

}  // namespace

SoundStreamLoader::SoundStreamLoader(CorePlayer* player, PlayerScript::SoundObject* sound)
    : URLStreamLoader(player) {
    m_sound = sound;
}

SoundStreamLoader::~SoundStreamLoader() {
    if (m_pendingCheck != nullptr)
        m_pendingCheck->forgetOwner();
    if (PlayerScript::SoundObject* sound = m_sound.value())
        sound->forgetLoader(this);
}

void SoundStreamLoader::startSoon(SecurityContext* requester, const char* url, bool checkPolicyFile) {
    if (!checkPolicyFile || requester == nullptr) {
        postStart();
        return;
    }
    // The check may be decided at once, inside the call.
    m_pendingCheck = new UrlAccessCheck(player(), requester, url, onPolicyVerdict, this);
    player()->checkUrlStreamSecurity(m_pendingCheck);
}

void SoundStreamLoader::postStart() {
    provider()->postMessage(new StartMessage(this));
}

void SoundStreamLoader::onPolicyVerdict(UrlAccessCheck& check, int32_t) {
    auto* loader = static_cast<SoundStreamLoader*>(check.owner());
    if (loader == nullptr)
        return;
    loader->m_pendingCheck = nullptr;
    if (loader->isLive())
        loader->postStart();
}

void SoundStreamLoader::close() {
    if (m_pendingCheck != nullptr) {
        m_pendingCheck->forgetOwner();
        m_pendingCheck = nullptr;
    }
    if (PlayerScript::SoundObject* sound = m_sound.value())
        sound->forgetLoader(this);
    closeEndpoint();
}

bool SoundStreamLoader::isLive() const {
    return !isEndpointClosed() && m_sound.value() != nullptr && !player()->isClosing() &&
           !player()->isTearingDown();
}

bool SoundStreamLoader::mayStart() {
    return isLive();
}

void SoundStreamLoader::onOpen(int64_t expectedLength) {
    if (!isLive())
        return;
    if (!m_opened) {
        m_opened = true;
        m_sound->onLoadOpened();
    }
    m_sound->onLoadLength(expectedLength);
}

bool SoundStreamLoader::checkResponseUrl(const char* url) {
    if (!isLive())
        return true;
    if (m_sound->onLoadFinalUrl(url, provider()->firstUrl()))
        return true;
    onError();
    return false;
}

void SoundStreamLoader::onData(const uint8_t* bytes, int32_t length) {
    if (!isLive())
        return;
    // A Sound whose data passed its limit ends its load with "ioError".
    if (!m_sound->onLoadData(bytes, length))
        onError();
}

void SoundStreamLoader::onComplete() {
    if (isLive()) {
        PlayerScript::SoundObject* sound = m_sound.value();
        closeEndpoint();
        sound->forgetLoader(this);
        sound->onLoadComplete();
    }
    provider()->releaseRequestData();
}

void SoundStreamLoader::onError() {
    const bool live = isLive();
    PlayerScript::SoundObject* sound = m_sound.value();
    closeEndpoint();
    if (live) {
        sound->forgetLoader(this);
        sound->onLoadFailed();
    }
    provider()->releaseRequestData();
}

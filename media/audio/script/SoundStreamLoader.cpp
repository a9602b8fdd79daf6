#include "media/audio/script/SoundStreamLoader.h"

#include <vector>

#include "media/audio/script/SoundObject.h"
#include "net/UrlAccessCheck.h"
#include "net/url/HttpHeaders.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/UrlStreamSecurity.h"
#include "player/CorePlayer.h"
#include "player/util/NetworkASyncMessage.h"

namespace {

// Runs the loader's next step once the message drain reaches it (never
// delivered once the provider's endpoint closed): the header check of an
// upload that was granted, the policy-file check of a load whose header
// lines were granted, or the start.
class StepMessage final : public NetworkASyncMessageImpl {
public:
    using Step = void (*)(SoundStreamLoader* loader);
    StepMessage(SoundStreamLoader* loader, Step step) : m_loader(loader), m_step(step) {}
    void deliver(NetworkASync*) override { m_step(m_loader); }

private:
    SoundStreamLoader* m_loader;
    Step m_step;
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

void SoundStreamLoader::startSoon(bool checkPolicyFile) {
    m_checkPolicyFile = checkPolicyFile;
    const UrlStreamSecurity* requester = provider()->requester();
    if (!provider()->checkPostBody() || requester == nullptr || requester->context() == nullptr) {
        checkHeadersThenPolicy();
        return;
    }
    runCheck(new UrlAccessCheck(player(), requester->context(), provider()->firstUrl().url.c_str(),
                                onUploadVerdict, this));
}

void SoundStreamLoader::checkHeadersThenPolicy() {
    const UrlStreamSecurity* requester = provider()->requester();
    // The names of the lines after the content type.
    std::vector<std::string> names;
    HttpHeaders(provider()->headerText().c_str(), HttpHeaders::kRequestText).getHeaderNames(names);
    if (names.empty() || requester == nullptr || requester->context() == nullptr) {
        checkPolicyThenStart();
        return;
    }
    auto* check = new UrlAccessCheck(player(), requester->context(), provider()->firstUrl().url.c_str(),
                                     onHeaderVerdict, this);
    check->needsDataAccess = false;
    check->needsHeaderAccess = true;
    check->headerNames = std::move(names);
    runCheck(check);
}

void SoundStreamLoader::runCheck(UrlAccessCheck* check) {
    // The check may be decided at once, inside the call.
    m_pendingCheck = check;
    player()->checkUrlStreamSecurity(check);
}

void SoundStreamLoader::checkPolicyThenStart() {
    const UrlStreamSecurity* requester = provider()->requester();
    if (!m_checkPolicyFile || requester == nullptr || requester->context() == nullptr) {
        postStart();
        return;
    }
    runCheck(new UrlAccessCheck(player(), requester->context(), provider()->firstUrl().url.c_str(),
                                onPolicyVerdict, this));
}

void SoundStreamLoader::postStart() {
    provider()->postMessage(new StepMessage(this, [](SoundStreamLoader* loader) { loader->start(); }));
}

SoundStreamLoader* SoundStreamLoader::ownerOfVerdict(UrlAccessCheck& check) {
    auto* loader = static_cast<SoundStreamLoader*>(check.owner());
    if (loader == nullptr)
        return nullptr;
    loader->m_pendingCheck = nullptr;
    return loader->isLive() ? loader : nullptr;
}

void SoundStreamLoader::continueOrRefuse(UrlAccessCheck& check, int32_t verdict, int32_t refusalError,
                                         void (*next)(SoundStreamLoader* loader)) {
    SoundStreamLoader* loader = ownerOfVerdict(check);
    if (loader == nullptr)
        return;
    if (verdict != 1) {
        PlayerScript::SoundObject* sound = loader->m_sound.value();
        loader->close();
        sound->onLoadRefused(refusalError, check.requesterUrl(), check.targetText());
        return;
    }
    // The next check starts from the message drain, not from inside the
    // policy files' verdicts.
    loader->provider()->postMessage(new StepMessage(loader, next));
}

void SoundStreamLoader::onUploadVerdict(UrlAccessCheck& check, int32_t verdict) {
    continueOrRefuse(check, verdict, PlayerScript::SoundObject::kErrorUploadRefused,
                     [](SoundStreamLoader* next) { next->checkHeadersThenPolicy(); });
}

void SoundStreamLoader::onHeaderVerdict(UrlAccessCheck& check, int32_t verdict) {
    continueOrRefuse(check, verdict, PlayerScript::SoundObject::kErrorHeadersRefused,
                     [](SoundStreamLoader* next) { next->checkPolicyThenStart(); });
}

void SoundStreamLoader::onPolicyVerdict(UrlAccessCheck& check, int32_t) {
    if (SoundStreamLoader* loader = ownerOfVerdict(check))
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
    const UrlStreamSecurity* requester = provider()->requester();
    if (m_sound->onLoadFinalUrl(url, provider()->firstUrl(),
                                requester != nullptr ? requester->context() : nullptr))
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

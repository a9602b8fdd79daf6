// Sound files of legacy sound objects: loaded into a content of their own,
// numbered by the record's load id and linked to the object, which the
// player keeps with its retired contents (shown in no level); the content
// goes when the object does. The stream feeds that content as a Loader's
// stream feeds its content (sniffing, buffering, wrapping the MP3 as a
// SWF), and its end or failure reaches the object's "onLoad".
#include "legacy/natives/LegacySoundRecord.h"

#include <memory>
#include <string>

#include "content/ScriptPlayer.h"
#include "diagnostics/Telemetry.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "media/audio/SoundMix.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/CocoaURLStreamProvider.h"
#include "net/url/provider/URLStreamLoader.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

namespace {

// The stream of one sound file: the content it fills is the sound's own
// (the player makes it from the request's flags and target, the sound).
class SoundFileStream final : public URLStreamLoader {
public:
    explicit SoundFileStream(CorePlayer* player) : URLStreamLoader(player) {}

    void onOpen(int64_t expectedLength) override {
        ScriptPlayer* content = getTarget();
        if (isEndpointClosed() || content == nullptr)
            return;
        content->setStreamOpened();
        content->setExpectedTotal(expectedLength < 0 ? 0 : expectedLength);
    }

    void onData(const uint8_t* bytes, int32_t length) override {
        if (holdWhileChecking(bytes, length))
            return;
        ScriptPlayer* content = getTarget();
        if (isEndpointClosed() || content == nullptr || player()->isClosing() || player()->isTearingDown())
            return;
        TelemetrySpan span(player()->telemetry(), ".network.loader.receive", std::to_string(provider()->id()));
        const bool first = m_firstChunk;
        m_firstChunk = false;
        content->sniffContentKind(bytes, length, first);
    }

    void onComplete() override {
        if (holdWhileChecking(nullptr, 0))
            return;
        if (!isEndpointClosed()) {
            TelemetrySpan span(player()->telemetry(), ".network.loader.close");
            finish(true);
        }
        provider()->releaseRequestData();
    }

    void onError() override {
        if (!isEndpointClosed())
            finish(false);
        provider()->releaseRequestData();
    }

private:
    ~SoundFileStream() override = default;

    void finish(bool success) {
        // A failure before the stream started still has the sound hear it.
        ScriptPlayer* content = getTarget() != nullptr ? getTarget() : createTarget();
        closeEndpoint();
        if (content == nullptr || player()->isClosing() || player()->isTearingDown())
            return;
        if (success)
            content->streamStateChanged();
        content->streamComplete(success, player()->getContentVersion());
    }

    bool m_firstChunk = true;
};

void onSoundLoadCheckComplete(UrlAccessCheck& check, int32_t verdict) {
    std::unique_ptr<URLRequest> request(URLRequestCheck::takeRequestOf(check));
    if (verdict != 1)
        return;
    ScriptObject* sound = request->targetObject();
    LegacySoundRecord* record = legacySoundRecordOf(sound);
    if (record == nullptr || record->loadId < 0)
        return;
    loadSoundFile(check.player(), request->url, sound, request->flags, request->context);
}

bool hasId3Member(ScriptObject* sound) {
    ScriptMember* protoSlot = sound->getProto();
    ScriptObject* proto = protoSlot != nullptr ? protoSlot->value.atom().objectValue() : nullptr;
    return proto != nullptr && proto->findMemberByName("id3") != nullptr;
}

}  // namespace

ScriptPlayer* LegacySoundRecord::loadedMovie(CorePlayer* player) const {
    // A player that closes unloads its contents itself.
    if (loadId < 0 || player->isClosing() || player->isTearingDown())
        return nullptr;
    return player->findSoundContent(loadId);
}

void LegacySoundRecord::dropLoadedMovie(CorePlayer* player) {
    id3.clear();
    ScriptPlayer* movie = loadedMovie(player);
    if (movie == nullptr)
        return;
    movie->stop();
    movie->stopStreamSound();
    movie->setLegacySound(nullptr);
    player->unloadSoundContent(loadId);
}

void deleteLegacySoundRecord(ScriptObject* object, void* data) {
    auto* record = static_cast<LegacySoundRecord*>(data);
    if (object != nullptr && object->host() != nullptr)
        record->dropLoadedMovie(CorePlayer::ofObject(object));
    delete record;
}

LegacySoundRecord* legacySoundRecordOf(ScriptObject* sound) {
    AuxiliaryData* data = sound != nullptr ? sound->auxiliaryData() : nullptr;
    return data != nullptr && data->nativeDataDestructor() == &deleteLegacySoundRecord
               ? static_cast<LegacySoundRecord*>(data->nativeData())
               : nullptr;
}

void loadSoundFile(CorePlayer* player, const char* url, ScriptObject* sound, uint32_t flags,
                   SecurityContext* context) {
    URLStreamProvider::Request streamRequest;
    streamRequest.url = player->resolveURL(url, context);
    streamRequest.flags = flags;
    streamRequest.requesterVersion = player->getContentVersion();
    auto* loader = new SoundFileStream(player);
    loader->setTargetValue(ScriptAtom::ofObject(sound));
    loader->setRequest(streamRequest, std::make_unique<UrlStreamSecurity>(player->gc(), context,
                                                                          UrlStreamSecurity::kCheckedLoad));
    if (!loader->start())
        loader->closeEndpoint();
}

void loadSoundFileAfterPolicyCheck(CorePlayer* player, const char* url, ScriptObject* sound, uint32_t flags,
                                   SecurityContext* context) {
    auto* request = new URLRequest(player);
    request->setUrl(url);
    request->setTargetObject(sound);
    request->flags = flags;
    request->context = context;
    URLRequestCheck::start(player, request, onSoundLoadCheckComplete, {});
}

void collectSoundFileId3(CorePlayer* player, ScriptObject* sound, const uint8_t* bytes, size_t length,
                         int phase) {
    LegacySoundRecord* record = legacySoundRecordOf(sound);
    if (record == nullptr || bytes == nullptr || length == 0)
        return;
    const bool tagArrived = record->id3.take(bytes, length, phase);
    if (!tagArrived || !hasId3Member(sound) || player->isClosing())
        return;
    ScriptAtom yes;
    yes.setBool(true);
    player->legacyStack(0).push(yes);
    player->callFunctionAndRun(sound, player->rootPlayer(),
                               player->cStringToStringAtom("onID3", player->getContentVersion()), 1, false,
                               nullptr, 0, false);
    player->legacyStack(0).pop();
}

// Sound files of legacy sound objects: loaded as a movie of their own at a
// level only the player uses (the record's load id), the object being the
// load's target; the movie goes when the object does. The loader makes
// that movie when the stream starts.
#include "legacy/natives/LegacySoundRecord.h"

#include <memory>

#include "content/ScriptPlayer.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/LegacyRequestSupport.h"
#include "media/audio/SoundMix.h"
#include "net/url/UrlResolution.h"
#include "net/url/UrlStreamSecurity.h"
#include "net/url/provider/URLStreamLoader.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/url/URLRequest.h"

namespace {

// The loaded movie's flag that marks it as a sound object's file.
constexpr uint32_t kSoundFileMovieFlag = 0x4;

void onSoundLoadCheckComplete(UrlAccessCheck& check, int32_t verdict) {
    std::unique_ptr<URLRequest> request(URLRequestCheck::takeRequestOf(check));
    if (verdict != 1)
        return;
    LegacySoundRecord* record = legacySoundRecordOf(request->targetObject());
    if (record == nullptr || record->loadId < 0)
        return;
    loadSoundFile(check.player(), request->url, record->loadId, request->flags, request->context);
}

}  // namespace

ScriptPlayer* LegacySoundRecord::loadedMovie(CorePlayer* player) const {
    // A player that closes unloads its movies itself.
    if (loadId < 0 || player->isClosing() || player->isTearingDown() || player->rootPlayer() == nullptr)
        return nullptr;
    for (ScriptPlayer* movie = player->rootPlayer()->nextLevel(); movie != nullptr;
         movie = movie->nextLevel()) {
        if (movie->levelNumber() == loadId)
            return movie;
    }
    return nullptr;
}

void LegacySoundRecord::dropLoadedMovie(CorePlayer* player) {
    id3v1.clear();
    id3v2.clear();
    ScriptPlayer* movie = loadedMovie(player);
    if (movie == nullptr)
        return;
    movie->setLoadFlags(movie->loadFlags() & ~kSoundFileMovieFlag);
    movie->stop();
    movie->stopStreamSound();
    movie->setLegacyTarget(ScriptAtom::undefined());
    player->unloadLevel(loadId);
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

void loadSoundFile(CorePlayer* player, const char* url, int32_t loadId, uint32_t flags,
                   SecurityContext* context) {
    URLStreamProvider::Request streamRequest;
    streamRequest.url = player->resolveURL(url, context);
    streamRequest.flags = flags;
    streamRequest.requesterVersion = player->getContentVersion();
    auto* loader = new URLStreamLoader(player);
    ScriptAtom level;
    level.setInt(player, loadId);
    loader->setTargetValue(level);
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

#include "display/BitmapDecodeJob.h"

#include <cstdio>

#include "content/ContentSniffing.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayObject.h"
#include "display/LoaderObject.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/util/NetworkASyncMessage.h"
#include "render/bitmap/BitmapCacheItem.h"
#include "render/bitmap/SBitmapCore.h"

class BitmapDecodeJob::Finished final : public NetworkASyncMessageImpl {
public:
    void deliver(NetworkASync* endpoint) override { static_cast<BitmapDecodeJob*>(endpoint)->finish(); }
};

namespace {

// The bitmap character a loaded image's object shows, or null.
SCharacter* shownBitmapOf(Nerith::ScriptInstance* object) {
    SObject* node = object != nullptr ? static_cast<PlayerScript::DisplayObject*>(object)->node() : nullptr;
    SCharacter* shape = node != nullptr ? node->character() : nullptr;
    return shape != nullptr ? shape->shownBitmap() : nullptr;
}

}  // namespace

BitmapDecodeJob* BitmapDecodeJob::startForLoader(PlayerScript::LoaderObject* loader, Nerith::ScriptInstance* object,
                                                 ScriptPlayer* content) {
    if (loader == nullptr || content == nullptr || contentsniffing::wrappedImageType(content->contentKind()) <= 0)
        return nullptr;
    SCharacter* bitmap = shownBitmapOf(object);
    SBitmapCore* core = bitmap != nullptr ? bitmap->bitmapCore() : nullptr;
    BitmapCacheItem* rebuild = core != nullptr ? core->rebuildItem() : nullptr;
    if (rebuild == nullptr || !rebuild->decodesImageTag())
        return nullptr;
    auto* item = static_cast<ImageDecodeItem*>(rebuild);
    const BitmapTagInput input = item->tagInput();
    if (input.data == nullptr)
        return nullptr;
    auto* job = new BitmapDecodeJob(content->player()->messageQueue(), bitmap->id(), input);
    job->setScriptPlayer(content);
    job->setIdle(false);
    job->m_worker = std::thread(&BitmapDecodeJob::run, job);
    return job;
}

BitmapDecodeJob::BitmapDecodeJob(MessageQueue& queue, uint16_t characterId, const BitmapTagInput& input)
    : NetworkASync(queue),
      m_characterId(characterId),
      m_tag(input.data, input.data + input.size),
      m_contentVersion(input.contentVersion),
      m_decoded(std::make_unique<SBitmapCore>()) {
    if (input.jpegTables != nullptr) {
        m_jpegTables = *input.jpegTables;
        m_hasJpegTables = true;
    }
}

BitmapDecodeJob::~BitmapDecodeJob() {
    // Reaped once idle: the worker has posted and is ending.
    if (m_worker.joinable())
        m_worker.join();
}

void BitmapDecodeJob::run() {
    BitmapTagInput input;
    input.data = m_tag.data();
    input.size = m_tag.size();
    input.jpegTables = m_hasJpegTables ? &m_jpegTables : nullptr;
    input.contentVersion = m_contentVersion;
    m_error = decodeBitmapTag(*m_decoded, input, false);
    postMessage(new Finished);
    setIdle(true);
}

void BitmapDecodeJob::finish() {
    close();
    ScriptPlayer* content = scriptPlayer();
    if (content == nullptr)
        return;
    if (m_error != ImageDecodeError::none)
        std::fprintf(stderr, "Loaded image of %s: %s; it shows what decoded\n",
                     content->url() != nullptr && *content->url() != 0 ? content->url() : "bytes",
                     imageDecodeErrorName(m_error));
    SCharacter* bitmap = content->findCharacter(m_characterId);
    SBitmapCore* core = bitmap != nullptr ? bitmap->bitmapCore() : nullptr;
    if (core != nullptr && core->bits() == nullptr && m_decoded->bits() != nullptr) {
        core->takePixelsFrom(*m_decoded);
        if (BitmapCacheItem* item = core->rebuildItem())
            item->addToCache();
    }
    if (PlayerScript::LoaderObject* loader = content->loaderObject())
        loader->onDecodeFinished(this);
}

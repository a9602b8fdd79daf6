#include "media/video/script/StageVideoPlaneHost.h"

#include <sys/stat.h>

#include "display/DisplayList.h"
#include "media/video/script/StageVideoObject.h"
#include "memory/GCBase.h"
#include "memory/GCRoot.h"
#include "memory/GCWeakRef.h"
#include "net/stream/NetStreamEngine.h"
#include "player/CorePlayer.h"
#include "player/PlayerEntryGuard.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "player/view/View.h"

namespace PlayerScript {

StageVideoPlaneHost::StageVideoPlaneHost(CorePlayer* player, StageVideoObject* video, NetStreamEngine* engine,
                                         std::function<void()> endOfPlay)
    : m_player(player), m_engine(engine), m_endOfPlay(std::move(endOfPlay)) {
    m_videoRoot = std::make_unique<TXgc::GCRoot>(TXgc::GCBase::gcOf(video), &m_video, sizeof m_video);
    m_video = TXgc::GCBase::of(video)->getWeakRef(video);
}

StageVideoPlaneHost::~StageVideoPlaneHost() = default;

StageVideoObject* StageVideoPlaneHost::stageVideoShowing(CorePlayer* player, Nerith::ScriptInstance* stream) {
    DisplayList* list = player != nullptr ? player->displayList() : nullptr;
    coreplayer::View* view = list != nullptr ? list->view() : nullptr;
    if (view == nullptr || stream == nullptr)
        return nullptr;
    for (const std::unique_ptr<coreplayer::StageVideoEntry>& entry : view->stageVideos()) {
        // A StageVideo is the one kind of holder a view's entries have.
        auto* video = static_cast<StageVideoObject*>(entry->holder);
        if (video != nullptr && video->source() == stream)
            return video;
    }
    return nullptr;
}

StageVideoObject* StageVideoPlaneHost::video() const {
    return m_video != nullptr ? m_video->getAs<StageVideoObject>() : nullptr;
}

bool StageVideoPlaneHost::stageVideoAlive() {
    return video() != nullptr;
}

void StageVideoPlaneHost::setStageVideoVisible(bool visible) {
    StageVideoObject* shown = video();
    if (shown == nullptr)
        return;
    shown->setVisible(visible);
    // The display context cuts the video's hole only while the view behind
    // has a picture.
    if (shown->entry() != nullptr)
        shown->entry()->platformViewReady = visible;
}

void StageVideoPlaneHost::stageVideoChanged() {
    if (StageVideoObject* shown = video())
        shown->invalidate();
}

void StageVideoPlaneHost::enter(const std::function<void()>& work) {
    if (video() == nullptr || m_engine == nullptr)
        return;
    PlayerEntryGuard guard(m_player);
    if (!guard.isOpen())
        return;
    guard.run(work);
}

void StageVideoPlaneHost::sendStatus(const char* code, const char* level) {
    enter([&] { m_engine->dispatchStatus(code, level, ""); });
}

void StageVideoPlaneHost::markStreamStopped() {
    enter([&] { m_engine->noteServerStop(); });
}

void StageVideoPlaneHost::notifyEndOfPlay() {
    enter([&] { m_endOfPlay(); });
}

int32_t StageVideoPlaneHost::contentVersion() {
    return m_player->getContentVersion();
}

void StageVideoPlaneHost::dispatchRenderState(int32_t status, int32_t colorSpace, const char* description) {
    if (video() == nullptr)
        return;
    PlayerEntryGuard guard(m_player);
    if (!guard.isOpen())
        return;
    guard.run([&] {
        const std::string text = description != nullptr ? description : "";
        if (StageVideoObject* shown = video())
            shown->renderStateChanged(status, colorSpace, description != nullptr ? &text : nullptr);
    });
}

bool StageVideoPlaneHost::rootFromMakerDomain() {
    return m_player->isRootFromMakerDomain();
}

void StageVideoPlaneHost::attachRenderer(CTStageVideoView* plane) {
    if (StageVideoObject* shown = video())
        shown->attachEngineRenderer(m_engine, plane);
}

void StageVideoPlaneHost::setEngineVideoSize(int32_t width, int32_t height) {
    enter([&] { m_engine->setVideoSize(width, height); });
}

std::optional<std::string> StageVideoPlaneHost::resolveAppFile(const std::string& url) {
    CTFileManager* files = m_player->getContentFileManager();
    ZarvoFileString path;
    if (files == nullptr || files->escapedUrlToPath(url.c_str(), path) == 0 || path.getUTF8() == nullptr)
        return std::nullopt;
    struct stat info {};
    if (::stat(path.getUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::string(path.getUTF8());
}

}  // namespace PlayerScript

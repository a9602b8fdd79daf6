#include "content/ScriptPlayer.h"

#include <cstring>

#include "display/SObject.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"

ScriptPlayer* ScriptPlayer::create(CorePlayer* player) {
    return new (player->gc(), kAllocFlags) ScriptPlayer(player);
}

ScriptPlayer::~ScriptPlayer() {
    setUrl(nullptr);
}

void ScriptPlayer::attachToPlayer() {
    m_playersOwn = true;
    m_levelNumber = 0;
}

void ScriptPlayer::releaseContent() {
    if (SObject* node = rootNode()) {
        node->removeFromParent();
        setRootNode(nullptr);
    }
    setUrl(nullptr);
    m_swfVersion = 0;
    setLegacyObject(nullptr);
    attachDisplayList(nullptr, false);
}

void ScriptPlayer::setUrl(const char* url) {
    TXgc::systemFree(m_url);
    m_url = nullptr;
    if (url != nullptr) {
        const size_t size = std::strlen(url) + 1;
        m_url = static_cast<char*>(TXgc::systemMalloc(size, 0));
        std::memcpy(m_url, url, size);
    }
}

void ScriptPlayer::setSecurityContext(SecurityContext* context) {
    m_securityContext = context;
    if (context != nullptr)
        context->setScriptPlayer(this);
}

void ScriptPlayer::setFrameRate(double framesPerSecond) {
    m_frameRate = framesPerSecond;
    m_framePeriodMs = framesPerSecond > 0 ? 1000.0 / framesPerSecond : 0;
}

bool ScriptPlayer::getMovieSize(int32_t* width, int32_t* height) const {
    if (!m_sizeKnown)
        return false;
    *width = m_width;
    *height = m_height;
    return true;
}

void ScriptPlayer::setMovieSize(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
    m_sizeKnown = true;
}

void ScriptPlayer::becomePlayable() {
    CorePlayer* owner = player();
    if (owner->rootPlayer() != this)
        return;
    owner->setContentReady(true);
    owner->startFrameTiming();
}

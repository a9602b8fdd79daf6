#include "content/DebugInfoLoader.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "player/CorePlayer.h"

DebugInfoLoader* DebugInfoLoader::create(CorePlayer* player, ScriptPlayer* owner) {
    auto* loader = new (player->gc(), kAllocFlags) DebugInfoLoader(player);
    if (owner != nullptr) {
        loader->m_owner = owner->getScriptPlayerHandle();
        loader->m_owner->count++;
    }
    return loader;
}

DebugInfoLoader::~DebugInfoLoader() {
    ScriptPlayerHandle::release(m_owner);
    m_owner = nullptr;
}

void DebugInfoLoader::sniffContentKind(const uint8_t* bytes, int32_t length, bool) {
    parseSwfHeader(bytes, length, nullptr, true);
}

void DebugInfoLoader::parseSwfHeader(const uint8_t* bytes, int32_t length, uint8_t*, bool) {
    if (status() == kErrorNoBuffer || bytes == nullptr)
        return;
    m_block.append(bytes, length);
    if (m_block.failed()) {
        m_block.release();
        setStatus(kErrorNoBuffer);
    }
}

void DebugInfoLoader::streamComplete(bool success, int) {
    if (m_owner != nullptr) {
        if (ScriptPlayer* owner = m_owner->content) {
            // The file's layout is not one this player reads: the debugger
            // keeps whatever its add operations give it, and the content
            // runs without source lines.
            static std::atomic<bool> said{false};
            if (success && m_block.length() > 0 && !said.exchange(true))
                std::fprintf(stderr, "Debug information of %s is not read; the content runs on without it\n",
                             owner->url() != nullptr ? owner->url() : "?");
            // A content held for its debug information runs on once all
            // its own bytes are in.
            if (owner->declaredLength() > 0 && owner->loadedLength() >= owner->declaredLength()) {
                owner->checkLoadedFrames();
                player()->enterFramePass();
            }
        }
        ScriptPlayerHandle::release(m_owner);
        m_owner = nullptr;
    }
    m_block.release();
}

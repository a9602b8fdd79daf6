#include "content/DebugInfoLoader.h"

#include <new>

#include "player/CorePlayer.h"
#include "vm/core/NotBuiltYet.h"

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
            if (success && m_block.length() > 0)
                Nerith::notBuiltYet("reading a content's debug information (the debugger)");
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

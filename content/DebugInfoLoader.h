// DebugInfoLoader: the load of a content's debug information. Its bytes
// gather in one block; at the end they are dropped (their layout is not one
// this player reads: said once on the console), and a content that was held
// for them runs on.
#pragma once

#include "content/ContentBlockBuffer.h"
#include "content/ScriptPlayer.h"

class DebugInfoLoader final : public ScriptPlayer {
public:
    // A load for `owner`'s debug information (its handle is held).
    static DebugInfoLoader* create(CorePlayer* player, ScriptPlayer* owner);
    ~DebugInfoLoader() override;

    void sniffContentKind(const uint8_t* bytes, int32_t length, bool firstChunk) override;
    void streamStateChanged() override {}
    // Gathers the bytes; a total that cannot be held is the content's
    // buffer error (kErrorNoBuffer) and the bytes are ignored.
    void parseSwfHeader(const uint8_t* bytes, int32_t length, uint8_t* stopFlag, bool moreToCome) override;
    void streamComplete(bool success, int contentVersion) override;

    const ContentBlockBuffer& block() const { return m_block; }

private:
    using ScriptPlayer::ScriptPlayer;

    ContentBlockBuffer m_block;
    ScriptPlayerHandle* m_owner = nullptr;
};

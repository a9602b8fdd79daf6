// BufferLoader: a load whose bytes are only gathered, never run. The URL
// stream layer that makes it reads the gathered bytes (intakeBuffer) when
// the stream ends; completion then lets the bytes go.
#pragma once

#include "content/ScriptPlayer.h"

class BufferLoader final : public ScriptPlayer {
public:
    static BufferLoader* create(CorePlayer* player);

    void sniffContentKind(const uint8_t* bytes, int32_t length, bool firstChunk) override;
    void streamStateChanged() override {}
    void parseSwfHeader(const uint8_t*, int32_t, uint8_t*, bool) override {}
    void streamComplete(bool success, int contentVersion) override;

private:
    using ScriptPlayer::ScriptPlayer;
};

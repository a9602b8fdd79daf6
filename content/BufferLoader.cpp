#include "content/BufferLoader.h"

#include <new>

#include "player/CorePlayer.h"

BufferLoader* BufferLoader::create(CorePlayer* player) {
    return new (player->gc(), kAllocFlags) BufferLoader(player);
}

void BufferLoader::sniffContentKind(const uint8_t* bytes, int32_t length, bool) {
    if (length <= 0 || bytes == nullptr)
        return;
    noteReceived(length);
    // A chunk that cannot be held is dropped; the reader sees the shortfall
    // against the total received.
    (void)appendToBuffer(bytes, length);
}

void BufferLoader::streamComplete(bool, int) {
    releaseIntakeBuffer();
}

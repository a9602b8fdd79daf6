// A headless player for fuzz targets of the player's parsers. Each input
// runs on a new collector and player, as content read at start-up would:
// nothing an input leaves behind reaches the next one, and deleting the
// collector finalizes all it made, so no input looks to libFuzzer like a
// leak. The price is about a millisecond an input on the fuzz build: the
// player interns its property names, the collector sets up and tears down
// its allocators, and libFuzzer books the edges both pass.
#pragma once

#include <cstddef>
#include <cstdint>

class CorePlayer;

namespace playerfuzz {

// Makes the page heap and keeps players from making a display context
// (once).
void initPlayerEnvironment();
// What runOnPlayer does, for work behind a pointer.
void runOnNewPlayer(const uint8_t* data, size_t size, void* work,
                    void (*call)(void* work, CorePlayer& player, const uint8_t* data, int32_t size));
// Runs work(player, data, size) on a new player inside a heap entry frame,
// then closes the player and its collector. Inputs past the 32-bit lengths
// of the player's buffers are skipped.
template <class Work>
void runOnPlayer(const uint8_t* data, size_t size, Work work) {
    runOnNewPlayer(data, size, &work,
                   [](void* pointer, CorePlayer& player, const uint8_t* bytes, int32_t length) {
                       (*static_cast<Work*>(pointer))(player, bytes, length);
                   });
}

}  // namespace playerfuzz

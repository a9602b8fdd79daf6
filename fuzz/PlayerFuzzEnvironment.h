// A headless player for fuzz targets of the player's parsers. Each input
// runs on a new collector and player, as content read at start-up would:
// nothing an input leaves behind reaches the next one.
#pragma once

#include <cstddef>
#include <cstdint>

class CorePlayer;

namespace playerfuzz {

// Makes the page heap (once).
void initPlayerEnvironment();
// Runs work(player, input) on a new player inside a heap entry frame, then
// closes the player and its collector. Inputs past the 32-bit lengths of
// the player's buffers are skipped.
void runOnPlayer(const uint8_t* data, size_t size,
                 void (*work)(CorePlayer& player, const uint8_t* data, int32_t size));

}  // namespace playerfuzz

// A headless player for fuzz targets of the player's parsers. Each input
// runs on a new collector and player, as content read at start-up would:
// nothing an input leaves behind reaches the next one.
#pragma once

class CorePlayer;

namespace playerfuzz {

// Makes the page heap (once).
void initPlayerEnvironment();
// Runs work(player) on a new player inside a heap entry frame, then closes
// the player and its collector.
void runOnPlayer(void (*work)(CorePlayer& player, void* context), void* context);

}  // namespace playerfuzz

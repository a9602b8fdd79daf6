// One headless player that fuzz targets of the player's parsers share: made
// once, on its own collector, and entered for each input.
#pragma once

class CorePlayer;

namespace playerfuzz {

// Makes the heap, the collector and the player (once).
void initPlayerEnvironment();
// Runs work(player) inside a heap entry frame with the player's collector
// entered.
void runOnPlayer(void (*work)(CorePlayer& player, void* context), void* context);

}  // namespace playerfuzz

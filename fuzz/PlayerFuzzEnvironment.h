// One headless player, made when a fuzz target starts and kept for every
// input (making a player per input would cost more than most inputs), with
// the box font of the text tests defined in its root movie.
#pragma once

#include <cstddef>
#include <cstdint>

class CorePlayer;

namespace player_fuzzing {

// The face of the font the root movie defines (codes 32..126, U+00A0).
constexpr const char* kFuzzFontFace = "Box";

// Sets the page heap up with the given limit, makes the player and arranges
// for it to be torn down at exit (so the leak check sees it gone).
void initPlayerEnvironment(uint32_t heapLimitPages);
// Runs one input inside the player's entry frame. The player cannot outlive
// an out-of-memory abort, so the process ends after one.
void runInPlayer(void (*body)(CorePlayer& player, const uint8_t* data, size_t size), const uint8_t* data,
                 size_t size);

}  // namespace player_fuzzing

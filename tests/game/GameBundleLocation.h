// Where the build put the game's bundle and its root SWF, and where the
// stored screenshots of the play-through are.
#pragma once

#include <string>

namespace game_testing {

std::string gameBundleDir();
std::string gameRootSwfPath();
std::string gameReferenceImagesDir();

}  // namespace game_testing

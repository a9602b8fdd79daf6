// Where the build put the game's bundle and its root SWF.
#pragma once

#include <string>

namespace game_testing {

std::string gameBundleDir();
std::string gameRootSwfPath();

}  // namespace game_testing

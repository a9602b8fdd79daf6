// Where the build put the game's bundle, its root SWF and the program that
// runs it.
#pragma once

#include <string>

namespace game_testing {

std::string gameBundleDir();
std::string gameRootSwfPath();
std::string tileRunnerPath();

}  // namespace game_testing

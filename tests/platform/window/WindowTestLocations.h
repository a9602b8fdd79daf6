// Where the build put the program that runs bundles and the game's bundle.
#pragma once

#include <string>

namespace window_testing {

std::string tileRunnerPath();
std::string gameBundleDir();

}  // namespace window_testing

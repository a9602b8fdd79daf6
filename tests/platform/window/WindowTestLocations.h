// Where the build put the game's bundle, and where the window's leak
// suppressions are.
#pragma once

#include <string>

namespace window_testing {

std::string gameBundleDir();
// The leak checker's suppressions for the libraries a window loads.
std::string leakSuppressionsPath();

}  // namespace window_testing

#include "tests/platform/window/WindowTestLocations.h"

namespace window_testing {

std::string tileRunnerPath() {
    return TILERUNNER_PATH;
}

std::string gameBundleDir() {
    return GAME_BUNDLE_DIR;
}

}  // namespace window_testing

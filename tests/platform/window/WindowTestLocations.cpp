#include "tests/platform/window/WindowTestLocations.h"

namespace window_testing {

std::string gameBundleDir() {
    return GAME_BUNDLE_DIR;
}

std::string leakSuppressionsPath() {
    return WINDOW_TEST_LSAN_SUPPRESSIONS;
}

}  // namespace window_testing

#include "tests/game/GameBundleLocation.h"

namespace game_testing {

std::string gameBundleDir() {
    return GAME_BUNDLE_DIR;
}

std::string gameRootSwfPath() {
    return std::string(GAME_BUNDLE_DIR) + "/" + GAME_ROOT_SWF;
}

std::string gameReferenceImagesDir() {
    return GAME_REFERENCE_IMAGES;
}

}  // namespace game_testing

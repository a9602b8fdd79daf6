#include "tests/platform/runner/TileRunnerPath.h"

namespace runner_testing {

std::string tileRunnerPath() {
    return TILERUNNER_PATH;
}

}  // namespace runner_testing

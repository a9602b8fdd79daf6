#include "tests/platform/runner/support/TileRunnerPath.h"

namespace runner_testing {

std::string tileRunnerPath() {
    return TILERUNNER_PATH;
}

}  // namespace runner_testing

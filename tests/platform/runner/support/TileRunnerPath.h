// Where the build put the tilerunner program, for tests that run it.
#pragma once

#include <string>

namespace runner_testing {

std::string tileRunnerPath();

}  // namespace runner_testing

// What the document class of the runner's input block heard, in order.
#pragma once

#include <string>
#include <vector>

namespace runner_testing {

std::vector<std::string>& runnerInputLog();

}  // namespace runner_testing

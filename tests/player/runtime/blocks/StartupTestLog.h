// What the document class of the start-up test block heard, in order.
#pragma once

#include <string>
#include <vector>

namespace startup_testing {

std::vector<std::string>& startupScriptLog();

}  // namespace startup_testing

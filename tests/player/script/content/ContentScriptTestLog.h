// What the compiled bodies of the content test block saw, in order: the
// tests read it after the player ran their SWF.
#pragma once

#include <string>
#include <vector>

namespace content_script_testing {

std::vector<std::string>& contentScriptLog();

}  // namespace content_script_testing

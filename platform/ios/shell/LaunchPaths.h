// What the launch derives from the bundle and the process: the folder the
// root content's files sit in, and the arguments the application hears.
#pragma once

#include <string>
#include <vector>

namespace launchpaths {

// The folder of the descriptor's initial content inside the application
// folder: the content path appended, its last component cut off. Content
// given as a URL ("http...") stands for the runtime's URL test application.
std::string contentDirectory(const std::string& applicationDirectory,
                             const std::string& initialWindowContent);

// The arguments of the application: the program path and the files queued
// before the runtime was entered, when there are any, else the process's
// own; "-RegisterForSystemEvents" in second place is dropped.
std::vector<std::string> applicationArguments(const std::vector<std::string>& processArguments,
                                              const std::vector<std::string>& openQueue);

}  // namespace launchpaths

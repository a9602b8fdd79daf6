// The start-up's native extensions: the libraries of the extensions the
// descriptor lists are loaded into the domain of the runtime's own content,
// and the root content gets a domain of its own below it, so that the
// root's code resolves the libraries' classes before any of its own of the
// same name.
#pragma once

#include <string>
#include <vector>

class QORRuntime;

namespace descriptorstartup {

// Registers the listed extensions (none for null) from the application
// folder, the libraries' stubs selecting among the extensions' blocks, then
// gives the root content its domain below the libraries'.
void registerExtensions(QORRuntime& runtime, const std::vector<std::string>* ids);

}  // namespace descriptorstartup

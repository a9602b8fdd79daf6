// Device lists of the descriptor (CTForceRenderModeCPUDevices,
// CTDisplayResolutionExcludedDevices): machine identifiers and model families
// separated by spaces.
#pragma once

#include <string_view>

// Whether the machine identifier ("iPad2,5") is on the list: a piece with a
// comma must equal it, a piece without one ("iPad2", a family) must begin it.
bool deviceListNamesMachine(std::string_view list, std::string_view machine);

// Sorting the driver's sample configurations into antialias levels: one
// table for drawing into the layer and one for drawing offscreen, four
// levels each.
#pragma once

#include <vector>

#include "render/gpu/context/GLCapabilities.h"

using SampleLevelTable = SampleConfig[2][kLevelCount];

// The level a configuration gives (0: unusable).
int32_t sampleConfigLevel(const SampleConfig& config);
// Fills the table from the configurations (their levels are set on the
// way) as the capabilities allow.
void sortSampleConfigsIntoLevels(std::vector<SampleConfig>& configs, const GLCapabilities& caps,
                                 SampleLevelTable& table);

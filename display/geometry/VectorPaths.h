// The process-wide switch to the vector unit's forms of the geometry and
// pixel loops. The software rasterizer's start-up sets it once; from then on
// matrix concatenation takes MATRIX::concatVector, whose fixed-form rounding
// differs from the scalar form. Read from any thread.
#pragma once

#include <atomic>

extern std::atomic<bool> gUseVectorPaths;

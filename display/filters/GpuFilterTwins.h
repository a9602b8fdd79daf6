// The GPU twins of the display filters: each kind's GPU filter, reading
// the display filter's settings afresh at every application. The shader
// filter has no twin.
#pragma once

#include <memory>

class DisplayFilter;
class GLRenderInterface;
class GPUFilter;

// Null for a kind without a GPU twin. The twin reads the filter, which
// must outlive it.
std::unique_ptr<GPUFilter> createGpuFilter(GLRenderInterface& ri, DisplayFilter& filter);

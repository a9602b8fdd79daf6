// The pixel side of the shader interpreter: reading images into registers
// (`sample`) and writing registers to the output (`store`). Every read is
// clamped into its image; registers dst to dst + 3 are red, green, blue and
// alpha, each selected by a mask bit (bit 3 red .. bit 0 alpha).
#pragma once

#include <cstdint>

#include "render/shader/ShaderLanes.h"
#include "render/shader/ShaderProgram.h"

// An image read in step with the output: lane i reads the pixel at
// pixels + i * pixelStep.
void sampleShaderAligned(const ShaderImageDescriptor& image, const uint8_t* pixels, int32_t pixelStep,
                         ShaderLanes* dst, uint8_t mask, ShaderLaneRange lanes);

// An image read at the coordinates of each lane (offsets added), the
// nearest pixel or four mixed by their distances.
void sampleShaderAt(const ShaderImageDescriptor& image, bool bilinear, const ShaderLanes& x, const ShaderLanes& y,
                    float offsetX, float offsetY, ShaderLanes* dst, uint8_t mask, ShaderLaneRange lanes);

// Writes lanes 0 to count - 1 from src to the output at pixels; returns the
// bytes the output moves on (0 for a kind that takes no stores). A store
// without alpha in its mask sets the alpha register to 1.
int32_t storeShaderPixels(const ShaderImageDescriptor& output, uint8_t* pixels, ShaderLanes* src, uint8_t mask,
                          int count);

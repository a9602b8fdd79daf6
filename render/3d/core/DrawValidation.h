// Draw validation: the checks a command passes before it reaches the GPU,
// in their order, the first failure raised as a script error (silently 0
// without a toplevel). The GL device runs it before each command; the
// script side runs it after a failed command to raise the explanation.
#pragma once

#include "render/3d/kgal/KgalFormat.h"

class Context3DDevice;
class Context3DTextureBase;
class Context3DToplevel;
struct Context3DRenderState;

int validateDraw(const Context3DDevice& device, const Context3DRenderState& state,
                 Context3DToplevel* toplevel);
int checkTargetReady(const Context3DRenderState& state, Context3DToplevel* toplevel);
int checkBuffersCleared(const Context3DDevice& device, const Context3DRenderState& state,
                        Context3DToplevel* toplevel);
int checkSamplerBinding(const Context3DDevice& device, const kgal::Sampler& sampler,
                        const Context3DTextureBase* texture, Context3DToplevel* toplevel);
// The bytes one vertex attribute of `format` takes (0 for disabled and
// unknown codes).
int32_t vertexFormatSize(int32_t format);

// The player's Stage3D planes: only the direct render mode draws 3D
// content, straight into the screen under the stage.
#include "platform/ios/player/CTPlayer.h"
#include "render/3d/gl/GLContext3DDevice.h"
#include "render/gpu/context/GLDirectDisplayContext.h"
#include "render/gpu/context/GLStage3DPlane.h"

std::unique_ptr<GLContext3DDevice> CTPlayer::createStage3DPlane(DisplayContext* context, int32_t kind,
                                                                int32_t index, int32_t profile) {
    if (kind != 0 && kind != 2 && kind != 4)
        return nullptr;
    // Only the direct mode's context (a final class) has its kind.
    if (context == nullptr || context->renderKind() != GLDirectDisplayContext::kRenderKind)
        return nullptr;
    auto* direct = static_cast<GLDirectDisplayContext*>(context);
    // The plane lives until the device lets go of it.
    auto* plane = new GLStage3DPlane(*direct, index);
    return std::make_unique<GLContext3DDevice>(*plane, profile);
}

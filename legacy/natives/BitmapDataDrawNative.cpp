// BitmapData's draw (class 1100, index 8): a bitmap, or a movie clip and
// its children, drawn into the bitmap through a matrix, a blend mode and a
// clip rectangle, under the running code's access to the clip's content.
#include "content/ScriptThread.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/bitmapdata/BitmapDataDraw.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/BitmapDataNativeSupport.h"
#include "legacy/natives/GeometryArguments.h"
#include "legacy/natives/GeometryObjects.h"
#include "legacy/natives/LegacyBitmaps.h"
#include "legacy/natives/LegacyClipHelpers.h"
#include "legacy/natives/NativeConventions.h"
#include "memory/SystemMalloc.h"
#include "net/SecurityContext.h"
#include "player/CorePlayer.h"
#include "render/software/ColorTransform.h"
#include "render/software/RenderHost.h"

namespace {

// The status of a clip whose content the running code may not read.
constexpr int32_t kDrawNotAccessible = -5;

}  // namespace

void drawIntoBitmap(NativeCallInfo* call, BitmapDataImpl& impl) {
    if (call->argc < 1)
        return;
    CorePlayer* player = call->player;
    DisplayList* list = player->displayList();
    if (list == nullptr)
        return;
    call->result.setInt(player, 0);
    PlayerScript::DrawRequest request;
    const MatrixForm form = list->renderHost().matrixForm();
    request.description.matrix.setIdentity(form);
    if (call->argc >= 2 && !readMatrixObject(player, call->argv[1], form, request.description.matrix)) {
        call->result.setInt(player, -4);
        return;
    }
    LegacyColorValues colour;
    if (call->argc >= 3 && readColorTransformObject(call->argv[2], colour))
        request.description.colorTransform = colorTransformFromValues(colour);
    if (call->argc >= 4) {
        char* name = player->atomToCString(call->argv[3]);
        uint8_t mode = 1;
        if (name != nullptr && PlayerScript::drawBlendModeNamed(name, mode) && mode != 1) {
            request.description.hasBlend = true;
            request.description.blendMode = mode;
        }
        TXgc::systemFree(name);
    }
    request.clip = impl.bounds();
    if (call->argc >= 5)
        readLegacyRectangle(player, call->argv[4], request.clip);
    request.smoothing = call->argc >= 6 && player->atomToBool(call->argv[5]);

    if (BitmapDataImpl* source = legacyBitmapOf(call, call->argv[0], false)) {
        if (source->pixels() == nullptr && !source->hasPendingSource()) {
            call->result.setInt(player, -3);
            return;
        }
        request.factor = list->antialiasFactor();
        PlayerScript::drawBitmapData(impl, *source, request);
        return;
    }
    SObject* node = legacyDisplayNodeOf(call, call->argv[0]);
    if (node == nullptr) {
        call->result.setInt(player, -2);
        return;
    }
    SecurityContext* caller = player->currentSecurityContext();
    PlayerScript::DrawDenial denial;
    if (PlayerScript::checkDrawAccess(caller, *node, player, denial) < 0) {
        call->result.setInt(player, kDrawNotAccessible);
        player->notifyDebuggerSecurityError(denial.url, caller != nullptr ? caller->getUrl() : "", 0);
        return;
    }
    PlayerScript::drawDisplayObject(impl, *node, request);
}

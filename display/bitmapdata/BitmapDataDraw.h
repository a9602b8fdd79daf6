// Drawing into bitmap data, shared by the script natives of both object
// models: a bitmap source through drawBitmapCoreToCanvas, a display node
// and its children through the display list's renderer as the root of a
// stage whose transform is the draw matrix. Callers read their arguments
// into a DrawRequest and check access to a node's content first.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/bitmapdraw/BitmapCoreDraw.h"
#include "display/geometry/Rect.h"

class BitmapDataImpl;
class CorePlayer;
class SecurityContext;
class SObject;

namespace PlayerScript {

// What the arguments of a draw come to.
struct DrawRequest {
    BitmapDataImpl* bitmapSource = nullptr;
    SObject* nodeSource = nullptr;
    BitmapDrawDescription description;
    SRECT clip;
    bool smoothing = false;
    // -1: the display list's own.
    int32_t factor = -1;
    bool best = false;
    bool linear = false;
};

void drawBitmapData(BitmapDataImpl& impl, BitmapDataImpl& source, DrawRequest& request);
void drawDisplayObject(BitmapDataImpl& impl, SObject& node, DrawRequest& request);

// Why a node may not be drawn: the access level that refused it and the
// URL of the content it came from.
struct DrawDenial {
    int32_t level = 0;
    const char* url = "";
};
// The subtree's node count, or -1 with the first node the caller may not
// read.
int64_t checkDrawAccess(SecurityContext* caller, SObject& node, CorePlayer* player, DrawDenial& denial);

// The blend mode of a name ("normal" 1, "multiply" 3, ...); false for an
// unknown name.
bool drawBlendModeNamed(std::string_view name, uint8_t& mode);

}  // namespace PlayerScript

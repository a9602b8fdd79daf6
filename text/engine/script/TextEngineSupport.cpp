#include "text/engine/script/TextEngineSupport.h"

#include <algorithm>

#include "text/engine/font/SfntFont.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"

namespace {

constexpr int32_t kTextLayoutInternalError = 2161;

}  // namespace

void raiseFontEngineError(FontError err, Nerith::Toplevel* toplevel) {
    uint32_t kind = fontErrorKind(err);
    if (kind == 0)
        return;
    toplevel->throwError(kind == kFontKindOutOfMemory ? int32_t(Nerith::kErrorOutOfMemory) : kTextLayoutInternalError);
}

void rotateTextOffset(int32_t x, int32_t y, int32_t rotation, int32_t dx, int32_t dy, int32_t* outX,
                      int32_t* outY) {
    switch (rotation) {
    case 1:
        *outX = x - dy;
        *outY = y + dx;
        break;
    case 2:
        *outX = x - dx;
        *outY = y - dy;
        break;
    case 3:
        *outX = x + dy;
        *outY = y - dx;
        break;
    default:
        *outX = x + dx;
        *outY = y + dy;
        break;
    }
}

void collectEmbeddedFont(std::vector<void*>& owner, const SfntFont* font, void* (*fontObjectOf)(void* record)) {
    if (!font || fontSourceKind(font) != kFontSourceMemory || !font->userData)
        return;
    void* object = fontObjectOf(font->userData);
    if (object && std::find(owner.begin(), owner.end(), object) == owner.end())
        owner.push_back(object);
}

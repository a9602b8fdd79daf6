// The BitmapData natives of channels, colours and search (copyChannel,
// merge, paletteMap, threshold, compare, getColorBoundsRect, hitTest,
// floodFill), of noise (noise, perlinNoise, pixelDissolve) and of encode.
// Not built yet: each raises Error 1001 naming itself.
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataObject.h"

namespace PlayerScript {

using bitmapdataerrors::notBuiltYet;

void BitmapDataObject::copyChannel(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                   uint32_t, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.copyChannel (not built yet)");
}

void BitmapDataObject::merge(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                             uint32_t, uint32_t, uint32_t, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.merge (not built yet)");
}

void BitmapDataObject::paletteMap(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                  Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                  Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.paletteMap (not built yet)");
}

uint32_t BitmapDataObject::threshold(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                     Nerith::ScriptInstance*, Nerith::String*, uint32_t, uint32_t, uint32_t,
                                     bool) {
    notBuiltYet(this, "zarvo.display.BitmapData.threshold (not built yet)");
}

Nerith::TaggedValue BitmapDataObject::compare(Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.compare (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::getColorBoundsRect(uint32_t, uint32_t, bool) {
    notBuiltYet(this, "zarvo.display.BitmapData.getColorBoundsRect (not built yet)");
}

bool BitmapDataObject::hitTest(Nerith::ScriptInstance*, uint32_t, Nerith::TaggedValue,
                               Nerith::ScriptInstance*, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.hitTest (not built yet)");
}

void BitmapDataObject::floodFill(int32_t, int32_t, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.floodFill (not built yet)");
}

void BitmapDataObject::noise(int32_t, uint32_t, uint32_t, uint32_t, bool) {
    notBuiltYet(this, "zarvo.display.BitmapData.noise (not built yet)");
}

void BitmapDataObject::perlinNoise(double, double, uint32_t, int32_t, bool, bool, uint32_t, bool,
                                   Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.perlinNoise (not built yet)");
}

int32_t BitmapDataObject::pixelDissolve(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                        Nerith::ScriptInstance*, int32_t, int32_t, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.pixelDissolve (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::encode(Nerith::ScriptInstance*, Nerith::TaggedValue,
                                                 Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.encode (not built yet)");
}

}  // namespace PlayerScript

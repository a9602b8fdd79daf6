// The BitmapData natives that move many pixels: copyPixels, fillRect,
// scroll, getPixels, copyPixelsToByteArray, setPixels, getVector,
// setVector, histogram and colorTransform.
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataObject.h"

namespace PlayerScript {

using bitmapdataerrors::notBuiltYet;

void BitmapDataObject::copyPixels(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                  Nerith::ScriptInstance*, Nerith::ScriptInstance*, bool) {
    notBuiltYet(this, "zarvo.display.BitmapData.copyPixels (not built yet)");
}

void BitmapDataObject::fillRect(Nerith::ScriptInstance*, uint32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.fillRect (not built yet)");
}

void BitmapDataObject::scroll(int32_t, int32_t) {
    notBuiltYet(this, "zarvo.display.BitmapData.scroll (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::getPixels(Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.getPixels (not built yet)");
}

void BitmapDataObject::copyPixelsToByteArray(Nerith::ScriptInstance*, Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.copyPixelsToByteArray (not built yet)");
}

void BitmapDataObject::setPixels(Nerith::ScriptInstance*, Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.setPixels (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::getVector(Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.getVector (not built yet)");
}

void BitmapDataObject::setVector(Nerith::ScriptInstance*, Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.setVector (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::histogram(Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.histogram (not built yet)");
}

void BitmapDataObject::colorTransform(Nerith::ScriptInstance*, Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.colorTransform (not built yet)");
}

}  // namespace PlayerScript

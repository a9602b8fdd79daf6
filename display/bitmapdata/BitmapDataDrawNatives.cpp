// The BitmapData natives that draw into the bitmap: draw, drawWithQuality,
// applyFilter, and generateFilterRect.
#include "display/bitmapdata/BitmapDataErrors.h"
#include "display/bitmapdata/BitmapDataObject.h"

namespace PlayerScript {

using bitmapdataerrors::notBuiltYet;

void BitmapDataObject::draw(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                            Nerith::String*, Nerith::ScriptInstance*, bool) {
    notBuiltYet(this, "zarvo.display.BitmapData.draw (not built yet)");
}

void BitmapDataObject::drawWithQuality(Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                       Nerith::ScriptInstance*, Nerith::String*, Nerith::ScriptInstance*,
                                       bool, Nerith::String*) {
    notBuiltYet(this, "zarvo.display.BitmapData.drawWithQuality (not built yet)");
}

void BitmapDataObject::applyFilter(Nerith::ScriptInstance*, Nerith::ScriptInstance*, Nerith::ScriptInstance*,
                                   Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.applyFilter (not built yet)");
}

Nerith::ScriptInstance* BitmapDataObject::generateFilterRect(Nerith::ScriptInstance*,
                                                             Nerith::ScriptInstance*) {
    notBuiltYet(this, "zarvo.display.BitmapData.generateFilterRect (not built yet)");
}

}  // namespace PlayerScript

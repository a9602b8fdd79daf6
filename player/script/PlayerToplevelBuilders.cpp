// Script geometry objects of the engine's records, for the natives that
// answer with one, and the check of a BitmapData argument.
#include "PlayerLibraryConstants.h"
#include "display/BitmapObject.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geom/ScriptGeometry.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"

namespace PlayerScript {

Nerith::ScriptInstance* PlayerToplevel::newRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    return newScriptRectangle(this, x, y, width, height);
}

Nerith::ScriptInstance* PlayerToplevel::newRectangleFromRect(const DoubleRect& rect) {
    return newScriptRectangleFromEdges(this, rect);
}

Nerith::ScriptInstance* PlayerToplevel::newPoint(double x, double y) {
    return newScriptPoint(this, x, y);
}

Nerith::ScriptInstance* PlayerToplevel::newColorTransform(const ColorTransform& transform) {
    return newScriptColorTransform(this, transform);
}

Nerith::ScriptInstance* PlayerToplevel::newMatrix(const MATRIX& matrix) {
    return newScriptMatrix(this, matrix);
}

BitmapDataObject* PlayerToplevel::toBitmapData(Nerith::TaggedValue value) {
    namespace Abc = PlayerLibraryAbc;
    if (Nerith::isObjectValue(value) && playerClass(Abc::Bitmap::kClassId)->isInstance(value)) {
        Nerith::ScriptInstance* shown =
            static_cast<BitmapObject*>(Nerith::scriptObjectOf(value))->get_bitmapData();
        value = shown != nullptr ? shown->toValue() : Nerith::kNullObjectValue;
    }
    if (Nerith::isObjectValue(value) && playerClass(Abc::BitmapData::kClassId)->isInstance(value)) {
        auto* bitmapData = static_cast<BitmapDataObject*>(Nerith::scriptObjectOf(value));
        // A disposed BitmapData has no record, or one without pixels.
        const BitmapDataImpl* impl = bitmapData->impl();
        if (impl != nullptr && (impl->canvas() != nullptr || impl->hasPendingSource()))
            return bitmapData;
    }
    throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorParameterOfWrongType,
                            {errorArg("0"), errorArg("BitmapData")});
}

}  // namespace PlayerScript

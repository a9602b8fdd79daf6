#include "player/script/media/CameraRollBrowseOptionsObject.h"

#include <cmath>

#include "display/bitmapdata/BitmapDataGeometry.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

CameraRollBrowseOptionsClass::CameraRollBrowseOptionsClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<CameraRollBrowseOptionsObject>) {}

Nerith::ClassClosure* CameraRollBrowseOptionsClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CameraRollBrowseOptionsClass>(classTable);
}

double CameraRollBrowseOptionsObject::checkedSize(double value) {
    if (std::isnan(value) || value < 0)
        PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    return value;
}

void CameraRollBrowseOptionsObject::set_width(double value) {
    m_width = checkedSize(value);
}

void CameraRollBrowseOptionsObject::set_height(double value) {
    m_height = checkedSize(value);
}

Nerith::ScriptInstance* CameraRollBrowseOptionsObject::get_origin() {
    return PlayerToplevel::of(this)->newRectangle(m_origin.xmin, m_origin.ymin, m_origin.xmax - m_origin.xmin,
                                                  m_origin.ymax - m_origin.ymin);
}

// A null origin is refused as every other null parameter of these classes.
void CameraRollBrowseOptionsObject::set_origin(Nerith::ScriptInstance* value) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(value, "origin");
    const SRECT origin = roundRectangleToSRECT(value);
    if (int64_t(origin.xmax) - origin.xmin < 0 || int64_t(origin.ymax) - origin.ymin < 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    m_origin = origin;
}

}  // namespace PlayerScript

#include "media/audio/script/SoundTransformObject.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerToplevel.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/numbers/MathUtils.h"

namespace PlayerScript {

namespace {

int32_t toPercent(double value) {
    return Nerith::saturatingDoubleToInt32(value * 100);
}

}  // namespace

SoundTransformClass::SoundTransformClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SoundTransformObject>) {}

Nerith::ClassClosure* SoundTransformClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SoundTransformClass>(classTable);
}

SoundTransformObject* SoundTransformObject::create(PlayerToplevel* toplevel, const SoundXform& xform) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::SoundTransform::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    auto* object = static_cast<SoundTransformObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
    object->setFromXform(xform);
    return object;
}

SoundXform SoundTransformObject::toXform() const {
    SoundXform xform;
    xform.volume = toPercent(m_volume);
    xform.leftToLeft = toPercent(m_leftToLeft);
    xform.rightToLeft = toPercent(m_rightToLeft);
    xform.leftToRight = toPercent(m_leftToRight);
    xform.rightToRight = toPercent(m_rightToRight);
    return xform;
}

void SoundTransformObject::setFromXform(const SoundXform& xform) {
    m_volume = xform.volume / 100.0;
    m_leftToLeft = xform.leftToLeft / 100.0;
    m_rightToLeft = xform.rightToLeft / 100.0;
    m_leftToRight = xform.leftToRight / 100.0;
    m_rightToRight = xform.rightToRight / 100.0;
}

}  // namespace PlayerScript

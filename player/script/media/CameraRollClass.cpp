#include "player/script/media/CameraRollClass.h"

#include "player/script/CameraRollService.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/EventDispatcherObject.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

CameraRollClass::CameraRollClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<EventDispatcherObject>),
      m_service(new CameraRollService(static_cast<PlayerAvmCore*>(core())->player())) {}

CameraRollClass::~CameraRollClass() {
    delete m_service;
    m_service = nullptr;
}

Nerith::ClassClosure* CameraRollClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CameraRollClass>(classTable);
}

bool CameraRollClass::get_supportsBrowseForImage() {
    return m_service->supportsBrowseForImage();
}

bool CameraRollClass::get_supportsAddBitmapData() {
    return m_service->supportsAddBitmapData();
}

}  // namespace PlayerScript

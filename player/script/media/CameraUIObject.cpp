#include "player/script/media/CameraUIObject.h"

#include "media/picker/PlatformCameraUI.h"
#include "platform/ioskit/DeviceProfile.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/media/CameraRollClass.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

CameraUIClass::CameraUIClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<CameraUIObject>) {}

Nerith::ClassClosure* CameraUIClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CameraUIClass>(classTable);
}

bool CameraUIClass::get_isSupported() {
    return ioskit::currentDevice().machine != "iPad1,1";
}

CameraUIObject::CameraUIObject(Nerith::DispatchTable* vtable, Nerith::ScriptInstance* delegate)
    : EventDispatcherObject(vtable, delegate) {}

CameraUIObject::~CameraUIObject() {
    delete m_platform;
    m_platform = nullptr;
}

void CameraUIObject::createPlatform() {
    if (m_platform == nullptr)
        m_platform = new PlatformCameraUI(static_cast<PlayerAvmCore*>(core())->player(), this);
    CameraRollClass::checkApplicationSandbox(PlayerToplevel::of(this));
}

void CameraUIObject::internalLaunch(Nerith::String* requestedMediaType) {
    if (m_platform != nullptr && requestedMediaType != nullptr)
        m_platform->launch(Nerith::UTF8Text(requestedMediaType).c_str());
}

}  // namespace PlayerScript

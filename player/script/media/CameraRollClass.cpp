#include "player/script/media/CameraRollClass.h"

#include <cmath>
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "display/geometry/Rect.h"
#include "media/picker/MediaErrorIds.h"
#include "media/picker/MediaManager.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/EngineEventDispatch.h"
#include "player/script/media/CameraRollBrowseOptionsObject.h"
#include "player/script/media/MediaPromiseObject.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

void saveOutcome(EventDispatcherObject* target, int32_t errorId) {
    Nerith::AvmCore* core = target->core();
    if (errorId == 0)
        dispatchSimpleEvent(target, core->internCString("complete"), false, false);
    else
        dispatchErrorEventWithId(target, core->internCString("error"), false, false, errorId);
}

void browseOutcome(EventDispatcherObject* target, int32_t errorId, bool isFile, const std::string& uri,
                   const std::string& mediaType, const std::string& relativePath) {
    Nerith::AvmCore* core = target->core();
    if (errorId != 0)
        dispatchErrorEventWithId(target, core->internCString("error"), false, false, errorId);
    else if (isFile)
        dispatchMediaEventWithFile(target, core->internCString("select"), false, false,
                                   core->newStringUTF8(uri.c_str()), core->newStringUTF8(mediaType.c_str()),
                                   core->newStringUTF8(relativePath.c_str()));
    else
        dispatchSimpleEvent(target, core->internCString("cancel"), false, false);
}

}  // namespace

// ---- CameraRollClass ----

CameraRollClass::CameraRollClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<CameraRollObject>),
      m_manager(new MediaManager(static_cast<PlayerAvmCore*>(core())->player())) {}

CameraRollClass::~CameraRollClass() {
    delete m_manager;
    m_manager = nullptr;
}

Nerith::ClassClosure* CameraRollClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CameraRollClass>(classTable);
}

void CameraRollClass::checkApplicationSandbox(PlayerToplevel* toplevel) {
    const SecurityContext* context = toplevel->getCurrentSecurityContext();
    const int32_t sandbox = context != nullptr ? context->getSandboxType() : -1;
    if (sandbox != SecurityContext::kApplication && sandbox != SecurityContext::kRuntime)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassSecurityError, media_picker::kErrorNotApplicationContent);
}

bool CameraRollClass::get_supportsBrowseForImage() {
    return m_manager->supportsBrowseForImage();
}

bool CameraRollClass::get_supportsAddBitmapData() {
    return m_manager->supportsAddBitmapData();
}

// ---- CameraRollObject ----

MediaManager& CameraRollObject::manager() {
    auto* cls = static_cast<CameraRollClass*>(
        PlayerToplevel::of(this)->playerClass(PlayerLibraryAbc::CameraRoll::kClassId));
    return *cls->manager();
}

void CameraRollObject::addBitmapData(Nerith::ScriptInstance* bitmapData) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(bitmapData, "bitmapData");
    auto* bitmap = static_cast<BitmapDataObject*>(bitmapData);
    BitmapDataImpl& record = bitmap->checkValid(true);
    Canvas* canvas = record.canvas();
    if (canvas == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    MediaManagerOperation* operation = manager().createOperation();
    operation->setCompletionCallback(this, saveOutcome);
    operation->addBitmapData(canvas);
}

void CameraRollObject::browseForImage(Nerith::ScriptInstance* options) {
    double width = 0;
    double height = 0;
    SRECT origin{0, 0, 0, 0};
    if (options != nullptr) {
        auto* chosen = static_cast<CameraRollBrowseOptionsObject*>(options);
        width = chosen->get_width();
        height = chosen->get_height();
        origin = chosen->originRect();
        if (!(width >= 0) || !(height >= 0) || origin.xmax - origin.xmin < 0 || origin.ymax - origin.ymin < 0)
            PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError,
                                                              Nerith::kErrorInvalidParameter);
    }
    MediaManagerOperation* operation = manager().createOperation();
    operation->setBrowseCallback(this, browseOutcome);
    if (width != 0 || height != 0 || origin.xmin != origin.xmax || origin.ymin != origin.ymax)
        operation->browseForImageWithOptions(width, height, origin);
    else
        operation->browseForImage();
}

}  // namespace PlayerScript
